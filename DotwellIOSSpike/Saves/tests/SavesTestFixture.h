#pragma once
// What the project store's tests share: a loop with a virtual clock, a container, the fake
// library, drawings and project data, and a store built over them.
#include "SavesFakeLibrary.h"

#include <Saves/ProjectStoreImpl.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/SerialQueue.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/Vendors/CrashReporter.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace dotwell::saves_test {

/// A 2 x 3 drawing of colours 1 and 2 (six cells to colour).
inline DrawingRaw savesDrawing(const std::string& id) {
  return DrawingRaw{.id = id,
                    .difficulty = std::nullopt,
                    .colors = {{"1", "#FF0000"}, {"2", "#00FF00"}},
                    .matrix = {{1, 2, 1}, {2, 1, 2}}};
}

inline MurraSave savesProgress(const DrawingRaw& drawing, std::vector<std::int64_t> painted, double completion) {
  MurraSave save;
  save.progression = progressionMatrix(painted, drawing.matrix);
  save.completion = completion;
  save.status = completion >= 1 ? "done" : completion > 0 ? "in_progress" : "not_started";
  return save;
}

inline std::string savesSingleData(const DrawingRaw& drawing, const std::optional<MurraSave>& save) {
  MurraDrawingData data{
      .title = drawing.id, .colors = drawing.colors, .matrix = drawing.matrix, .pixelDrawingId = drawing.id};
  if (save) {
    data.progression = save->progression;
    data.completion = save->completion;
    data.completionStatus = save->status;
  }
  return *data.toJsonText();
}

inline LibraryProject savesProject(const std::string& id, std::string type, std::string data,
                                   std::optional<std::string> parentPostId = std::nullopt) {
  return LibraryProject{.id = id,
                        .remoteId = "r-" + id,
                        .type = std::move(type),
                        .status = "active",
                        .data = std::move(data),
                        .parentPostId = std::move(parentPostId),
                        .updatedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1'600'000'000))};
}

inline ProjectStore::Save savesSave(const DrawingRaw& drawing, std::vector<std::int64_t> painted, double progress,
                                    std::optional<std::string> postLocalId = std::nullopt) {
  return ProjectStore::Save{.drawingId = drawing.id,
                            .drawing = drawing,
                            .paintedIndices = std::move(painted),
                            .complete = progress >= 1,
                            .origin = "catalog",
                            .sourcePostLocalId = std::move(postLocalId),
                            .aiPrompt = std::nullopt,
                            .progress = progress};
}

class SavesFixture : public ::testing::Test {
 protected:
  SavesFixture() {
    platform::Container::setUp(dir_ / "container");
    platform::vendors::CrashReporter::setShared(
        std::make_shared<platform::vendors::CrashReporter>(dir_ / "crash-report.json"));
  }
  ~SavesFixture() override {
    store.reset();
    loop.runUntilIdle();
    platform::vendors::CrashReporter::setShared(nullptr);
  }

  /// A store over the library and the journal folder, after its first projection.
  std::shared_ptr<ProjectStoreImpl> openStore() {
    auto made = ProjectStoreImpl::make(
        {.bridge = library, .journalFolder = dir_ / "journal", .toolDiscovery = nullptr, .contentWorkers = 2});
    loop.runUntil([&] { return made->projectedOnce() && !made->contentPhaseRunning(); });
    loop.runUntilIdle();
    return made;
  }

  /// The library tells its state and the store takes it in.
  void settle() {
    library->publish();
    awaitProjection();
  }

  /// Content phases convert on the I/O pool: waits until the last one has been applied.
  void awaitProjection() {
    // A list that crossed the decode queue starts a phase once it reaches the main loop, and that
    // phase's end may send saves (a resend waits for it): settled only when a pass starts none.
    do {
      loop.runUntilIdle();
      if (store) loop.runUntil([&] { return !store->contentPhaseRunning(); });
      // Live updates are converted on the decode queue: once a marker has passed it, every
      // conversion before it has been handed to the main loop.
      auto drained = std::make_shared<std::atomic<bool>>(false);
      platform::post(murraDecodeQueue().executor(), [drained] { drained->store(true); });
      loop.runUntil([&] { return drained->load(); });
      loop.runUntilIdle();
    } while (store && store->contentPhaseRunning());
  }

  std::filesystem::path journalFolder() const { return dir_ / "journal"; }

  platform::test::TestLoop loop;
  platform::test::TempDir dir_;
  std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
  std::shared_ptr<ProjectStoreImpl> store;
};

}  // namespace dotwell::saves_test
