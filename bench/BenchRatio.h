#pragma once
// What the benchmark programs share to print their figure beside their peer's: a console reporter
// that keeps every benchmark's time per iteration (real and CPU, in nanoseconds, whatever unit it
// was shown in), so that main can print the ratios once the runs are done. With repetitions the
// median stands for the benchmark (the other aggregates and the single repetitions are shown,
// not kept). It also keeps every error a benchmark reported (`SkipWithError`, a peer that
// failed), so the program can end non-zero: a figure from a failed run must not pass for one.
//
// A program without a main of its own gets BenchMain.cpp's, which prints the ratios its files
// declare with DOTWELL_BENCH_RATIO.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::bench {

struct RunTimes {
  double realNs = 0;
  double cpuNs = 0;
  /// The run's user counters (of the median, with repetitions).
  std::map<std::string, double> counters;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: Google Benchmark's own reporter decides so from its flags, but a
  // reporter handed to it keeps what it was made with, and the console reporter's colour reset
  // ends up at the start of the next line, the first ratio line in a file.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred) {
        errors_.push_back(run.benchmark_name() + ": " + run.error_message);
        continue;
      }
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate ? run.aggregate_name != "median" : run.repetitions > 1) continue;
      std::string name = run.benchmark_name();
      if (aggregate && name.ends_with("_median")) name.resize(name.size() - 7);
      const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      std::map<std::string, double> counters;
      for (const auto& [counter, value] : run.counters) counters[counter] = value.value;
      entries_.push_back(
          {std::move(name),
           run.run_name.function_name,
           {run.GetAdjustedRealTime() * 1e9 / unit, run.GetAdjustedCPUTime() * 1e9 / unit, std::move(counters)}});
    }
    ConsoleReporter::ReportRuns(runs);
  }

  /// The benchmark with this full name ("BM_Write/64/real_time") or function name ("BM_Write");
  /// zeros when it did not run (filtered out).
  RunTimes times(std::string_view name) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->name == name || it->function == name) return it->times;
    return {};
  }
  /// The last benchmark run whose full name contains `part`; zeros when none did.
  RunTimes containing(std::string_view part) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->name.find(part) != std::string::npos) return it->times;
    return {};
  }
  double realNs(std::string_view name) const { return times(name).realNs; }
  double cpuNs(std::string_view name) const { return times(name).cpuNs; }

  /// What a program's main returns: 0, or 1 after naming each benchmark that reported an error.
  int exitCode() const {
    for (const auto& error : errors_) std::fprintf(stderr, "bench: failed: %s\n", error.c_str());
    return errors_.empty() ? 0 : 1;
  }

 private:
  struct Entry {
    std::string name;
    std::string function;
    RunTimes times;
  };
  std::vector<Entry> entries_;
  std::vector<std::string> errors_;
};

/// Runs the benchmarks named on the command line through `reporter`, with their repetitions
/// interleaved in random order unless the command line says otherwise: the machine's speed drifts
/// over seconds, and a case measured against its peer should meet the same states of it.
inline void runInterleaved(int argc, char** argv, RatioReporter& reporter) {
  std::vector<char*> args(argv, argv + argc);
  bool interleavingGiven = false;
  for (int i = 1; i < argc; ++i)
    interleavingGiven = interleavingGiven || std::strstr(argv[i], "--benchmark_enable_random_interleaving") == argv[i];
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!interleavingGiven) args.push_back(interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

/// "what: ours X ms, peer Y ms, ratio Zx (target at most Tx)", when both ran; a target of 0 is
/// none (the ratio is only shown).
inline void printRatio(const char* what, double oursNs, double peerNs, double target) {
  if (!(oursNs > 0) || !(peerNs > 0)) return;
  if (target > 0) {
    std::printf("%s: ours %.3f ms, peer %.3f ms, ratio %.3fx (target at most %.2gx)\n", what, oursNs / 1e6,
                peerNs / 1e6, oursNs / peerNs, target);
  } else {
    std::printf("%s: ours %.3f ms, peer %.3f ms, ratio %.3fx\n", what, oursNs / 1e6, peerNs / 1e6, oursNs / peerNs);
  }
}

/// A ratio a program prints once its benchmarks ran: ours against its peer (each a full or
/// function name; the last run of that name), by real time or, with `cpu`, by CPU time. Without a
/// peer, ours is set against a fixed limit of `limitMs` (a frame's budget). A target of 0: none.
struct RatioLine {
  const char* what;
  const char* ours;
  const char* peer = nullptr;
  double target = 0;
  bool cpu = false;
  double limitMs = 0;
};

/// A declared line with the group of the one bench program it came from (BenchGroup.h; "" in a
/// program of its own).
struct DeclaredRatio {
  RatioLine line;
  std::string_view group;
};

inline std::vector<DeclaredRatio>& declaredRatios() {
  static std::vector<DeclaredRatio> lines;
  return lines;
}

inline bool declareRatio(RatioLine line, std::string_view group) {
  declaredRatios().push_back({line, group});
  return true;
}

/// In the one bench program: only the lines of the group that runs are printed, so a line of
/// another program never picks up a benchmark of the same name.
inline void keepDeclaredRatiosOf(std::string_view group) {
  std::erase_if(declaredRatios(), [group](const DeclaredRatio& declared) { return declared.group != group; });
}

/// Prints every declared ratio whose two benchmarks ran, from the times `reporter` kept.
inline void printDeclaredRatios(const RatioReporter& reporter) {
  for (const auto& declared : declaredRatios()) {
    const RatioLine& line = declared.line;
    const auto ours = reporter.times(line.ours);
    const double oursNs = line.cpu ? ours.cpuNs : ours.realNs;
    if (!line.peer) {
      if (oursNs > 0)
        std::printf("%s: ours %.3f ms, limit %.3f ms, ratio %.3fx (target at most 1x)\n", line.what, oursNs / 1e6,
                    line.limitMs, oursNs / 1e6 / line.limitMs);
      continue;
    }
    const auto peer = reporter.times(line.peer);
    printRatio(line.what, oursNs, line.cpu ? peer.cpuNs : peer.realNs, line.target);
  }
}

/// The main of a program without one of its own: Google Benchmark's, through the reporter that
/// keeps the medians, then the declared ratios; 1 when a benchmark reported an error.
inline int runDeclaredBenchmarks(int argc, char** argv) {
  RatioReporter reporter;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  printDeclaredRatios(reporter);
  return reporter.exitCode();
}

}  // namespace dotwell::bench

#define DOTWELL_BENCH_RATIO_NAME2(a, b) a##b
#define DOTWELL_BENCH_RATIO_NAME(a, b) DOTWELL_BENCH_RATIO_NAME2(a, b)
#ifdef DOTWELL_BENCH_GROUP
#define DOTWELL_BENCH_RATIO_GROUP DOTWELL_BENCH_GROUP
#else
#define DOTWELL_BENCH_RATIO_GROUP ""
#endif
/// At file scope: the program prints this ratio at its end (see RatioLine).
#define DOTWELL_BENCH_RATIO(...)                                                                          \
  [[maybe_unused]] static const bool DOTWELL_BENCH_RATIO_NAME(                                            \
      benchRatio, __COUNTER__) = ::dotwell::bench::declareRatio(::dotwell::bench::RatioLine{__VA_ARGS__}, \
                                                                DOTWELL_BENCH_RATIO_GROUP)
