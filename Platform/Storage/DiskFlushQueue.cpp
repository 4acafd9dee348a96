/*
 * Moves a path from queued to running to done under one mutex, with the slow flush itself outside
 * it. Whoever takes a path out of the queued set, a pool task or finish, is the one that flushes
 * it. Tasks share ownership of the state, so it outlives the queue object if they do.
 */
#include <Platform/Storage/DiskFlushQueue.h>

#include <Platform/Core/Executor.h>
#include <Platform/Storage/AtomicFile.h>

#include <condition_variable>
#include <mutex>
#include <set>

namespace platform {

struct DiskFlushQueue::State {
  mutable std::mutex mutex;
  std::condition_variable done;
  /// Queued and not started: a pool thread takes a file out of here when it starts on it.
  std::set<std::filesystem::path> queued;
  std::size_t running = 0;
};

DiskFlushQueue::DiskFlushQueue() : state_(std::make_shared<State>()) {}

DiskFlushQueue::~DiskFlushQueue() = default;

void DiskFlushQueue::flushLater(std::filesystem::path path) {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->queued.insert(path).second) return;
  }
  post(ioPool(), [state = state_, path = std::move(path)] {
    {
      std::lock_guard lock(state->mutex);
      // Flushed already by `finish`.
      if (state->queued.erase(path) == 0) return;
      // Under the same lock as the erase, so finish cannot find a file neither queued nor running.
      ++state->running;
    }
    flushToDisk(path);
    std::lock_guard lock(state->mutex);
    --state->running;
    state->done.notify_all();
  });
}

bool DiskFlushQueue::finish(std::chrono::milliseconds timeout) {
  std::set<std::filesystem::path> waiting;
  {
    std::lock_guard lock(state_->mutex);
    waiting.swap(state_->queued);
  }
  // Pool tasks for these paths later find them gone from the set and return.
  for (const auto& path : waiting) flushToDisk(path);
  std::unique_lock lock(state_->mutex);
  return state_->done.wait_for(lock, timeout, [&] { return state_->running == 0; });
}

std::size_t DiskFlushQueue::running() const {
  std::lock_guard lock(state_->mutex);
  return state_->running;
}

}  // namespace platform
