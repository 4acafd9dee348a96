#pragma once
// The bench programs built as one program (`bench_all`, with DOTWELL_BENCH_ONE_PROGRAM, as the ci
// preset does): each program's sources are one group of it, and `bench_all <program> [flags]`
// runs that group alone, as the program would have run. Linking one program instead of fifty
// saves most of what the sanitized build spent on the bench programs, which there only run as
// smoke tests.
//
// Each group is compiled from a generated source that defines DOTWELL_BENCH_GROUP, includes this
// header and then the program's files (see `dotwell_bench`). Their benchmarks register through
// Google Benchmark's one registration call, which the macro below turns into a hold: a benchmark
// waits, tagged with its group, until main knows which group runs, and only that group's are
// registered (the others are dropped).
#include <benchmark/benchmark.h>

namespace benchmark::internal {

/// Keeps `benchmark` for `group` until the program knows the group it runs; returns it, so the
/// registration's settings (arguments, units, repetitions) still apply to it.
Benchmark* holdForBenchGroup(Benchmark* benchmark, const char* group);

}  // namespace benchmark::internal

namespace dotwell::bench {

/// A group's main: the program's own, or nullptr for the common one (BenchMain.cpp's).
using GroupMain = int (*)(int argc, char** argv);

/// Records a group of the one program; true, for a file-scope initialiser.
bool registerBenchGroup(const char* group, GroupMain main);

}  // namespace dotwell::bench

#ifdef DOTWELL_BENCH_GROUP
#define RegisterBenchmarkInternal(benchmark) holdForBenchGroup(benchmark, DOTWELL_BENCH_GROUP)
#endif

// A program's own main becomes its group's (DOTWELL_BENCH_GROUP_MAIN): `main(int argc, char**
// argv)` is renamed, while the functions named main that take no arguments (`RunLoop::main()`,
// `Bundle::main()`) keep their name.
#ifdef DOTWELL_BENCH_GROUP_MAIN
#define main(...) DOTWELL_BENCH_MAIN_IF(__VA_OPT__(1))(__VA_ARGS__)
#define DOTWELL_BENCH_MAIN_IF(arguments) DOTWELL_BENCH_MAIN_IF_##arguments
#define DOTWELL_BENCH_MAIN_IF_ main
#define DOTWELL_BENCH_MAIN_IF_1 DOTWELL_BENCH_GROUP_MAIN
#endif
