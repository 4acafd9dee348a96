#pragma once
// A project store whose save records are held in memory and announced on every change, for the
// tests of the views and rules that read saves. Main loop, like the real store.
#include <Content/ProjectStore.h>

#include <Platform/Core/Published.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dotwell::test {

class ScriptedProjectStore final : public ProjectStore {
 public:
  const Records& records() const override { return records_.get(); }
  platform::Publisher<Records> recordsPublisher() const override { return records_.publisher(); }
  void put(const std::string& id, double progress, bool complete) {
    Records next = records_.get();
    GameSaveRecord record;
    record.drawingId = id;
    record.drawing.id = id;
    record.progress = progress;
    record.complete = complete;
    next[id] = std::make_shared<const GameSaveRecord>(record);
    records_.set(std::move(next));
  }
  /// Drawing id -> community project id.
  std::map<std::string, std::string> projects;
  std::vector<std::string> restarted;
  std::optional<std::string> projectIdForDrawing(const std::string& drawingId) const override {
    const auto it = projects.find(drawingId);
    return it == projects.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void restartDrawing(const std::string& drawingId) override { restarted.push_back(drawingId); }

 private:
  platform::Published<Records> records_;
};

}  // namespace dotwell::test
