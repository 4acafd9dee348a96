// Unpacking a configuration-sized archive: 500 entries, 20 MB in all, through the publishing
// kits' ZipArchiveAdapter (confinement checks, masked modes, replace-by-rename, bounded sizes)
// against a bare minizip loop writing the same files with fopen/fwrite, in the same run.
// Target: at most 1.2x.
#include <Platform/Storage/ZipArchive.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <ZipArchiveAdapter/ZipArchiveAdapter.h>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <unzip.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 500 entries of 40 * 1024 bytes make 20,480,000 bytes, the 20 MB of the result line. That line
// spells both figures out as text, so it must be edited along with these constants.
constexpr int kEntries = 500;
constexpr std::size_t kEntryBytes = 40 * 1024;

// `dir` must stay declared before `path`: members are initialized in declaration order, and `path`
// is built from `dir`.
struct Archive {
  platform::test::TempDir dir;
  fs::path path = dir / "config.zip";
  Archive() {
    // Text-like bytes that deflate about as well as page JSON does.
    std::mt19937 random(7);
    platform::ZipWriter zip(path);
    for (int i = 0; i < kEntries; ++i) {
      std::string bytes;
      bytes.reserve(kEntryBytes);
      while (bytes.size() < kEntryBytes)
        bytes += "{\"k" + std::to_string(random() % 5000) + "\":" + std::to_string(random()) + "},";
      // The loop stops at the first record that reaches or passes the size, so the overshoot is
      // cut off here, possibly in mid-record.
      bytes.resize(kEntryBytes);
      // Integer division puts 50 entries in each folder: entry 437 becomes pages/8/page437.json,
      // and the last folder is pages/9.
      zip.add("pages/" + std::to_string(i / 50) + "/page" + std::to_string(i) + ".json", bytes);
    }
    zip.finish();
  }
};

Archive& archive() {
  static Archive a;
  return a;
}

void bareMinizip(const fs::path& from, const fs::path& to) {
  unzFile zip = unzOpen64(from.c_str());
  std::vector<char> buffer(256 * 1024);
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[1024];
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    const fs::path target = to / name;
    fs::create_directories(target.parent_path());
    std::FILE* out = std::fopen(target.c_str(), "wb");
    unzOpenCurrentFile(zip);
    // The buffer is larger than an entry, so one read takes all 40 KiB and the next returns 0 and
    // ends the loop.
    for (int n; (n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;) {
      std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), out);
    }
    unzCloseCurrentFile(zip);
    std::fclose(out);
  }
  unzClose(zip);
}

void BM_ZipArchiveAdapter(benchmark::State& state) {
  orvik::ZipArchiveAdapter adapter;
  platform::test::TestLoop loop;
  int round = 0;
  for (auto _ : state) {
    // A new folder each round means no round unpacks over the files of the one before. Deleting it
    // is kept out of the timing.
    const fs::path out = archive().dir / ("adapter" + std::to_string(round++));
    loop.await(adapter.unzip(archive().path, out));
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
  }
}

void BM_BareMinizipLoop(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    const fs::path out = archive().dir / ("bare" + std::to_string(round++));
    bareMinizip(archive().path, out);
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_ZipArchiveAdapter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareMinizipLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Builds the archive up front; otherwise the first benchmark to call `archive()` would pay for
  // compressing it inside its timed loop.
  archive();
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The lookups go by part of a name, so each word must occur in just one of the benchmark names.
  const double adapterNs = reporter.containing("Adapter").realNs;
  const double bareNs = reporter.containing("Bare").realNs;
  if (adapterNs > 0 && bareNs > 0) {
    std::printf("500 entries, 20 MB: adapter %.1f ms, bare minizip loop %.1f ms, ratio %.2fx (target at most 1.2)\n",
                adapterNs / 1e6, bareNs / 1e6, adapterNs / bareNs);
  }
  return reporter.exitCode();
}
