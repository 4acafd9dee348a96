#pragma once
// A labelled serial queue ("com.velloro.dotwell.<area>"): jobs run one at a time, in the order
// posted, on the shared I/O pool. Objects that play the role of an actor bind to one and hop onto
// it at every public call. The queue lives as long as any copy of its executor.
#include <Platform/Core/Executor.h>

#include <string>

namespace platform {

class SerialQueue {
 public:
  explicit SerialQueue(std::string label);
  SerialQueue(std::string label, const Executor& base);

  const std::string& label() const { return label_; }
  const Executor& executor() const { return executor_; }
  void post(UniqueFunction<void()> fn) const;
  /// True while the calling thread runs one of this queue's jobs.
  bool isCurrent() const;

 private:
  std::string label_;
  Executor executor_;
};

}  // namespace platform
