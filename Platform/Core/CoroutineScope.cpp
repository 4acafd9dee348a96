#include <Platform/Core/CoroutineScope.h>

#include <Platform/Core/CoreLog.h>

#include <algorithm>

namespace platform {

CoroutineScope::CoroutineScope(Executor executor) : executor_(std::move(executor)) {}

CoroutineScope::~CoroutineScope() { cancel(); }

TaskHandle<void> CoroutineScope::launch(Task<void> job) {
  auto handle = spawn(executor_, std::move(job));
  bool cancelNow;
  {
    std::lock_guard lock(mutex_);
    cancelNow = cancelled_;
    if (!cancelNow) {
      // Ended jobs are dropped here, so a long-lived scope that launches often stays small.
      std::erase_if(jobs_, [](const TaskHandle<void>& h) { return h.isDone(); });
      jobs_.push_back(handle);
    }
  }
  if (cancelNow) handle.cancel();
  return handle;
}

std::vector<TaskHandle<void>> CoroutineScope::cancelJobs() {
  std::vector<TaskHandle<void>> jobs;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    jobs.swap(jobs_);
  }
  for (const auto& job : jobs) job.cancel();
  return jobs;
}

void CoroutineScope::cancel() { cancelJobs(); }

bool CoroutineScope::cancelAndJoin(std::chrono::milliseconds timeout) {
  const auto jobs = cancelJobs();
  std::size_t running = 0;
  for (const auto& job : jobs)
    if (!job.join(timeout)) ++running;
  if (running > 0) coreLog().error("{} cancelled job(s) still running after {} ms", running, timeout.count());
  return running == 0;
}

bool CoroutineScope::isActive() const {
  std::lock_guard lock(mutex_);
  return !cancelled_;
}

std::size_t CoroutineScope::activeJobCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(jobs_.begin(), jobs_.end(), [](const TaskHandle<void>& h) { return !h.isDone(); }));
}

}  // namespace platform
