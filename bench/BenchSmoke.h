#pragma once
// The bench programs also run as smoke tests (each benchmark once, for a moment: see
// `dotwell_bench_smoke_test`), with DOTWELL_BENCH_SMOKE set. A benchmark that fixes its own
// iteration count asks here, so that run does one.
#include <cstdlib>

namespace dotwell::bench {

inline bool isSmokeRun() { return std::getenv("DOTWELL_BENCH_SMOKE") != nullptr; }

/// `count`, or 1 in a smoke run.
inline int iterations(int count) { return isSmokeRun() ? 1 : count; }

}  // namespace dotwell::bench
