// Runs a program and prints its exit status, peak memory and times. It is its
// own small static program because a child's peak memory (ru_maxrss) counts
// the pages of the process it was forked from: forked from the benchmark, the
// child would show the benchmark's memory, not its own.
//
//   teamgen_bench_launch FOLDER INPUT PROGRAM [ARGUMENT...]
//
// starts PROGRAM with the ARGUMENTs in FOLDER with the file INPUT as its
// standard input and standard output and error thrown away, then prints
// "STATUS MAXRSS_KB WALL_S USER_S SYSTEM_S".
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double now_s() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: teamgen_bench_launch FOLDER INPUT PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  const double started = now_s();
  const pid_t child = fork();
  if (child < 0) return 3;
  if (child == 0) {
    if (chdir(argv[1]) != 0) _exit(126);
    const int in = open(argv[2], O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    close(in);
    close(out);
    execv(argv[3], argv + 3);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 3;
  const double wall = now_s() - started;
  std::printf("%d %ld %.6f %.6f %.6f\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              usage.ru_maxrss, wall, seconds(usage.ru_utime), seconds(usage.ru_stime));
  return 0;
}
