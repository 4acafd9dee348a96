#pragma once
// The one object through which server-driven screens reach the SDK's services: the installation
// id, packaged images and videos, account operations, the error log, tracking and notification
// permission, profile creation and survey answers. It answers every host protocol of the
// renderer by translating to the account manager, the survey store and the runtime's services
// (passed in as `Dependencies`).
//
// Any thread. Synchronous operations run on the caller's thread; each asynchronous one runs as a
// task on the I/O pool and completes exactly once from there. Tokens, codes, passwords and
// e-mails go only to the services and the renderer's completions: nothing here logs them.
//
// The adapter owns those tasks: `shutdown` (the runtime's quit) and its destruction cancel the
// ones under way and wait until each has called its completion (with a failure); one asked for
// afterwards is cancelled at its first wait.
#include <OrvikPublishingSDK/AccountManager.h>
#include <OrvikPublishingSDK/SurveyRepository.h>

#include <DynamicView/DynamicViewHostDelegates.h>
#include <Primitives/RWLock.h>
#include <Primitives/WeakTable.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Task.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvik {

class OrvikErrorLogReporter;

/// The host's profile creation, set through the facade.
class OrvikProfileDelegate {
 public:
  virtual ~OrvikProfileDelegate() = default;
  virtual void onRequestCreateProfileWithDisplayName(
      const std::optional<std::string>& displayName,
      std::function<void(bool success, std::string message)> completion) = 0;
};

class DynamicScreenDependencyAdapter final : public DynamicViewTrackingInfoDelegate,
                                             public DynamicViewAssetsDelegate,
                                             public DynamicViewLoginDelegate,
                                             public DynamicViewErrorLogDelegate,
                                             public DynamicViewUserPermissionDelegate,
                                             public DynamicViewProfileDelegate,
                                             public DynamicViewSurveyRepository,
                                             public OrvikSurveyAnswerObserver,
                                             public std::enable_shared_from_this<DynamicScreenDependencyAdapter> {
 public:
  static constexpr std::string_view kNoProfileDelegateMessage =
      "An unexpected error occured, please contact the support.";
  /// Larger packaged images are not read.
  static constexpr std::size_t kMaxImageBytes = 16 * 1024 * 1024;

  /// What the adapter needs of the SDK's runtime.
  struct Dependencies {
    std::shared_ptr<AccountManager> accountManager{};
    std::shared_ptr<SurveyRepository> surveyRepository{};
    std::shared_ptr<OrvikErrorLogReporter> logReporter{};
    /// The installation id of the SDK's core values.
    std::function<std::string()> installationId{};
    /// Whether the tracking authorization is anything but not determined.
    std::function<bool()> isTrackingPermissionDetermined{};
    /// The runtime's tracking request: ends after its observers were told.
    std::function<platform::Task<void>()> requestTracking{};
    /// The runtime's fan-out to its notification-permission observers.
    std::function<void()> notifyNotificationPermissionGranted{};
    /// The publishing data bundle's folder: packaged images and videos.
    std::filesystem::path dataBundleFolder{};
  };

  explicit DynamicScreenDependencyAdapter(Dependencies dependencies);
  ~DynamicScreenDependencyAdapter() override;
  DynamicScreenDependencyAdapter(const DynamicScreenDependencyAdapter&) = delete;
  DynamicScreenDependencyAdapter& operator=(const DynamicScreenDependencyAdapter&) = delete;

  /// Cancels the asynchronous operations under way and waits until each has completed; later
  /// ones are cancelled at their first wait. A second call does nothing more.
  void shutdown();

  /// The facade's setter; none removes the delegate.
  void setProfileDelegate(std::shared_ptr<OrvikProfileDelegate> delegate) {
    profileDelegate_.write(std::move(delegate));
  }

  // DynamicViewTrackingInfoDelegate
  std::optional<std::string> getInstallationID() override;
  // DynamicViewAssetsDelegate: names that are empty, hold "/", ".." or a control character find
  // nothing.
  std::optional<platform::ui::Image> getImageByName(const std::string& name) override;
  std::optional<std::filesystem::path> getVideoByName(const std::string& name) override;
  // DynamicViewLoginDelegate
  void onRequestLoginWithUsername(const std::string& email, const std::string& password,
                                  SuccessMessageCompletion completion) override;
  void onRequestRegisterWithUsername(const std::string& email, const std::string& password,
                                     SuccessMessageCompletion completion) override;
  void onRequestAppleSignInWithIdentityToken(const std::string& token,
                                             std::shared_ptr<LoginConflictResolver> conflictResolver,
                                             ErrorCompletion completion) override;
  void onRequestFBSignInWithIdentityToken(const std::string& token,
                                          std::shared_ptr<LoginConflictResolver> conflictResolver,
                                          ErrorCompletion completion) override;
  void onRequestGoogleSignInWithIdentityToken(const std::string& token,
                                              std::shared_ptr<LoginConflictResolver> conflictResolver,
                                              ErrorCompletion completion) override;
  void onRequestMagicLink(const platform::net::URL& destination, const std::string& email,
                          ErrorCompletion completion) override;
  void onSubmitConnectionCode(const std::string& code, ErrorCompletion completion) override;
  void onRequestOneTimeCode(const std::string& email, ErrorCompletion completion) override;
  void onSubmitOneTimeCode(const std::string& code, const std::string& email, ErrorCompletion completion) override;
  void requestResetPasswordWithEmail(const std::string& email, ErrorCompletion completion) override;
  void getAccessTokenWithCompletion(OptionalTextCompletion completion) override;
  // DynamicViewErrorLogDelegate
  void sendLog(const std::string& message, const std::string& tag) override;
  void sendErrorWithDescription(const std::string& description) override;
  // DynamicViewUserPermissionDelegate
  bool isTrackingPermissionDetermined() override;
  void requestTrackingPermissionOnCompletion(VoidCompletion completion) override;
  void notificationDidGrantPermission() override;
  // DynamicViewProfileDelegate
  void onRequestCreateProfileWithDisplayName(const std::optional<std::string>& displayName,
                                             SuccessMessageCompletion completion) override;
  // DynamicViewSurveyRepository
  std::vector<std::string> getSurveyAnswersForSurveyId(const std::string& surveyId) override;
  void saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId) override;
  void addSurveyAnswerObserver(std::weak_ptr<SurveyAnswerObserver> observer) override;
  // OrvikSurveyAnswerObserver
  void onSurveyAnswerUpdated(const OrvikSurvey& survey) override;

  /// Whether a packaged resource name stays inside the bundle's folder.
  static bool isSafeResourceName(std::string_view name);

 private:
  void providerSignIn(OrvikAuthenticationProvider provider, const std::string& token,
                      std::shared_ptr<LoginConflictResolver> resolver, ErrorCompletion completion);

  void start(platform::Task<void> operation);

  Dependencies dependencies_;
  RWLock<std::shared_ptr<OrvikProfileDelegate>> profileDelegate_{nullptr};
  WeakTable<SurveyAnswerObserver> surveyObservers_;
  platform::CoroutineScope operations_{platform::ioPool()};  // the asynchronous operations under way
};

}  // namespace orvik
