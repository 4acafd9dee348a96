#pragma once
// A set of observers held weakly: registering an object twice keeps one entry, and an object
// that is destroyed drops out by itself, so observers never need to unregister.
//
// Membership is by identity (the object's shared ownership). Writes are exclusive, reads are
// shared. Callers notify the observers that `allObjects()` returns after the call, outside the
// table, so an observer may add or remove itself while being notified.
#include <Primitives/RWLock.h>

#include <iterator>
#include <memory>
#include <set>
#include <vector>

namespace orvik {

/// Any thread.
template <typename Element>
class WeakTable {
 public:
  WeakTable() = default;
  WeakTable(const WeakTable&) = delete;
  WeakTable& operator=(const WeakTable&) = delete;

  /// Inserts `object`; no effect when it is already present (or null).
  void add(const std::shared_ptr<Element>& object) {
    if (!object) return;
    detail::ExclusiveGuard guard(mutex_);
    pruneLocked();
    members_.insert(object);
  }

  /// Removes `object`; no effect when absent.
  void remove(const std::shared_ptr<Element>& object) {
    if (!object) return;
    detail::ExclusiveGuard guard(mutex_);
    members_.erase(std::weak_ptr<Element>(object));
    pruneLocked();
  }

  /// The members still alive, in no defined order.
  std::vector<std::shared_ptr<Element>> allObjects() const {
    std::vector<std::shared_ptr<Element>> alive;
    detail::SharedGuard guard(mutex_);
    alive.reserve(members_.size());
    for (const auto& member : members_) {
      if (auto object = member.lock()) alive.push_back(std::move(object));
    }
    return alive;
  }

 private:
  // Entries of destroyed objects are dropped on the next write; until then they are skipped.
  void pruneLocked() {
    std::erase_if(members_, [](const std::weak_ptr<Element>& m) { return m.expired(); });
  }

  mutable detail::SharedMutex mutex_;
  std::set<std::weak_ptr<Element>, std::owner_less<>> members_;
};

}  // namespace orvik
