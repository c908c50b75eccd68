/*
 * Makes input for tests of the team file check, either a whole file from a generator run held in
 * memory or one row split into fields. A test can change a field and put the row together again
 * with joined().
 */
#include "testing/check_rows.h"

#include <sstream>

#include "generation/driver.h"
#include "model/category.h"
#include "model/records.h"
#include "model/seeded_draws.h"
#include "output/team_file.h"
#include "testing/memory_names_folder.h"
#include "testing/names_files.h"

namespace teamgen {

std::string generated_team_file(std::uint64_t seed, std::int32_t per_category,
                                std::int32_t first_id) {
  memory_names_folder folder;
  std::string names;
  // Each category gets as many names as req.counts asks teams of it.
  for (const category& c : categories) names += numbered_names(c.code, "Works ", per_category);
  folder.files["names.txt"] = names;
  request req;
  req.tag = {'G', 'E', 'R'};
  req.counts.fill(per_category);
  req.first_id = first_id;
  names_source source;
  source.file_name = "names.txt";
  std::ostringstream console;
  std::ostringstream team_file;
  team_file_writer writer(team_file, req.tag);
  seeded_draws draws(seed);
  make_teams(req, source, console, writer, draws, folder);
  return team_file.str();
}

std::vector<std::string> navy_row_fields(std::int32_t id) {
  team_record team{};
  team.id = id;
  team.skill = 5;
  team.start_year = 1930;
  team.end_year = 1970;
  team.speciality_count = 2;
  // The count above must agree with the slots filled here.
  team.specialities = {naval_engineering, naval_artillery, empty_slot, empty_slot, empty_slot};
  std::string row = row_line(team, "Harwick Yard");
  // Takes off the line end, which joined() puts back.
  row.resize(row.size() - 2);
  std::vector<std::string> fields;
  std::istringstream in(row);
  for (std::string field; std::getline(in, field, ';');) fields.push_back(field);
  // getline() gives no field after a final separator: "a;b;" yields two, and the empty third is
  // added here.
  if (row.back() == ';') fields.emplace_back();
  return fields;
}

std::string joined(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i == 0 ? "" : ";") + fields[i];
  return line + "\r\n";
}

}  // namespace teamgen
