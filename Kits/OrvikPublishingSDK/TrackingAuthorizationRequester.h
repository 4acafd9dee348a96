#pragma once
// The publishing runtime's request for tracking consent: asks the tracking kit's permission, waits
// for the answer and tells every registered observer. Observers are held weakly, so an observer
// that goes away needs no unregistering.
#include <Platform/Core/Task.h>
#include <Primitives/WeakTable.h>

#include <memory>

namespace orvik {

class TrackingPermission;

/// Told once per finished request, on the thread the request resumed on.
class OrvikAttObserver {
 public:
  virtual ~OrvikAttObserver() = default;
  virtual void attRequestTrackingAuthorizationCompleted(bool authorized) = 0;
};

/// Any thread.
class TrackingAuthorizationRequester {
 public:
  explicit TrackingAuthorizationRequester(std::shared_ptr<const TrackingPermission> permission);

  void addAttObserver(const std::shared_ptr<OrvikAttObserver>& observer) { observers_.add(observer); }
  void removeAttObserver(const std::shared_ptr<OrvikAttObserver>& observer) { observers_.remove(observer); }

  const TrackingPermission& permission() const { return *permission_; }

  /// Asks for consent (the permission decides whether the system prompt shows), then tells the
  /// observers whether tracking is authorized and returns that.
  platform::Task<bool> requestTrackingAuthorization();

 private:
  std::shared_ptr<const TrackingPermission> permission_;
  WeakTable<OrvikAttObserver> observers_;
};

}  // namespace orvik
