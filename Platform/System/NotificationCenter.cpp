/*
 * Keeps a list of observers, each with an id, a name and a delivery kind, and matches posted
 * notices against it by name. A post first serves the posting-thread and queued observers, then
 * the main-loop ones, directly when already on the main loop and otherwise through a posted task.
 * The state sits in a shared Impl that cancellables, publishers and pending tasks hold weakly, so
 * they do nothing once the centre is gone. Observers are called outside the mutex, after a fresh
 * check that their entry still exists.
 */
#include <Platform/System/NotificationCenter.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Core/UniqueFunction.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::system {

namespace {

/// Where an observer is told.
enum class CenterDelivery { mainLoop, queue, postingThread };

// The queue is set exactly when the delivery is CenterDelivery::queue; deliver() relies on this
// when it dereferences the queue unchecked.
struct CenterEntry {
  std::uint64_t id;
  std::string name;
  CenterDelivery delivery = CenterDelivery::mainLoop;
  std::optional<Executor> queue;
  // Shared so that a notice being told keeps its observer alive while it runs, even when the
  // observer removes itself from inside the call.
  std::shared_ptr<NotificationCenter::Observer> observer;
};

}  // namespace

struct NotificationCenter::Impl {
  std::mutex mutex;
  std::vector<CenterEntry> entries;
  // Ids are not reused, so an old cancellable cannot remove a newer entry.
  std::uint64_t nextId = 1;

  // Takes the mutex itself, so it must not be called with the mutex held: std::mutex does not
  // recurse.
  bool isLive(std::uint64_t id) {
    std::lock_guard lock(mutex);
    for (const auto& entry : entries)
      if (entry.id == id) return true;
    return false;
  }

  // The self argument points to this same object and lets the cancellable hold it weakly. Removal
  // goes by id, so a repeated one finds nothing to erase.
  AnyCancellable add(const std::shared_ptr<Impl>& self, std::string name, CenterDelivery delivery,
                     std::optional<Executor> queue, Observer observer) {
    std::uint64_t id = 0;
    {
      std::lock_guard lock(mutex);
      id = nextId++;
      entries.push_back(
          {id, std::move(name), delivery, std::move(queue), std::make_shared<Observer>(std::move(observer))});
    }
    return AnyCancellable([weak = std::weak_ptr<Impl>(self), id] {
      const auto impl = weak.lock();
      if (!impl) return;
      std::lock_guard lock(impl->mutex);
      std::erase_if(impl->entries, [id](const CenterEntry& entry) { return entry.id == id; });
    });
  }

  /// Tells the observers of `delivery` (main loop or posting thread) on this thread; hands the
  /// queued ones their notice.
  void deliver(const Notification& notification, CenterDelivery delivery, const std::shared_ptr<Impl>& self) {
    // Collected under the lock but called after it is released, so an observer may add, remove or
    // post from inside its call. One added meanwhile is not part of this pass.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Observer>>> targets;
    {
      std::lock_guard lock(mutex);
      for (const auto& entry : entries) {
        if (entry.name != notification.name) continue;
        // Queued entries go out in the posting-thread pass and are skipped in the main-loop pass,
        // so one post hands them the notice once.
        if (entry.delivery == CenterDelivery::queue && delivery == CenterDelivery::postingThread) {
          platform::post(*entry.queue,
                         [weak = std::weak_ptr<Impl>(self), id = entry.id, observer = entry.observer, notification] {
                           // Checked again on the queue, because the observer may be removed
                           // between the post and its turn.
                           if (const auto impl = weak.lock(); impl && impl->isLive(id)) (*observer)(notification);
                         });
        } else if (entry.delivery == delivery) {
          targets.emplace_back(entry.id, entry.observer);
        }
      }
    }
    for (const auto& [id, observer] : targets) {
      // An earlier observer of this very notice may have removed a later one.
      if (isLive(id)) (*observer)(notification);
    }
  }
};

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

AnyCancellable NotificationCenter::addObserver(std::string name, Observer observer) {
  return addEntry(std::move(name), static_cast<int>(CenterDelivery::mainLoop), std::nullopt, std::move(observer));
}

AnyCancellable NotificationCenter::addObserver(std::string name, std::optional<Executor> queue, Observer observer) {
  const auto delivery = queue ? CenterDelivery::queue : CenterDelivery::postingThread;
  return addEntry(std::move(name), static_cast<int>(delivery), std::move(queue), std::move(observer));
}

// The delivery kind travels as an int because CenterDelivery is local to this source file and the
// header cannot name it.
AnyCancellable NotificationCenter::addEntry(std::string name, int delivery, std::optional<Executor> queue,
                                            Observer observer) {
  return impl_->add(impl_, std::move(name), static_cast<CenterDelivery>(delivery), std::move(queue),
                    std::move(observer));
}

Publisher<Notification> NotificationCenter::publisher(std::string name) const {
  // The entry is added when this closure runs with a sink, not when publisher() is called. The
  // name is copied for each subscription, since the closure may run more than once.
  return Publisher<Notification>([weak = std::weak_ptr<Impl>(impl_), name](Publisher<Notification>::Sink sink) {
    const auto impl = weak.lock();
    if (!impl) return AnyCancellable();
    return impl->add(impl, name, CenterDelivery::mainLoop, std::nullopt, std::move(sink));
  });
}

void NotificationCenter::post(Notification notification) {
  // Runs on the caller's thread in either case, so posting-thread observers have finished with the
  // notice before main-loop ones hear of it, whatever order they were added in.
  impl_->deliver(notification, CenterDelivery::postingThread, impl_);
  if (RunLoop::main().isCurrent()) {
    impl_->deliver(notification, CenterDelivery::mainLoop, impl_);
    return;
  }
  RunLoop::main().post([weak = std::weak_ptr<Impl>(impl_), notification = std::move(notification)] {
    if (const auto impl = weak.lock()) impl->deliver(notification, CenterDelivery::mainLoop, impl);
  });
}

Task<Notification> NotificationCenter::notification(std::string name) {
  // The slot outlives the observer: a notice and the end of the wait may race.
  auto slot = std::make_shared<std::optional<Continuation<Notification>>>();
  auto subscription = std::make_shared<AnyCancellable>();
  auto mutex = std::make_shared<std::mutex>();
  // The references captured here point into the coroutine frame, which keeps the locals and the
  // name while the wait is suspended.
  UniqueFunction<void(Continuation<Notification>)> body = [&](Continuation<Notification> continuation) {
    {
      // The continuation has to be in the slot before the observer is added, or a notice posted in
      // between would find nothing to resume and be lost.
      std::lock_guard lock(*mutex);
      slot->emplace(std::move(continuation));
    }
    *subscription = addObserver(std::move(name), std::nullopt, [slot, mutex](const Notification& notice) {
      std::optional<Continuation<Notification>> waiting;
      {
        std::lock_guard lock(*mutex);
        // The swap empties the slot under the mutex, so of two notices arriving close together
        // only the first resumes the continuation.
        waiting.swap(*slot);
      }
      if (waiting) waiting->resume(notice);
    });
  };
  Notification notice = co_await withContinuation<Notification>(std::move(body));
  // When the wait throws instead, this line is skipped and the subscription ends with its
  // destructor as the frame unwinds.
  subscription->cancel();
  co_return notice;
}

}  // namespace platform::system
