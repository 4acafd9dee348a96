// The admin panel's local wipe of Documents, beside its peer in the same run: ours removes the
// folder's entries one by one (links as links) over 10,000 files in 100 folders, plus a hidden
// file at the top; the peer is std::filesystem::remove_all of an identical tree. Target within
// 1.2x. The tree is made anew outside the timing.
#include <Admin/AdminLocalWipe.h>

#include <Platform/TestSupport/TempDir.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include "BenchRatio.h"

namespace {

constexpr int kAdminWipeFolders = 100;
constexpr int kAdminWipeFilesPerFolder = 100;

void makeDocumentsTree(const std::filesystem::path& root) {
  std::filesystem::create_directories(root);
  std::ofstream(root / ".hidden") << "x";
  for (int f = 0; f < kAdminWipeFolders; ++f) {
    const auto folder = root / ("drafts-" + std::to_string(f));
    std::filesystem::create_directory(folder);
    for (int i = 0; i < kAdminWipeFilesPerFolder; ++i) std::ofstream(folder / (std::to_string(i) + ".json")) << "{}";
  }
}

void BM_AdminWipeDocuments_10000(benchmark::State& state) {
  platform::test::TempDir dir;
  const auto documents = dir / "Documents";
  for (auto _ : state) {
    state.PauseTiming();
    makeDocumentsTree(documents);
    state.ResumeTiming();
    benchmark::DoNotOptimize(dotwell::admin::removeFolderEntries(documents));
  }
  state.SetItemsProcessed(state.iterations() * kAdminWipeFolders * kAdminWipeFilesPerFolder);
}
BENCHMARK(BM_AdminWipeDocuments_10000)->Unit(benchmark::kMillisecond);

void BM_AdminWipeRemoveAllPeer_10000(benchmark::State& state) {
  platform::test::TempDir dir;
  const auto documents = dir / "Documents";
  for (auto _ : state) {
    state.PauseTiming();
    makeDocumentsTree(documents);
    state.ResumeTiming();
    std::filesystem::remove_all(documents);
  }
  state.SetItemsProcessed(state.iterations() * kAdminWipeFolders * kAdminWipeFilesPerFolder);
}
BENCHMARK(BM_AdminWipeRemoveAllPeer_10000)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "admin wipe of 10,000 files / remove_all", .ours = "BM_AdminWipeDocuments_10000",
                    .peer = "BM_AdminWipeRemoveAllPeer_10000", .target = 1.2);
