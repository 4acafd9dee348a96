#pragma once
// The process's notice board: code posts a named notice, observers registered for that name are
// told on the main run loop (or on a queue of their choice, or on the posting thread). Names are plain strings ("keyboard will show", a store's own
// "did change" notice …); user info is a small map of texts.
//
// A post made on the main loop tells the observers before it returns, in the order they were
// added; a post from another thread is handed to the main loop and told there. An observer
// removed (its cancellable cancelled or destroyed) is never told again, even of a post already
// on its way.
//
// Any thread.
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::system {

/// Posted by the on-screen keyboard as it starts to come up and to go away.
inline constexpr std::string_view kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr std::string_view kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
/// Posted by the application when the system warns that memory runs low: caches empty themselves.
inline constexpr std::string_view kDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

struct Notification {
  std::string name;
  std::map<std::string, std::string> userInfo;
};

class NotificationCenter {
 public:
  using Observer = std::function<void(const Notification&)>;

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  /// The process's default centre.
  static NotificationCenter& defaultCenter();

  /// Tells `observer` of every later notice named `name`, on the main run loop.
  [[nodiscard]] AnyCancellable addObserver(std::string name, Observer observer);
  /// The same, told on `queue` (posted there), or with no queue synchronously on the posting
  /// thread, before post() returns.
  [[nodiscard]] AnyCancellable addObserver(std::string name, std::optional<Executor> queue, Observer observer);
  /// Completes with the next notice named `name` posted after the call (on the caller's
  /// executor). Cancelling the waiting task ends the wait with a cancellation error.
  Task<Notification> notification(std::string name);
  /// The notices named `name` posted after each subscription, told on the main run loop, as a
  /// publisher for views and stores that sink them. A subscription made after the centre has gone
  /// receives nothing.
  Publisher<Notification> publisher(std::string name) const;

  void post(Notification notification);
  void post(std::string name) { post(Notification{std::move(name), {}}); }

 private:
  AnyCancellable addEntry(std::string name, int delivery, std::optional<Executor> queue, Observer observer);

  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::system
