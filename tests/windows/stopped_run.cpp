// stopped_run: stands in for teamgen.exe where a test needs a run stopped
// with Ctrl+C, which no signal from Linux gives a program under Wine. It ends
// as Windows ends a console program that Ctrl+C stops by default, with
// STATUS_CONTROL_C_EXIT, which cmd shows as the errorlevel -1073741510 (below
// 1, so that "if errorlevel 1" does not see it).
#include <windows.h>

int main() {
  constexpr UINT control_c_exit = 0xC000013A;
  ExitProcess(control_c_exit);
}
