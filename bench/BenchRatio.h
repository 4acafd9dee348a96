#pragma once
// What the benchmark programs share to print their figure beside their peer's: a console reporter
// that keeps every benchmark's time per iteration (real and CPU, in nanoseconds, whatever unit it
// was shown in), so that main can print the ratios once the runs are done. With repetitions the
// median stands for the benchmark (the other aggregates and the single repetitions are shown,
// not kept).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::bench {

struct RunTimes {
  double realNs = 0;
  double cpuNs = 0;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate ? run.aggregate_name != "median" : run.repetitions > 1) continue;
      std::string name = run.benchmark_name();
      if (aggregate && name.ends_with("_median")) name.resize(name.size() - 7);
      const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      entries_.push_back({std::move(name), run.run_name.function_name,
                          {run.GetAdjustedRealTime() * 1e9 / unit, run.GetAdjustedCPUTime() * 1e9 / unit}});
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

 private:
  struct Entry {
    std::string name;
    std::string function;
    RunTimes times;
  };
  std::vector<Entry> entries_;
};

/// "what: ours X ms, peer Y ms, ratio Zx (target at most Tx)", when both ran.
inline void printRatio(const char* what, double oursNs, double peerNs, double target) {
  if (!(oursNs > 0) || !(peerNs > 0)) return;
  std::printf("%s: ours %.3f ms, peer %.3f ms, ratio %.3fx (target at most %.1fx)\n", what, oursNs / 1e6, peerNs / 1e6,
              oursNs / peerNs, target);
}

}  // namespace dotwell::bench
