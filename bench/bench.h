#pragma once

// Each group of benchmarks registers itself with sizes that suit the run
// (full, or short as a smoke test).
namespace teamgen_bench {

void register_draw_benchmarks();
void register_names_benchmarks();
void register_memory_benchmarks();
void register_seeded_benchmarks();
void register_check_benchmarks();
void register_counting_benchmarks();
void register_next_id_benchmarks();

}  // namespace teamgen_bench
