#pragma once
// What the board tests share: a main loop to live on, a user-defaults suite in a temporary
// folder, a fake save store that records what it is given, and small drawing builders.
#include <BoardModel/BoardModel.h>
#include <BoardModel/BoardSaveStore.h>
#include <BoardModel/DrawingRaw.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dotwell::test {

/// Records held in memory; every save is kept in order. Main loop, like the real store.
class FakeSaveStore final : public BoardSaveStore {
 public:
  std::map<std::string, Record, std::less<>> records;
  std::vector<Progress> saves;

  std::optional<Record> record(std::string_view drawingId) const override {
    const auto it = records.find(drawingId);
    if (it == records.end()) return std::nullopt;
    return it->second;
  }
  void save(Progress progress) override {
    records[progress.drawingId] = Record{progress.paintedIndices, progress.complete};
    changes.send(progress.drawingId);
    saves.push_back(std::move(progress));
  }
  platform::Publisher<std::optional<Record>> recordChanges(std::string drawingId) const override {
    return changes.publisher().map([this, drawingId](const std::string&) { return record(drawingId); });
  }
  /// The store's record of a drawing arriving late (the library's projects landing after start).
  void arrive(const std::string& drawingId, Record stored) {
    records[drawingId] = std::move(stored);
    changes.send(drawingId);
  }

 private:
  platform::Subject<std::string> changes;
};

/// A drawing with colours "1" ... "k" (k = colours.size()) and the given matrix.
inline DrawingRaw drawing(std::vector<std::vector<std::int64_t>> matrix, std::vector<std::string> colours,
                          std::string id = "d1") {
  DrawingRaw d;
  d.id = std::move(id);
  for (std::size_t i = 0; i < colours.size(); ++i) d.colors[std::to_string(i + 1)] = colours[i];
  d.matrix = std::move(matrix);
  return d;
}

/// A rows × cols drawing of colour `value` everywhere.
inline DrawingRaw filled(std::int64_t rows, std::int64_t cols, std::int64_t value = 1, std::size_t colourCount = 1) {
  std::vector<std::string> colours(colourCount, "#808080");
  return drawing(std::vector<std::vector<std::int64_t>>(
                     static_cast<std::size_t>(rows), std::vector<std::int64_t>(static_cast<std::size_t>(cols), value)),
                 colours);
}

class BoardTest : public ::testing::Test {
 protected:
  BoardTest() : defaults(std::make_unique<platform::UserDefaults>("test.board", dir.path())) {}

  std::unique_ptr<BoardModel> board(std::optional<DrawingRaw> raw, bool onboarding = false) {
    return std::make_unique<BoardModel>(std::move(raw), onboarding, saves, *defaults);
  }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::unique_ptr<platform::UserDefaults> defaults;
  std::shared_ptr<FakeSaveStore> saves = std::make_shared<FakeSaveStore>();
};

}  // namespace dotwell::test
