/*
 * Starts jobs on an executor and keeps their handles in one mutex-guarded list so they can be
 * cancelled together. Both launch paths end in adopt, which files the handle or, if the cancelled
 * flag is already set, cancels it. cancelJobs sets that flag and takes the list in one locked
 * step, so a job launched while another thread cancels is caught on one side or the other. Nothing
 * here clears the flag: a cancelled scope stays cancelled.
 */
#include <Platform/Core/CoroutineScope.h>

#include <Platform/Core/CoreLog.h>

#include <algorithm>

namespace platform {

CoroutineScope::CoroutineScope(Executor executor) : executor_(std::move(executor)) {}

CoroutineScope::~CoroutineScope() { cancel(); }

TaskHandle<void> CoroutineScope::launch(Task<void> job) { return adopt(*jobs_, spawn(executor_, std::move(job))); }

TaskHandle<void> CoroutineScope::launchHere(Task<void> job) {
  // Held here: the job's first steps may destroy the scope, and the job joins the list after them.
  auto jobs = jobs_;
  return adopt(*jobs, spawnHere(executor_, std::move(job)));
}

TaskHandle<void> CoroutineScope::adopt(Jobs& jobs, TaskHandle<void> handle) {
  bool cancelNow;
  {
    std::lock_guard lock(jobs.mutex);
    cancelNow = jobs.cancelled;
    if (!cancelNow) {
      // Ended jobs are dropped here, so a long-lived scope that launches often stays small.
      std::erase_if(jobs.handles, [](const TaskHandle<void>& h) { return h.isDone(); });
      jobs.handles.push_back(handle);
    }
  }
  // The mutex is free again by now, so nothing that cancelling sets off can deadlock on it.
  if (cancelNow) handle.cancel();
  return handle;
}

std::vector<TaskHandle<void>> CoroutineScope::cancelJobs() {
  std::vector<TaskHandle<void>> jobs;
  {
    std::lock_guard lock(jobs_->mutex);
    jobs_->cancelled = true;
    // Emptied by a swap, so the handles can be cancelled after the lock is released.
    jobs.swap(jobs_->handles);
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
  std::lock_guard lock(jobs_->mutex);
  return !jobs_->cancelled;
}

std::size_t CoroutineScope::activeJobCount() const {
  std::lock_guard lock(jobs_->mutex);
  return static_cast<std::size_t>(std::count_if(jobs_->handles.begin(), jobs_->handles.end(),
                                                [](const TaskHandle<void>& h) { return !h.isDone(); }));
}

}  // namespace platform
