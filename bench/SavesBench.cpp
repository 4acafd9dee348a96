// The project store beside its peers:
// - upsertSave of a 128 x 128 drawing located in its project (the progression matrix, the
//   project's data text, the pending-saves journal written atomically, the record published)
//   against a bare nlohmann dump of the same data document. Limit: at most 2x the peer.
// - the first projection of 1,000 projects of 64 x 64 (read from the library, converted on the
//   I/O pool in chunks, applied on the main loop) against decoding the same projects one after the
//   other on one thread. The figure to report is the speed-up.
#include <Content/MurraBridge.h>
#include <Content/ProjectData.h>
#include <Saves/ProjectStoreImpl.h>

#include <Platform/Core/Published.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/Vendors/CrashReporter.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>
#include "BenchRatio.h"
#include "BenchSmoke.h"

namespace {

using namespace dotwell;

/// A library in memory that answers reads and drops actions.
class SavesBenchLibrary final : public MurraBridge {
 public:
  std::map<std::string, LibraryProject> projects;
  std::vector<std::string> ids;

  MyProjectIds myProjectIds() override { return {.ids = ids, .synced = true}; }
  LibraryProject libraryProject(const std::string& id) override {
    const auto it = projects.find(id);
    return it == projects.end() ? LibraryProject{.id = id} : it->second;
  }
  DotwellProject projectByLocalId(const std::string& id) override {
    return DotwellProject::fromLibraryProject(libraryProject(id));
  }
  platform::Publisher<std::vector<std::string>> myProjectIdsPublisher() override {
    return platform::Publisher<std::vector<std::string>>(
        [list = ids](platform::Publisher<std::vector<std::string>>::Sink sink) {
          sink(list);
          return platform::AnyCancellable();
        });
  }
  platform::Publisher<LibraryProject> libraryProjectPublisher(const std::string&) override {
    return platform::Publisher<LibraryProject>(
        [](platform::Publisher<LibraryProject>::Sink) { return platform::AnyCancellable(); });
  }
  void executeProjectUpdate(const std::string&, const std::string& data) override {
    benchmark::DoNotOptimize(data.size());
  }
  std::set<std::string> nativeCreatedProjectIds() const override { return {}; }
};

/// A container and crash reporter in a folder of their own; the reporter is let go before the
/// folder is removed, so no crash key written later brings the folder back.
struct SavesBenchSandbox {
  platform::test::TempDir dir;
  SavesBenchSandbox() {
    platform::Container::setUp(dir / "container");
    platform::vendors::CrashReporter::setShared(
        std::make_shared<platform::vendors::CrashReporter>(dir / "crash-report.json"));
  }
  ~SavesBenchSandbox() { platform::vendors::CrashReporter::setShared(nullptr); }
  SavesBenchSandbox(const SavesBenchSandbox&) = delete;
  SavesBenchSandbox& operator=(const SavesBenchSandbox&) = delete;
};

DrawingRaw savesBenchDrawing(const std::string& id, int side) {
  DrawingRaw drawing;
  drawing.id = id;
  for (int c = 1; c <= 24; ++c) drawing.colors[std::to_string(c)] = "#" + std::to_string(100000 + c * 3719);
  for (int r = 0; r < side; ++r) {
    std::vector<std::int64_t> row;
    for (int c = 0; c < side; ++c) row.push_back(((r / 7) * 5 + (c / 9)) % 24 + 1);
    drawing.matrix.push_back(std::move(row));
  }
  return drawing;
}

std::vector<std::int64_t> savesBenchPainted(int side) {
  std::vector<std::int64_t> painted;
  for (std::int64_t i = 0; i < side * side; i += 2) painted.push_back(i);
  return painted;
}

LibraryProject savesBenchProject(const std::string& id, const DrawingRaw& drawing,
                                 const std::vector<std::int64_t>& painted) {
  MurraDrawingData data{
      .title = drawing.id, .colors = drawing.colors, .matrix = drawing.matrix, .pixelDrawingId = drawing.id};
  data.progression = progressionMatrix(painted, drawing.matrix);
  data.completion = 0.5;
  data.completionStatus = "in_progress";
  return LibraryProject{
      .id = id, .remoteId = "r-" + id, .type = "pixel_drawing", .status = "active", .data = *data.toJsonText()};
}

void BM_UpsertSave128(benchmark::State& state) {
  platform::test::TestLoop loop;
  const SavesBenchSandbox sandbox;
  const auto& dir = sandbox.dir;
  const DrawingRaw drawing = savesBenchDrawing("big", 128);
  const auto painted = savesBenchPainted(128);
  auto library = std::make_shared<SavesBenchLibrary>();
  library->projects["P"] = savesBenchProject("P", drawing, {});
  library->ids = {"P"};
  auto store = ProjectStoreImpl::make(
      {.bridge = library, .journalFolder = dir / "journal", .toolDiscovery = nullptr, .contentWorkers = 0});
  loop.runUntil([&] { return store->projectedOnce() && !store->contentPhaseRunning(); });
  loop.runUntilIdle();
  const ProjectStore::Save save{.drawingId = "big",
                                .drawing = drawing,
                                .paintedIndices = painted,
                                .complete = false,
                                .origin = "catalog",
                                .sourcePostLocalId = std::nullopt,
                                .aiPrompt = std::nullopt,
                                .progress = 0.5};
  for (auto _ : state) store->upsertSave(save);
  store.reset();
  loop.runUntilIdle();
}
BENCHMARK(BM_UpsertSave128)->Unit(benchmark::kMicrosecond);

void BM_BareDump128(benchmark::State& state) {
  const DrawingRaw drawing = savesBenchDrawing("big", 128);
  const auto project = savesBenchProject("P", drawing, savesBenchPainted(128));
  const nlohmann::json document = nlohmann::json::parse(project.data);
  for (auto _ : state) benchmark::DoNotOptimize(document.dump());
}
BENCHMARK(BM_BareDump128)->Unit(benchmark::kMicrosecond);

std::shared_ptr<SavesBenchLibrary> savesBenchThousand() {
  static const auto library = [] {
    auto made = std::make_shared<SavesBenchLibrary>();
    const auto painted = savesBenchPainted(64);
    // A smoke run shows the projection over a library of many projects; fifty show it as well.
    const int count = dotwell::bench::isSmokeRun() ? 50 : 1000;
    for (int i = 0; i < count; ++i) {
      const std::string id = "project-" + std::to_string(i);
      made->projects[id] = savesBenchProject(id, savesBenchDrawing("drawing-" + std::to_string(i), 64), painted);
      made->ids.push_back(id);
    }
    return made;
  }();
  return library;
}

void BM_FirstProjection1000(benchmark::State& state) {
  platform::test::TestLoop loop;
  const SavesBenchSandbox sandbox;
  const auto& dir = sandbox.dir;
  const auto library = savesBenchThousand();
  for (auto _ : state) {
    auto store = ProjectStoreImpl::make(
        {.bridge = library, .journalFolder = dir / "journal", .toolDiscovery = nullptr, .contentWorkers = 0});
    loop.runUntil([&] { return store->projectedOnce() && !store->contentPhaseRunning(); });
    benchmark::DoNotOptimize(store->records().size());
    state.PauseTiming();
    store.reset();
    loop.runUntilIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstProjection1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeThousandOnOneThread(benchmark::State& state) {
  const auto library = savesBenchThousand();
  for (auto _ : state) {
    std::size_t drawings = 0;
    for (const auto& id : library->ids)
      drawings += DotwellProject::fromLibraryProject(library->projects.at(id)).drawings.size();
    benchmark::DoNotOptimize(drawings);
  }
}
BENCHMARK(BM_DecodeThousandOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "upsertSave 128 x 128 / nlohmann dump", .ours = "BM_UpsertSave128",
                    .peer = "BM_BareDump128", .target = 2);
DOTWELL_BENCH_RATIO(.what = "first projection of 1,000 projects / decoding them on one thread",
                    .ours = "BM_FirstProjection1000/real_time", .peer = "BM_DecodeThousandOnOneThread/real_time",
                    .target = 0);
