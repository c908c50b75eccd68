/*
 * Decides whether a speciality may join a team. The hand-written partner lists are turned at
 * compile time into relation_table, a matrix of 0 and 1 indexed by speciality numbers, and
 * relation_ok looks up the candidate there against each held speciality. Numbers that come from a
 * caller are checked before they serve as indices. The table is constant and nothing else is kept,
 * so an answer depends on the arguments alone.
 */
#include "generation/compatibility.h"

#include <cstddef>
#include <string>

#include "generation/programming_error.h"

namespace teamgen {

namespace {

// Which specialities may stand together in one team: for each speciality,
// those it goes with, in ascending order of number; fixed data, like the draw
// tables. Every pair is listed in both of its rows, so the matrix built below
// is symmetric; no speciality lists itself (a test checks both, and that
// there are 218 pairs).
constexpr std::size_t most_partners = 21;

// One row of the data. Places that a row leaves out are filled with 0 by aggregate initialisation,
// and 0 is no speciality's number, so no count is needed beside the array. general_equipment and
// management use all 21 places; a row with more would not compile until most_partners is raised.
struct partner_list {
  speciality of;
  speciality partners[most_partners];  // the unused tail holds 0
};

// A change to a pair must be made in two rows. If rocketry were dropped from the row of
// aeronautics alone, aeronautics could no longer join a rocketry team, while rocketry could still
// join an aeronautics team. The rows may stand in any order, since each names its own speciality.
// large_unit_focus has no partners and stands in no other row, so it can only be alone in a team.
constexpr partner_list partner_lists[] = {
    {aeronautics,
     {aircraft_testing, artillery, bomber_tactics, centralized_execution, chemistry,
      combined_arms_focus, electronics, fighter_tactics, general_equipment, industrial_engineering,
      management, mechanics, naval_artillery, naval_engineering, piloting, rocketry,
      technical_efficiency}},
    {aircraft_testing,
     {aeronautics, bomber_tactics, centralized_execution, combined_arms_focus,
      decentralized_execution, electronics, fighter_tactics, general_equipment, individual_courage,
      large_unit_tactics, piloting, small_unit_tactics, technical_efficiency, training}},
    {artillery,
     {aeronautics, centralized_execution, chemistry, combined_arms_focus, electronics,
      general_equipment, industrial_engineering, infantry_focus, management, mechanics,
      naval_artillery, naval_engineering, rocketry, small_unit_tactics, technical_efficiency,
      training}},
    {bomber_tactics,
     {aeronautics, aircraft_testing, centralized_execution, combined_arms_focus,
      decentralized_execution, fighter_tactics, individual_courage, large_unit_tactics, piloting,
      small_unit_tactics}},
    {carrier_tactics,
     {centralized_execution, large_taskforce_tactics, naval_training, seamanship,
      submarine_tactics}},
    {centralized_execution,
     {aeronautics,
      aircraft_testing,
      artillery,
      bomber_tactics,
      carrier_tactics,
      combined_arms_focus,
      decentralized_execution,
      fighter_tactics,
      individual_courage,
      infantry_focus,
      large_taskforce_tactics,
      large_unit_tactics,
      management,
      naval_training,
      piloting,
      seamanship,
      small_taskforce_tactics,
      small_unit_tactics,
      submarine_tactics,
      training}},
    {chemistry,
     {aeronautics, artillery, decentralized_execution, electronics, general_equipment,
      industrial_engineering, management, mathematics, mechanics, naval_artillery,
      naval_engineering, naval_training, nuclear_engineering, nuclear_physics, rocketry,
      small_unit_tactics, technical_efficiency, training}},
    {combined_arms_focus,
     {aeronautics, aircraft_testing, artillery, bomber_tactics, centralized_execution,
      decentralized_execution, fighter_tactics, general_equipment, individual_courage,
      infantry_focus, large_unit_tactics, management, piloting, small_unit_tactics, training}},
    {decentralized_execution,
     {aircraft_testing, bomber_tactics, centralized_execution, chemistry, combined_arms_focus,
      fighter_tactics, individual_courage, infantry_focus, large_taskforce_tactics,
      large_unit_tactics, management, mechanics, naval_training, piloting, seamanship,
      small_taskforce_tactics, small_unit_tactics, training}},
    {electronics,
     {aeronautics, aircraft_testing, artillery, chemistry, general_equipment,
      industrial_engineering, management, mathematics, mechanics, naval_artillery,
      naval_engineering, naval_training, nuclear_engineering, piloting, rocketry,
      technical_efficiency, training}},
    {fighter_tactics,
     {aeronautics, aircraft_testing, bomber_tactics, centralized_execution, combined_arms_focus,
      decentralized_execution, general_equipment, piloting, training}},
    {general_equipment,
     {aeronautics,
      aircraft_testing,
      artillery,
      chemistry,
      combined_arms_focus,
      electronics,
      fighter_tactics,
      individual_courage,
      industrial_engineering,
      infantry_focus,
      large_unit_tactics,
      management,
      mathematics,
      mechanics,
      naval_artillery,
      naval_engineering,
      piloting,
      rocketry,
      small_unit_tactics,
      technical_efficiency,
      training}},
    {individual_courage,
     {aircraft_testing, bomber_tactics, centralized_execution, combined_arms_focus,
      decentralized_execution, general_equipment, infantry_focus, large_unit_tactics, management,
      small_unit_tactics, training}},
    {industrial_engineering,
     {aeronautics, artillery, chemistry, electronics, general_equipment, management, mathematics,
      mechanics, naval_artillery, naval_engineering, piloting, technical_efficiency, training}},
    {infantry_focus,
     {artillery, centralized_execution, combined_arms_focus, decentralized_execution,
      general_equipment, individual_courage, large_unit_tactics, small_unit_tactics, training}},
    {large_taskforce_tactics,
     {carrier_tactics, centralized_execution, decentralized_execution, naval_artillery,
      naval_training, seamanship, small_taskforce_tactics, submarine_tactics}},
    {large_unit_focus, {}},
    {large_unit_tactics,
     {aircraft_testing, bomber_tactics, centralized_execution, combined_arms_focus,
      decentralized_execution, general_equipment, individual_courage, infantry_focus, management,
      small_unit_tactics, training}},
    {management,
     {aeronautics,
      artillery,
      centralized_execution,
      chemistry,
      combined_arms_focus,
      decentralized_execution,
      electronics,
      general_equipment,
      individual_courage,
      industrial_engineering,
      large_unit_tactics,
      mathematics,
      mechanics,
      naval_artillery,
      naval_engineering,
      naval_training,
      rocketry,
      seamanship,
      small_unit_tactics,
      technical_efficiency,
      training}},
    {mathematics,
     {chemistry, electronics, general_equipment, industrial_engineering, management, mechanics,
      nuclear_engineering, nuclear_physics, piloting, rocketry, technical_efficiency, training}},
    {mechanics,
     {aeronautics, artillery, chemistry, decentralized_execution, electronics, general_equipment,
      industrial_engineering, management, mathematics, naval_artillery, naval_engineering,
      naval_training, rocketry, seamanship, small_unit_tactics, technical_efficiency, training}},
    {naval_artillery,
     {aeronautics, artillery, chemistry, electronics, general_equipment, industrial_engineering,
      large_taskforce_tactics, management, mechanics, naval_engineering, naval_training,
      nuclear_engineering, small_taskforce_tactics, submarine_tactics, technical_efficiency}},
    {naval_engineering,
     {aeronautics, artillery, chemistry, electronics, general_equipment, industrial_engineering,
      management, mechanics, naval_artillery, naval_training, nuclear_engineering, seamanship,
      technical_efficiency, training}},
    {naval_training,
     {carrier_tactics, centralized_execution, chemistry, decentralized_execution, electronics,
      large_taskforce_tactics, management, mechanics, naval_artillery, naval_engineering,
      nuclear_engineering, seamanship, small_taskforce_tactics, submarine_tactics}},
    {nuclear_engineering,
     {chemistry, electronics, mathematics, naval_artillery, naval_engineering, naval_training,
      nuclear_physics, technical_efficiency}},
    {nuclear_physics, {chemistry, mathematics, nuclear_engineering, technical_efficiency}},
    {piloting,
     {aeronautics, aircraft_testing, bomber_tactics, centralized_execution, combined_arms_focus,
      decentralized_execution, electronics, fighter_tactics, general_equipment,
      industrial_engineering, mathematics, rocketry, technical_efficiency, training}},
    {rocketry,
     {aeronautics, artillery, chemistry, electronics, general_equipment, management, mathematics,
      mechanics, piloting, technical_efficiency}},
    {seamanship,
     {carrier_tactics, centralized_execution, decentralized_execution, large_taskforce_tactics,
      management, mechanics, naval_engineering, naval_training, small_taskforce_tactics,
      submarine_tactics}},
    {small_taskforce_tactics,
     {centralized_execution, decentralized_execution, large_taskforce_tactics, naval_artillery,
      naval_training, seamanship, submarine_tactics}},
    {small_unit_tactics,
     {aircraft_testing, artillery, bomber_tactics, centralized_execution, chemistry,
      combined_arms_focus, decentralized_execution, general_equipment, individual_courage,
      infantry_focus, large_unit_tactics, management, mechanics, training}},
    {submarine_tactics,
     {carrier_tactics, centralized_execution, large_taskforce_tactics, naval_artillery,
      naval_training, seamanship, small_taskforce_tactics}},
    {technical_efficiency,
     {aeronautics, aircraft_testing, artillery, chemistry, electronics, general_equipment,
      industrial_engineering, management, mathematics, mechanics, naval_artillery,
      naval_engineering, nuclear_engineering, nuclear_physics, piloting, rocketry, training}},
    {training,
     {aircraft_testing,
      artillery,
      centralized_execution,
      chemistry,
      combined_arms_focus,
      decentralized_execution,
      electronics,
      fighter_tactics,
      general_equipment,
      individual_courage,
      industrial_engineering,
      infantry_focus,
      large_unit_tactics,
      management,
      mathematics,
      mechanics,
      naval_engineering,
      piloting,
      small_unit_tactics,
      technical_efficiency}},
};

// A negative number, such as that of an empty slot, would become a huge index here, so numbers
// from a team record must pass require_speciality_number first.
constexpr std::size_t as_index(speciality number) { return static_cast<std::size_t>(number); }

// Starts from zeros, so a pair that is not listed is refused. Each listed partner sets one cell:
// the row of aeronautics sets [aeronautics][artillery], and [artillery][aeronautics] is set by the
// row of artillery. Nothing is mirrored, which is why the lists must hold both directions.
constexpr relation_matrix matrix_from_partner_lists() {
  relation_matrix matrix{};
  for (const partner_list& list : partner_lists) {
    for (speciality partner : list.partners) {
      // Skips the unused tail; without this test, column 0 would be set for each row with places
      // to spare.
      if (partner != 0) matrix[as_index(list.of)][as_index(partner)] = 1;
    }
  }
  return matrix;
}

// `what` tells the reader which input was wrong, as in "relation_ok: candidate 35 is not a
// speciality". The death tests match this wording, so change both together.
void require_speciality_number(speciality number, const char* what) {
  if (number < first_speciality_number || number > last_speciality_number) {
    programming_error(std::string("relation_ok: ") + what + " " + std::to_string(number) +
                      " is not a speciality");
  }
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a constexpr variable
// without one would be local to this file, and other users would fail to link. Since it is
// computed by the compiler, an index outside the matrix would be a compile error, and the table is
// ready before any code runs.
constexpr relation_matrix relation_table = matrix_from_partner_lists();

// Makes three passes over the held slots: range, duplicates, then partners. All ranges come first,
// so a bad number in a later slot stops the program even when an earlier slot would already have
// given false. Example: for a team of aeronautics and chemistry, artillery goes with both and is
// accepted, while aircraft_testing goes with aeronautics but not with chemistry and is refused.
bool relation_ok(const team_record& team, speciality candidate) {
  const auto& slots = team.specialities;
  // Ends up as the position of the highest filled slot among the first four, not as a count of
  // filled ones (slots[3] is slot 4). With slots 1 and 3 filled it is 3, so the gap in slot 2 is
  // read and reported below instead of being passed over. It starts at 1, so a team with no
  // speciality is caught in the same way.
  std::size_t held = 1;
  if (slots[3] != empty_slot) {
    held = 4;
  } else if (slots[2] != empty_slot) {
    held = 3;
  } else if (slots[1] != empty_slot) {
    held = 2;
  }

  // The candidate is checked before the slots, so its message is the one given when both are
  // wrong.
  require_speciality_number(candidate, "candidate");
  for (std::size_t i = 0; i < held; ++i) require_speciality_number(slots[i], "slot entry");

  for (std::size_t i = 0; i < held; ++i) {
    // The lookup below would refuse a duplicate as well, since no speciality lists itself; this
    // test holds the rule without leaning on the data.
    if (slots[i] == candidate) return false;
  }
  for (std::size_t i = 0; i < held; ++i) {
    // One clash is enough to refuse. Reading the candidate's row alone will do because the matrix
    // is symmetric. The held specialities are not compared with one another: a team that already
    // holds a clash can still get true for a candidate that goes with each of them.
    if (relation_table[as_index(candidate)][as_index(slots[i])] == 0) return false;
  }
  return true;
}

}  // namespace teamgen
