#pragma once
// Google sign-in for the publishing SDK, created by name ("OrvikGoogleLoginHelper") and used as
// its `OrvikOAuthDelegate` and `OrvikGoogleLoginDelegate`, over the Google sign-in SDK
// (Platform/Vendors). A login configures the SDK with the app's OAuth client id, signs in,
// refreshes the user's tokens, signs out again and answers the ID token's text: the SDK exchanges
// it with its own account service.
#include <OrvikPublishingSDK/GoogleLogin.h>
#include <Platform/Core/ClassRegistry.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace orvik {

class OrvikGoogleLoginHelper final : public platform::RegisteredClass,
                                     public OrvikOAuthDelegate,
                                     public OrvikGoogleLoginDelegate {
 public:
  static constexpr const char* kClassName = "OrvikGoogleLoginHelper";

  /// A step that answered neither a result nor an error, or a user without an ID token.
  class OrvikGoogleLoginError : public std::runtime_error {
   public:
    enum class Case { unwknownError };
    explicit OrvikGoogleLoginError(Case c = Case::unwknownError) : std::runtime_error("unknown error"), case_(c) {}
    Case errorCase() const { return case_; }

   private:
    Case case_;
  };

  static void registerClass();

  /// The client id comes from the publishing data bundle.
  OrvikGoogleLoginHelper();
  /// With another source of the client id (tests).
  explicit OrvikGoogleLoginHelper(std::function<std::string()> clientID);
  ~OrvikGoogleLoginHelper() override;

  /// Starts restoring the previous sign-in (its outcome ignored) and answers true at once.
  bool onApplicationDidFinishLaunching(const std::map<std::string, std::string>& launchOptions) override;
  bool onApplicationOpenURL(const std::string& url, const std::map<std::string, std::string>& options) override;

  /// The ID token; throws the SDK's error or OrvikGoogleLoginError.
  platform::Task<std::shared_ptr<OrvikGoogleLoginToken>> login(
      std::shared_ptr<platform::ui::ViewController> presenting);
  void loginFrom(std::shared_ptr<platform::ui::ViewController> presenting, Completion completion) override;

 private:
  std::function<std::string()> clientID_;
  platform::CoroutineScope tasks_;
};

}  // namespace orvik
