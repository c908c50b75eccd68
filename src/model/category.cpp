#include "model/category.h"

namespace teamgen {

namespace {

constexpr speciality navy_first[] = {22, 23};
constexpr speciality air_first[] = {1};
constexpr speciality land_first[] = {12, 21};
constexpr speciality computer_first[] = {10, 20};
constexpr speciality industry_first[] = {14, 19};
constexpr speciality rocketry_first[] = {28};
constexpr speciality nuclear_first[] = {25, 26};
constexpr speciality land_doctrine_first[] = {13, 15, 18, 31};
constexpr speciality air_doctrine_first[] = {2, 4, 11, 27};
constexpr speciality navy_doctrine_first[] = {5, 16, 24, 29, 30, 32};

}  // namespace

const std::array<category, category_total> categories = {{
    {"N_T", "navy", navy_first},
    {"A_T", "air", air_first},
    {"L_T", "land", land_first},
    {"COM", "computer/cryptography/radar", computer_first},
    {"IND", "industry", industry_first},
    {"ROC", "rocketry", rocketry_first},
    {"NUK", "nuclear", nuclear_first},
    {"L_D", "land doctrine", land_doctrine_first},
    {"A_D", "air doctrine", air_doctrine_first},
    {"N_D", "navy doctrine", navy_doctrine_first},
}};

std::size_t category_of_first_speciality(speciality first) {
  for (std::size_t i = 0; i < categories.size(); ++i) {
    for (speciality s : categories[i].first_specialities) {
      if (s == first) return i;
    }
  }
  return category_total;
}

}  // namespace teamgen
