#pragma once
// The services the host app lends to every server-driven screen, held by the `DynamicView`
// singleton: account operations, profile creation, third-party tokens, survey storage, assets by
// name, permissions, the installation id and the error log.
//
// Completion shapes: a success flag with a message; an error or none (none is success); an
// optional text; nothing. Every completion is called exactly once and may be called on any
// thread; the renderer moves to the main run loop before it touches views. Passwords passed to
// the login delegate are never logged by the renderer.
#include <DynamicView/DynamicViewError.h>
#include <Platform/Net/URL.h>
#include <Platform/UI/Graphics/Image.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

namespace orvik {

using SuccessMessageCompletion = std::function<void(bool success, const std::string& message)>;
using ErrorCompletion = std::function<void(DynamicViewErrorRef error)>;
using OptionalTextCompletion = std::function<void(const std::optional<std::string>& text)>;
using VoidCompletion = std::function<void()>;

/// Asked when a third-party sign-in meets an existing account; answers once with a boolean.
class LoginConflictResolver {
 public:
  virtual ~LoginConflictResolver() = default;
  virtual void solveLoginConflictWithCompletion(std::function<void(bool)> completion) = 0;
};

/// The host's account delegate.
class DynamicViewLoginDelegate {
 public:
  virtual ~DynamicViewLoginDelegate() = default;
  virtual void onRequestLoginWithUsername(const std::string& email, const std::string& password,
                                          SuccessMessageCompletion completion) = 0;
  virtual void onRequestRegisterWithUsername(const std::string& email, const std::string& password,
                                             SuccessMessageCompletion completion) = 0;
  virtual void onRequestAppleSignInWithIdentityToken(const std::string& token,
                                                     std::shared_ptr<LoginConflictResolver> conflictResolver,
                                                     ErrorCompletion completion) = 0;
  virtual void onRequestFBSignInWithIdentityToken(const std::string& token,
                                                  std::shared_ptr<LoginConflictResolver> conflictResolver,
                                                  ErrorCompletion completion) = 0;
  virtual void onRequestGoogleSignInWithIdentityToken(const std::string& token,
                                                      std::shared_ptr<LoginConflictResolver> conflictResolver,
                                                      ErrorCompletion completion) = 0;
  virtual void onRequestMagicLink(const platform::net::URL& destination, const std::string& email,
                                  ErrorCompletion completion) = 0;
  virtual void onSubmitConnectionCode(const std::string& code, ErrorCompletion completion) = 0;
  virtual void onRequestOneTimeCode(const std::string& email, ErrorCompletion completion) = 0;
  virtual void onSubmitOneTimeCode(const std::string& code, const std::string& email, ErrorCompletion completion) = 0;
  virtual void requestResetPasswordWithEmail(const std::string& email, ErrorCompletion completion) = 0;
  virtual void getAccessTokenWithCompletion(OptionalTextCompletion completion) = 0;
};

class DynamicViewProfileDelegate {
 public:
  virtual ~DynamicViewProfileDelegate() = default;
  /// Completes with a success flag and, on failure, a message shown to the user.
  virtual void onRequestCreateProfileWithDisplayName(const std::optional<std::string>& displayName,
                                                     SuccessMessageCompletion completion) = 0;
};

/// A third-party sign-in token; `value` is its text.
struct DynamicViewAccessToken {
  std::string value;
};

class DynamicViewFacebookTokenProvider {
 public:
  using Callback = std::function<void(const std::optional<DynamicViewAccessToken>& token, bool cancelled,
                                      DynamicViewErrorRef error)>;
  virtual ~DynamicViewFacebookTokenProvider() = default;
  virtual void logInFromViewController(platform::ui::ViewController* presenter, Callback callback) = 0;
};

class DynamicViewGoogleTokenProvider {
 public:
  using Callback = std::function<void(const std::optional<DynamicViewAccessToken>& token, DynamicViewErrorRef error)>;
  virtual ~DynamicViewGoogleTokenProvider() = default;
  virtual void logInFromViewController(platform::ui::ViewController* presenter, Callback callback) = 0;
};

/// Told when the answers of a survey change.
class SurveyAnswerObserver {
 public:
  virtual ~SurveyAnswerObserver() = default;
  virtual void onUserAnswersUpdated(const std::vector<std::string>& answers, const std::string& surveyId) = 0;
};

class DynamicViewSurveyRepository {
 public:
  virtual ~DynamicViewSurveyRepository() = default;
  /// The stored answer ids; empty when none.
  virtual std::vector<std::string> getSurveyAnswersForSurveyId(const std::string& surveyId) = 0;
  virtual void saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId) = 0;
  /// The repository holds observers weakly.
  virtual void addSurveyAnswerObserver(std::weak_ptr<SurveyAnswerObserver> observer) = 0;
};

class DynamicViewAssetsDelegate {
 public:
  virtual ~DynamicViewAssetsDelegate() = default;
  virtual std::optional<platform::ui::Image> getImageByName(const std::string& name) = 0;
  /// A file path for the video of that name, or none.
  virtual std::optional<std::filesystem::path> getVideoByName(const std::string& name) = 0;
};

class DynamicViewUserPermissionDelegate {
 public:
  virtual ~DynamicViewUserPermissionDelegate() = default;
  virtual bool isTrackingPermissionDetermined() = 0;
  virtual void requestTrackingPermissionOnCompletion(VoidCompletion completion) = 0;
  virtual void notificationDidGrantPermission() = 0;
};

class DynamicViewTrackingInfoDelegate {
 public:
  virtual ~DynamicViewTrackingInfoDelegate() = default;
  /// The installation id, or none when it is not known yet.
  virtual std::optional<std::string> getInstallationID() = 0;
};

class DynamicViewErrorLogDelegate {
 public:
  virtual ~DynamicViewErrorLogDelegate() = default;
  virtual void sendLog(const std::string& message, const std::string& tag) = 0;
  virtual void sendErrorWithDescription(const std::string& description) = 0;
};

// The names the publishing kit's adapter adopts them under.
using OrvikSubscriptionUIAssetsDelegate = DynamicViewAssetsDelegate;
using OrvikSubscriptionUIProfileDelegate = DynamicViewProfileDelegate;
using OrvikSubscriptionUISurveyRepository = DynamicViewSurveyRepository;
using OrvikSubscriptionUISurveyAnswerObserver = SurveyAnswerObserver;
using OrvikSubscriptionUIUserPermissionDelegate = DynamicViewUserPermissionDelegate;
using OrvikSubscriptionErrorLogDelegate = DynamicViewErrorLogDelegate;

}  // namespace orvik
