#include <Platform/Core/Executor.h>
#include <Platform/System/TrackingAuthorization.h>

#include <mutex>
#include <utility>

namespace platform::system {

struct TrackingAuthorization::Impl {
  mutable std::mutex mutex;
  TrackingAuthorizationStatus status = TrackingAuthorizationStatus::NotDetermined;
  TrackingPromptScript script;
  Executor completionExecutor = ioPool();
  std::size_t prompts = 0;
  // Bumped by reset(): a prompt of an earlier generation that completes later records nothing.
  std::size_t generation = 0;

  void record(TrackingAuthorizationStatus recorded, std::size_t gen) {
    std::lock_guard lock(mutex);
    if (gen != generation) return;
    if (recorded != TrackingAuthorizationStatus::NotDetermined) status = recorded;
  }
};

TrackingAuthorization::TrackingAuthorization() : impl_(std::make_shared<Impl>()) {}
TrackingAuthorization::~TrackingAuthorization() = default;

TrackingAuthorization& TrackingAuthorization::shared() {
  static TrackingAuthorization instance;
  return instance;
}

TrackingAuthorizationStatus TrackingAuthorization::trackingAuthorizationStatus() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->status;
}

void TrackingAuthorization::requestTrackingAuthorization(Completion completion) {
  TrackingPromptScript script;
  std::size_t gen = 0;
  Executor executor;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->status != TrackingAuthorizationStatus::NotDetermined) {
      const auto current = impl_->status;
      post(impl_->completionExecutor, [completion = std::move(completion), current] { completion(current); });
      return;
    }
    ++impl_->prompts;
    script = impl_->script;
    gen = impl_->generation;
    executor = impl_->completionExecutor;
  }
  const auto recorded = script.recordedStatus.value_or(script.answer);
  std::weak_ptr<Impl> weak = impl_;
  auto& clock = Clock::shared();
  clock.schedule(script.delay, executor,
                 [weak, completion = std::move(completion), script, recorded, gen, &clock, executor]() mutable {
                   auto impl = weak.lock();
                   if (!impl) return;
                   if (script.recordDelay <= Nanoseconds::zero()) {
                     impl->record(recorded, gen);
                   } else {
                     clock.schedule(script.recordDelay, executor, [weak, recorded, gen] {
                       if (auto later = weak.lock()) later->record(recorded, gen);
                     });
                   }
                   completion(script.answer);
                 });
}

void TrackingAuthorization::setStatus(TrackingAuthorizationStatus status) {
  std::lock_guard lock(impl_->mutex);
  impl_->status = status;
}

void TrackingAuthorization::setPromptScript(TrackingPromptScript script) {
  std::lock_guard lock(impl_->mutex);
  impl_->script = script;
}

void TrackingAuthorization::setCompletionExecutor(Executor executor) {
  std::lock_guard lock(impl_->mutex);
  impl_->completionExecutor = std::move(executor);
}

std::size_t TrackingAuthorization::promptCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->prompts;
}

void TrackingAuthorization::reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->status = TrackingAuthorizationStatus::NotDetermined;
  impl_->script = TrackingPromptScript{};
  impl_->completionExecutor = ioPool();
  impl_->prompts = 0;
  ++impl_->generation;
}

}  // namespace platform::system
