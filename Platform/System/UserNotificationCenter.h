#pragma once
// Local notifications: the user's permission, one-shot requests that fire after a time
// interval, their picture attachments, and the delegate told when the user answers one.
//
// - Permission: there is no system prompt here, so the answer is scripted (denied unless set:
//   with no prompt to show, nothing is allowed that the user did not allow). A determined status
//   is answered at once without asking again.
// - Requests: a request replaces a pending one of the same identifier. Pending requests are
//   kept in one file of the centre's folder, written atomically at every change, and read back
//   when a centre is made on the same folder, so they survive the process; an unreadable file
//   starts with none. Each fires on the shared clock (tests step a virtual clock) and moves to the
//   delivered list.
// - Attachments: made from a regular file (never through a symbolic link) and copied into the
//   centre's own folder when the request is added, so the caller may replace or delete its file
//   afterwards. A copy that fails makes the add fail.
// - Answers: `respond` stands in for the user tapping a notification: the delegate's response
//   callback runs on the main loop with a completion handler.
//
// Lives on the main run loop (completions and the delegate are called there).
#include <Platform/Core/Clock.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::system {

class UserNotificationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class NotificationAuthorizationStatus { NotDetermined, Denied, Authorized };

/// What a permission request asks to use (the phone's option bits).
enum class NotificationAuthorizationOptions : unsigned { None = 0, Badge = 1u << 0, Sound = 1u << 1, Alert = 1u << 2 };
constexpr NotificationAuthorizationOptions operator|(NotificationAuthorizationOptions a,
                                                     NotificationAuthorizationOptions b) {
  return static_cast<NotificationAuthorizationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

/// How the stand-in permission prompt answers.
struct NotificationAuthorizationScript {
  bool granted = false;
  /// How long the prompt stays up before the completion runs.
  Nanoseconds delay{0};
  /// A failing request: the completion gets this error text (and granted false); nothing is recorded.
  std::optional<std::string> error{};
};

struct NotificationAttachment {
  std::string identifier;
  /// The file shown; after `add`, the centre's own copy.
  std::filesystem::path file;

  /// An attachment of the regular file at `file`. Throws UserNotificationError when it is
  /// missing, not a regular file, a symbolic link, or larger than the attachment limit.
  static NotificationAttachment make(std::string identifier, const std::filesystem::path& file);
};

/// Attachment files above this size are refused.
inline constexpr std::size_t kMaxNotificationAttachmentBytes = 10 * 1024 * 1024;

struct NotificationContent {
  std::string title;
  std::string subtitle;
  std::string body;
  /// The platform's default notification sound.
  bool playsDefaultSound = false;
  std::vector<NotificationAttachment> attachments;
};

/// Fires once, `seconds` after the request is added. Only one-shot triggers exist here.
struct TimeIntervalTrigger {
  double seconds = 0;
};

struct NotificationRequest {
  std::string identifier;
  NotificationContent content;
  TimeIntervalTrigger trigger;
};

struct PendingNotification {
  NotificationRequest request;
  WallTime fireDate;
};

struct DeliveredNotification {
  NotificationRequest request;
  WallTime date;
};

inline constexpr const char* kDefaultNotificationActionIdentifier = "default";

struct NotificationResponse {
  DeliveredNotification notification;
  std::string actionIdentifier = kDefaultNotificationActionIdentifier;
};

class UserNotificationCenter;

class UserNotificationCenterDelegate {
 public:
  virtual ~UserNotificationCenterDelegate() = default;
  /// The user answered a notification. `completionHandler` must be called once the answer is
  /// handled.
  virtual void didReceiveResponse(UserNotificationCenter& center, const NotificationResponse& response,
                                  std::function<void()> completionHandler) = 0;
};

class UserNotificationCenter {
 public:
  /// A centre keeping its files in `folder` (created when missing); pending requests found there
  /// are armed again, and any whose time has passed fire at once.
  explicit UserNotificationCenter(std::filesystem::path folder);
  ~UserNotificationCenter();
  UserNotificationCenter(const UserNotificationCenter&) = delete;
  UserNotificationCenter& operator=(const UserNotificationCenter&) = delete;

  /// The app's centre, in the container's Library/UserNotifications, made on first use.
  static UserNotificationCenter& current();
  /// Replaces the app's centre (tests); nullptr makes a fresh one on next use.
  static void setCurrent(std::shared_ptr<UserNotificationCenter> center);

  void requestAuthorization(std::function<void(bool granted)> completion);
  /// The same with the options asked for (recorded) and the error of a failing request.
  void requestAuthorization(NotificationAuthorizationOptions options,
                            std::function<void(bool granted, std::optional<std::string> error)> completion);
  /// The options of the last request (None before any).
  NotificationAuthorizationOptions lastRequestedOptions() const;
  NotificationAuthorizationStatus authorizationStatus() const;
  void setAuthorizationScript(NotificationAuthorizationScript script);
  /// Not determined again (the user reset the permission).
  void resetAuthorization();

  /// Adds (or replaces) a request; `completion`, when given, gets the error text or nothing.
  void add(NotificationRequest request, std::function<void(std::optional<std::string> error)> completion = {});
  std::vector<PendingNotification> pendingNotificationRequests() const;
  void removeAllPendingNotificationRequests();
  std::vector<DeliveredNotification> deliveredNotifications() const;

  /// Kept weakly: the centre never keeps its delegate alive.
  void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate);

  /// Test hook: the user taps the delivered (else pending) notification `identifier`. The
  /// delegate is told on the main loop; false when there is no such notification.
  bool respond(const std::string& identifier, std::string actionIdentifier = kDefaultNotificationActionIdentifier);
  /// How many completion handlers the delegate has called.
  std::size_t completedResponseCount() const;

  const std::filesystem::path& folder() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::system
