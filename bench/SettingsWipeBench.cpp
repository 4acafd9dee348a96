// The file part of data deletion: `deleteAllLocalData` empties the community library's
// remote-file storage root (its databases are cleared by statements, not measured here). Ours:
// the remote-file system's `clear` over 10,000 files in 100 folders; the peer:
// std::filesystem::remove_all of an identical tree. Target within 1.2x. The tree is made anew
// outside the timing.
#include <v2/remote_file/RemoteFileSystemImpl.h>

#include <Platform/Core/Executor.h>
#include <Platform/TestSupport/TempDir.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include "BenchRatio.h"

namespace {

constexpr int kWipeFolders = 100;
constexpr int kWipeFilesPerFolder = 100;

void makeWipeTree(const std::filesystem::path& root) {
  std::filesystem::create_directories(root);
  for (int f = 0; f < kWipeFolders; ++f) {
    const auto folder = root / ("entry-" + std::to_string(f));
    std::filesystem::create_directory(folder);
    for (int i = 0; i < kWipeFilesPerFolder; ++i) std::ofstream(folder / (std::to_string(i) + ".png")) << "pixels";
  }
}

void BM_DeleteAllLocalDataFiles_10000(benchmark::State& state) {
  platform::test::TempDir dir;
  const auto root = dir / "murra-kit" / "files";
  std::filesystem::create_directories(root);
  murra::v2::remote_file::RemoteFileSystemImpl files(root.string(), nullptr, nullptr, nullptr, platform::ioPool(), 1);
  for (auto _ : state) {
    state.PauseTiming();
    makeWipeTree(root);
    state.ResumeTiming();
    files.clear();
  }
  state.SetItemsProcessed(state.iterations() * kWipeFolders * kWipeFilesPerFolder);
}
BENCHMARK(BM_DeleteAllLocalDataFiles_10000)->Unit(benchmark::kMillisecond);

void BM_RemoveAllPeer_10000(benchmark::State& state) {
  platform::test::TempDir dir;
  const auto root = dir / "murra-kit" / "files";
  for (auto _ : state) {
    state.PauseTiming();
    makeWipeTree(root);
    state.ResumeTiming();
    std::filesystem::remove_all(root);
  }
  state.SetItemsProcessed(state.iterations() * kWipeFolders * kWipeFilesPerFolder);
}
BENCHMARK(BM_RemoveAllPeer_10000)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "deleting 10,000 local files / remove_all", .ours = "BM_DeleteAllLocalDataFiles_10000",
                    .peer = "BM_RemoveAllPeer_10000", .target = 1.2);
