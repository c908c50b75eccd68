// teamgen: asks for a country tag, a names file and how many research teams
// of each category are wanted, and writes them to teams_XXX.csv.
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/program.h"
#include "platform/names_folder.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

#ifdef _WIN32
// Windows hands a program its command line as UTF-16; argv holds it in the
// ANSI code page, where any character outside that page is lost. The
// arguments after the program's name, as UTF-8.
std::vector<std::string> utf8_arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(length > 0 ? static_cast<std::size_t>(length) : 1, '\0');
    if (length > 0) {
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), length, nullptr, nullptr);
    }
    argument.pop_back();  // the terminating NUL
    arguments.push_back(std::move(argument));
  }
  LocalFree(wide);
  return arguments;
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
  // Past a file-size limit a write should fail and be reported, not kill the
  // program before it can keep the team file whole.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
  // Likewise when the reader of a piped standard output goes away.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  teamgen::disk_names_folder names;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  const std::vector<std::string> utf8 = utf8_arguments();
  const std::vector<std::string_view> arguments(utf8.begin(), utf8.end());
  teamgen::disk_names_folder option_names(teamgen::name_text::utf8);
  return teamgen::run_from_command_line(arguments, std::cin, std::cout, std::cerr, names, option_names,
                              teamgen::name_text::utf8);
#else
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return teamgen::run_from_command_line(arguments, std::cin, std::cout, std::cerr, names);
#endif
}
