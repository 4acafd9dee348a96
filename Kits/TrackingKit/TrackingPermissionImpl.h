#pragma once
// Tracking consent over the platform's tracking authorization, with the search-ads attribution
// token posted once per installation.
//
// A request, on the main run loop: waits for the app to be active when it is inactive; when the
// status is already determined it shows no prompt (and on the first launch reports a refusal with
// "att_tracking_authorization_restricted"); otherwise it reports "att_tracking_authorization_requested",
// shows the prompt, checks the platform's answer against the status it records afterwards (the
// platform may record late or differently: the check waits up to 15 s in 0.5 s steps) and reports
// "att_tracking_authorization_completed" with what the check found, then publishes the new status.
// After every request an attempt runs in the background to post the attribution token, until one
// post has been answered 2xx ("OrvikAttributionTokenSent"). A failed attempt is logged (never
// with the token) and leaves the flag unset, so the next request tries again.
//
// A value: copies share the status subject, the stores and the delegates, and the token attempts:
// when the last copy goes, an attempt still running is cancelled and waited for.
#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>
#include <TrackingKit/TrackingKitEventDelegate.h>
#include <TrackingKit/TrackingKitSettings.h>
#include <TrackingKit/TrackingPermission.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {
class UserDefaults;
}

namespace orvik {

/// What the check after a prompt found.
enum class AttBugCheckResult { none, retry, resolved, unresolved };

/// Any thread: requests hop onto the main run loop; the token attempt runs on the I/O pool.
class TrackingPermissionImpl final : public TrackingPermission {
 public:
  static constexpr std::string_view kAttributionTokenSentKey = "OrvikAttributionTokenSent";
  static constexpr platform::Nanoseconds kTimeout = std::chrono::seconds(60);

  /// The attribution-token service answered with a status outside 200...299.
  class TrackingPermissionError : public std::runtime_error {
   public:
    enum class Case { attributionTokenSendingError };
    explicit TrackingPermissionError(int statusCode);
    Case kind() const { return Case::attributionTokenSendingError; }
    int statusCode() const { return statusCode_; }

   private:
    int statusCode_;
  };

  TrackingPermissionImpl(std::string appId, std::string installationId, bool isFirstLaunch,
                         std::shared_ptr<TrackingKitEventDelegate> eventSender,
                         std::shared_ptr<platform::UserDefaults> userDefaults,
                         std::shared_ptr<AsyncSubject<TrackingPermissionStatus>> statusSubject,
                         TrackingKitSettings settings = {});

  bool isDetermined() const override;
  bool isAuthorized() const override;
  std::string authorizationStatusName() const override;
  StatusStream statusStream() const override;
  platform::Task<bool> requestAuthorization() const override;

  /// The extra entries the completed event carries for `result`.
  static std::map<std::string, bool> extras(AttBugCheckResult result);

  const std::string& appId() const { return appId_; }
  const std::string& installationId() const { return installationId_; }
  bool isFirstLaunch() const { return isFirstLaunch_; }
  const std::shared_ptr<TrackingKitEventDelegate>& eventSender() const { return eventSender_; }
  const std::shared_ptr<platform::UserDefaults>& userDefaults() const { return userDefaults_; }
  const std::shared_ptr<AsyncSubject<TrackingPermissionStatus>>& statusSubject() const { return statusSubject_; }
  const TrackingKitSettings& settings() const { return settings_; }

 private:
  // A copy that does not own the token attempts: what the class's own tasks hold, so that the
  // last copy its users hold going ends them.
  TrackingPermissionImpl unowned() const;

  std::string appId_;
  std::string installationId_;
  bool isFirstLaunch_;
  std::shared_ptr<TrackingKitEventDelegate> eventSender_;
  std::shared_ptr<platform::UserDefaults> userDefaults_;
  std::shared_ptr<AsyncSubject<TrackingPermissionStatus>> statusSubject_;
  TrackingKitSettings settings_;
  std::shared_ptr<platform::CoroutineScope> tokenAttempts_;  // on the I/O pool
};

}  // namespace orvik
