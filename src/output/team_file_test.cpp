#include "output/team_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "model/failure.h"

namespace teamgen {
namespace {

constexpr std::array<char, 3> ger = {'G', 'E', 'R'};

TEST(TeamFile, HeaderForGer) {
  EXPECT_EQ(team_file_name(ger), "teams_GER.csv");
  EXPECT_EQ(header_line(ger),
            "GER;Name;Pic Name;Skill;Start Year;End Year;Speciality1;Speciality2;Speciality3;"
            "Speciality4;Speciality5;Speciality6;Speciality7;Speciality8;Speciality9;"
            "Speciality10;Speciality11;Speciality12;Speciality13;Speciality14;Speciality15;"
            "Speciality16;Speciality17;Speciality18;Speciality19;Speciality20;Speciality21;"
            "Speciality22;Speciality23;Speciality24;Speciality25;Speciality26;Speciality27;"
            "Speciality28;Speciality29;Speciality30;Speciality31;Speciality32;x\r\n");
}

team_record team_of(std::int32_t id, std::array<speciality, 5> slots) {
  return team_record{5, 0, slots, 1936, 1970, id};
}

TEST(TeamFile, Rows) {
  struct row_case {
    const char* what;
    team_record team;
    const char* name;
    std::string row;
  };
  const row_case cases[] = {
      {"two specialities", team_of(42, {naval_engineering, naval_artillery, -1, -1, -1}),
       "Example Works",
       "42;Example Works;;5;1936;1970;naval_engineering;naval_artillery" + std::string(32, ';') +
           "x\r\n"},
      {"one speciality", team_of(7, {aeronautics, -1, -1, -1, -1}), "Air",
       "7;Air;;5;1936;1970;aeronautics" + std::string(33, ';') + "x\r\n"},
      {"five specialities",
       team_of(8, {general_equipment, artillery, chemistry, training, technical_efficiency}),
       "Works",
       "8;Works;;5;1936;1970;general_equipment;artillery;chemistry;training;"
       "technical_efficiency" +
           std::string(29, ';') + "x\r\n"},
      {"negative ID", team_of(-2147483647 - 1, {aeronautics, -1, -1, -1, -1}), "n",
       "-2147483648;n;;5;1936;1970;aeronautics" + std::string(33, ';') + "x\r\n"},
      {"ID zero and empty name", team_of(0, {aeronautics, -1, -1, -1, -1}), "",
       "0;;;5;1936;1970;aeronautics" + std::string(33, ';') + "x\r\n"},
      {"a ; in the name shifts the fields", team_of(1, {aeronautics, -1, -1, -1, -1}), "A;B",
       "1;A;B;;5;1936;1970;aeronautics" + std::string(33, ';') + "x\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(row_line(c.team, c.name), c.row);
  }
  // 40 fields: 39 semicolons when the name has none.
  const std::string row =
      row_line(team_of(42, {naval_engineering, naval_artillery, -1, -1, -1}), "Example Works");
  EXPECT_EQ(std::count(row.begin(), row.end(), ';'), 39);
}

names_source source_for(const char* code, std::int32_t used) {
  names_source source;
  source.file_name = "names.txt";
  for (int i = 0; i < 3; ++i) source.current_code[static_cast<std::size_t>(i)] = code[i];
  source.used = used;
  return source;
}

TEST(Put, TakesTheNextNameOfTheCategoryFromTheNamesFile) {
  memory_names_folder folder(3);
  folder.files["names.txt"] =
      "# navy yards\r\nN_T First\r\nA_T Air One\r\n\r\nn_t second;part\r\nL_T x\r\nN_t  Third \r\n"
      "N_T\r\nN_T \r\nN_TFourth\r\n";
  struct put_case {
    const char* code;
    std::int32_t used;
    const char* name;
  };
  const put_case cases[] = {
      {"N_T", 0, "First"}, {"N_T", 1, "second;part"}, {"N_T", 2, " Third "}, {"N_T", 3, ""},
      {"N_T", 4, ""},      {"N_T", 5, "ourth"},       {"A_T", 0, "Air One"}, {"L_T", 0, "x"},
  };
  const team_record team = team_of(3, {naval_artillery, -1, -1, -1, -1});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.used));
    std::ostringstream file;
    put(team, file, source_for(c.code, c.used), folder);
    EXPECT_EQ(file.str(), row_line(team, c.name));
  }
  EXPECT_EQ(folder.opened, 8);  // opened afresh for every row
}

TEST(Put, StopsWithoutWritingWhenTheNameCannotBeFetched) {
  memory_names_folder folder;
  folder.files["names.txt"] = "N_T One\n";
  const team_record team = team_of(3, {naval_artillery, -1, -1, -1, -1});
  std::ostringstream file;
  try {
    put(team, file, source_for("N_T", 1), folder);
    FAIL() << "no stop";
  } catch (const failure& stop) {
    EXPECT_STREQ(stop.what(),
                 "names file \"names.txt\" now holds fewer N_T names than it did when they were "
                 "counted");
  }
  folder.files.clear();
  try {
    put(team, file, source_for("N_T", 0), folder);
    FAIL() << "no stop";
  } catch (const failure& stop) {
    EXPECT_STREQ(stop.what(), "names file \"names.txt\" is gone (it was removed or moved)");
  }
  EXPECT_EQ(file.str(), "");
}

}  // namespace
}  // namespace teamgen
