#pragma once
// Flushes to disk, off the writer's thread, files written with `AtomicWriteFlush::bySystem`: the
// write itself stays atomic (a kill finds the old content or the new), and the wait for the disk
// that makes it survive a power loss happens on the I/O pool instead of the caller's thread.
//
// One flush per file is queued at a time: a flush opens the file by its name when it starts, so a
// write made while one is queued needs none of its own. `finish` flushes on the calling thread
// what has not started yet and waits for the rest; owners call it before they go, so nothing they
// wrote is left unflushed behind them. Any thread.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>

namespace platform {

class DiskFlushQueue {
 public:
  DiskFlushQueue();
  ~DiskFlushQueue();
  DiskFlushQueue(const DiskFlushQueue&) = delete;
  DiskFlushQueue& operator=(const DiskFlushQueue&) = delete;

  /// Queues a flush of `path` (and of its folder's entry for it) unless one is queued already.
  void flushLater(std::filesystem::path path);
  /// Flushes every queued file that no pool thread has started on, here and now, then waits at
  /// most `timeout` for the flushes already running. False (with `running()` above 0) when some
  /// still run at the end.
  bool finish(std::chrono::milliseconds timeout);
  /// Flushes running on the pool.
  std::size_t running() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
