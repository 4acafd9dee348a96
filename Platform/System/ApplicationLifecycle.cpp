/*
 * Keeps the activity state behind a mutex and tells suspended waiters, observers and the
 * notification center about changes, in that order. Window events enter through apply, which turns
 * them into setState calls. setState records the state and copies out whom to tell under the lock,
 * then calls them with the lock released.
 */
#include <Platform/System/ApplicationLifecycle.h>

#include <Platform/System/NotificationCenter.h>

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::system {

std::string_view toString(ApplicationState state) {
  switch (state) {
    case ApplicationState::Active:
      return "active";
    case ApplicationState::Inactive:
      return "inactive";
    case ApplicationState::Background:
      return "background";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "unknown";
}

SceneActivationState sceneActivationState(ApplicationState state) {
  switch (state) {
    case ApplicationState::Active:
      return SceneActivationState::ForegroundActive;
    case ApplicationState::Inactive:
      return SceneActivationState::ForegroundInactive;
    case ApplicationState::Background:
      return SceneActivationState::Background;
  }
  return SceneActivationState::Unattached;
}

struct ApplicationLifecycle::Impl {
  mutable std::mutex mutex;
  ApplicationState state = ApplicationState::Active;
  // A waiter that was cancelled stays here until the next activation; resuming it then is
  // harmless (nobody awaits its event any more).
  std::vector<Continuation<void>> waiters;
  // Function objects cannot be compared, so removal goes by id. The shared pointer lets setState
  // finish calling an observer whose entry is erased meanwhile.
  struct ObserverEntry {
    std::uint64_t id;
    std::shared_ptr<Observer> observer;
  };
  std::vector<ObserverEntry> observers;
  // Only grows, even across reset, so a cancellable from before a reset cannot remove an observer
  // added after it.
  std::uint64_t nextObserverId = 1;
};

ApplicationLifecycle::ApplicationLifecycle() : impl_(std::make_shared<Impl>()) {}
ApplicationLifecycle::~ApplicationLifecycle() = default;

ApplicationLifecycle& ApplicationLifecycle::shared() {
  static ApplicationLifecycle instance;
  return instance;
}

ApplicationState ApplicationLifecycle::state() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state;
}

void ApplicationLifecycle::setState(ApplicationState state) {
  std::vector<Continuation<void>> toResume;
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Observer>>> toTell;
  ApplicationState previous{};
  {
    std::lock_guard lock(impl_->mutex);
    previous = impl_->state;
    // Setting Active while already Active is not an activation, so the waiters stay queued.
    const bool activated = state == ApplicationState::Active && impl_->state != ApplicationState::Active;
    impl_->state = state;
    // Emptying the list under the lock hands each waiter to a single activation.
    if (activated) toResume.swap(impl_->waiters);
    // A snapshot, so observers may add or remove entries during the round. One added in a callback
    // first hears of the next change.
    if (previous != state)
      for (const auto& entry : impl_->observers) toTell.emplace_back(entry.id, entry.observer);
  }
  // Resumed outside the lock: each waiter continues on its own executor.
  for (const auto& waiter : toResume) waiter.resume();
  for (const auto& [id, observer] : toTell) {
    bool live = false;
    {
      // Locked for the lookup only. The mutex is not recursive, so an observer that calls state()
      // or addObserver would deadlock if it were still held during the call.
      std::lock_guard lock(impl_->mutex);
      for (const auto& entry : impl_->observers) live = live || entry.id == id;
    }
    // An earlier observer may have removed this one.
    if (live) (*observer)(previous, state);
  }
  // Observers have all run before the first notification goes out. Active to Background posts
  // will-resign-active and then did-enter-background; Background to Inactive posts nothing.
  if (previous == state) return;
  if (previous == ApplicationState::Active)
    NotificationCenter::defaultCenter().post(std::string(kApplicationWillResignActiveNotification));
  if (state == ApplicationState::Active)
    NotificationCenter::defaultCenter().post(std::string(kApplicationDidBecomeActiveNotification));
  else if (state == ApplicationState::Background)
    NotificationCenter::defaultCenter().post(std::string(kApplicationDidEnterBackgroundNotification));
}

void ApplicationLifecycle::apply(WindowActivity activity) {
  const auto current = state();
  switch (activity) {
    case WindowActivity::FocusGained:
      setState(ApplicationState::Active);
      break;
    case WindowActivity::FocusLost:
      // Only an active app is demoted. When focus is lost after minimising, the state is already
      // Background and must not be lifted back to Inactive.
      if (current == ApplicationState::Active) setState(ApplicationState::Inactive);
      break;
    case WindowActivity::Minimized:
      setState(ApplicationState::Background);
      break;
    case WindowActivity::Restored:
      // If the focus arrived before this event, the state is already Active and stays so.
      if (current == ApplicationState::Background) setState(ApplicationState::Inactive);
      break;
  }
}

AnyCancellable ApplicationLifecycle::addObserver(Observer observer) {
  std::lock_guard lock(impl_->mutex);
  const auto id = impl_->nextObserverId++;
  impl_->observers.push_back({id, std::make_shared<Observer>(std::move(observer))});
  // Holds the state weakly, so a cancellable may outlive the lifecycle; cancelling then does
  // nothing.
  return AnyCancellable([weak = std::weak_ptr<Impl>(impl_), id] {
    const auto impl = weak.lock();
    if (!impl) return;
    std::lock_guard guard(impl->mutex);
    std::erase_if(impl->observers, [id](const Impl::ObserverEntry& entry) { return entry.id == id; });
  });
}

// Queues a waiter without looking at the state. A caller that just needs the app to be active has
// to check state() first, or it waits until the app has left Active and come back.
Task<void> ApplicationLifecycle::didBecomeActive() {
  // Named first: a capturing lambda must not be a temporary inside the co_await expression.
  UniqueFunction<void(Continuation<void>)> registerWaiter = [impl = impl_.get()](Continuation<void> waiter) {
    std::lock_guard lock(impl->mutex);
    impl->waiters.push_back(std::move(waiter));
  };
  co_await withContinuation<void>(std::move(registerWaiter));
}

void ApplicationLifecycle::reset() {
  // Declared outside the locked scope, so the dropped waiters are destroyed after the mutex is
  // released.
  std::vector<Continuation<void>> dropped;
  {
    std::lock_guard lock(impl_->mutex);
    // Written directly instead of through setState, so no observer is called and no notification
    // is posted.
    impl_->state = ApplicationState::Active;
    dropped.swap(impl_->waiters);
    impl_->observers.clear();
  }
}

}  // namespace platform::system
