// hold_file NAME: opens the file NAME for reading and shares nothing with
// other programs, as a spreadsheet that has the file open may; writes "held"
// once it holds it, and lets go when its standard input ends. The end-to-end
// tests use it, since a Linux process cannot hold a file against a Windows
// program under Wine.
#include <windows.h>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("usage: hold_file NAME\n", stderr);
    return 2;
  }
  const HANDLE file =
      CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  CloseHandle(file);
  return 0;
}
