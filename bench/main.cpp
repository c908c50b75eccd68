// The benchmarks of speed and memory. Google Benchmark's own table comes
// first; after it, a summary sets every figure beside its floor.
//
//   teamgen_bench [--short] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <vector>

#include "bench.h"
#include "support.h"

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--short") == 0) {
      teamgen_bench::set_short_run(true);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  teamgen_bench::register_draw_benchmarks();
  teamgen_bench::register_names_benchmarks();
  teamgen_bench::register_counting_benchmarks();
  teamgen_bench::register_memory_benchmarks();
  teamgen_bench::register_seeded_benchmarks();
  teamgen_bench::register_check_benchmarks();
  teamgen_bench::register_next_id_benchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  teamgen_bench::print_summary(std::cout);
  return 0;
}
