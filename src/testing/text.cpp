#include "testing/text.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef TEAMGEN_SOURCE_DIR
#error "TEAMGEN_SOURCE_DIR (the project's folder) must be defined by the build"
#endif

namespace teamgen {

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

const std::string ger_header =
    "GER;Name;Pic Name;Skill;Start Year;End Year;Speciality1;Speciality2;Speciality3;Speciality4;"
    "Speciality5;Speciality6;Speciality7;Speciality8;Speciality9;Speciality10;Speciality11;"
    "Speciality12;Speciality13;Speciality14;Speciality15;Speciality16;Speciality17;Speciality18;"
    "Speciality19;Speciality20;Speciality21;Speciality22;Speciality23;Speciality24;Speciality25;"
    "Speciality26;Speciality27;Speciality28;Speciality29;Speciality30;Speciality31;Speciality32;x";

std::string source_file(const std::filesystem::path& name) {
  std::ifstream in(std::filesystem::path(TEAMGEN_SOURCE_DIR) / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace teamgen
