// The main of every bench program that has none of its own: Google Benchmark's, through the
// reporter that keeps the medians, then the ratios the program's files declared, and an exit
// status that is 1 when a benchmark reported an error.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  dotwell::bench::RatioReporter reporter;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  dotwell::bench::printDeclaredRatios(reporter);
  return reporter.exitCode();
}
