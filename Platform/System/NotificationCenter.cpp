#include <Platform/System/NotificationCenter.h>

#include <Platform/Core/RunLoop.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::system {

namespace {

struct CenterEntry {
  std::uint64_t id;
  std::string name;
  // Shared so that a notice being told keeps its observer alive while it runs, even when the
  // observer removes itself from inside the call.
  std::shared_ptr<NotificationCenter::Observer> observer;
};

}  // namespace

struct NotificationCenter::Impl {
  std::mutex mutex;
  std::vector<CenterEntry> entries;
  std::uint64_t nextId = 1;

  bool isLive(std::uint64_t id) {
    std::lock_guard lock(mutex);
    for (const auto& entry : entries)
      if (entry.id == id) return true;
    return false;
  }

  void deliver(const Notification& notification) {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Observer>>> targets;
    {
      std::lock_guard lock(mutex);
      for (const auto& entry : entries)
        if (entry.name == notification.name) targets.emplace_back(entry.id, entry.observer);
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
  std::uint64_t id = 0;
  {
    std::lock_guard lock(impl_->mutex);
    id = impl_->nextId++;
    impl_->entries.push_back({id, std::move(name), std::make_shared<Observer>(std::move(observer))});
  }
  return AnyCancellable([weak = std::weak_ptr<Impl>(impl_), id] {
    const auto impl = weak.lock();
    if (!impl) return;
    std::lock_guard lock(impl->mutex);
    std::erase_if(impl->entries, [id](const CenterEntry& entry) { return entry.id == id; });
  });
}

void NotificationCenter::post(Notification notification) {
  if (RunLoop::main().isCurrent()) {
    impl_->deliver(notification);
    return;
  }
  RunLoop::main().post([weak = std::weak_ptr<Impl>(impl_), notification = std::move(notification)] {
    if (const auto impl = weak.lock()) impl->deliver(notification);
  });
}

}  // namespace platform::system
