#pragma once
// A project store whose save records are held in memory and announced on every change, for the
// tests of the views and rules that read saves. Main loop, like the real store.
#include <Content/ProjectStore.h>

#include <Platform/Core/Published.h>

#include <memory>
#include <string>
#include <utility>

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

 private:
  platform::Published<Records> records_;
};

}  // namespace dotwell::test
