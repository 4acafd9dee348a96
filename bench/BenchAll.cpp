// The main of the one bench program (BenchGroup.h): `bench_all <program> [benchmark flags]` runs
// the benchmarks of that program's files, through its own main or the common one, and ends as the
// program would have.
#include "BenchGroup.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct HeldBenchmark {
  std::string group;
  std::unique_ptr<benchmark::internal::Benchmark> benchmark;
};

// Filled while the groups' files are initialised, before main.
std::vector<HeldBenchmark>& heldBenchmarks() {
  static std::vector<HeldBenchmark> held;
  return held;
}

std::vector<std::pair<std::string, dotwell::bench::GroupMain>>& benchGroups() {
  static std::vector<std::pair<std::string, dotwell::bench::GroupMain>> groups;
  return groups;
}

}  // namespace

namespace benchmark::internal {

Benchmark* holdForBenchGroup(Benchmark* benchmark, const char* group) {
  heldBenchmarks().push_back({group, std::unique_ptr<Benchmark>(benchmark)});
  return benchmark;
}

}  // namespace benchmark::internal

namespace dotwell::bench {

bool registerBenchGroup(const char* group, GroupMain main) {
  benchGroups().emplace_back(group, main);
  return true;
}

}  // namespace dotwell::bench

int main(int argc, char** argv) {
  const auto& groups = benchGroups();
  const std::string_view wanted = argc > 1 ? argv[1] : "";
  const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == wanted; });
  if (group == groups.end()) {
    std::fprintf(stderr, "usage: %s <program> [benchmark flags]; the programs:\n", argv[0]);
    for (const auto& [name, main] : groups) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
  }
  int registered = 0;
  for (auto& held : heldBenchmarks()) {
    if (held.group != wanted) continue;
    benchmark::internal::RegisterBenchmarkInternal(held.benchmark.release());
    ++registered;
  }
  heldBenchmarks().clear();
  // A group none of whose benchmarks were held would pass as a smoke test that ran nothing. A
  // program's own main may register its benchmarks as it runs (the launch's, which depend on what
  // the machine can open), through the library's call this file's hold does not reach.
  if (registered == 0 && group->second == nullptr) {
    std::fprintf(stderr, "bench_all: %s has no benchmarks\n", argv[1]);
    return 1;
  }
  dotwell::bench::keepDeclaredRatiosOf(wanted);
  // The group's main sees the command line its program saw: its name, then the flags.
  std::vector<char*> args{argv[0]};
  args.insert(args.end(), argv + 2, argv + argc);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  return group->second ? group->second(count, args.data()) : dotwell::bench::runDeclaredBenchmarks(count, args.data());
}
