#pragma once
// Facebook sign-in for the publishing kits, created by name ("FacebookSDKAdapter") and used as
// their `OrvikFacebookLoginDelegate` and `FacebookAppDelegate`, over the Facebook login SDK
// (Platform/Vendors). A login asks for "public_profile" and "email", answers the access token's
// text (or the cancellation) and logs the vendor session out again at once: the kits exchange the
// token with their own account service.
#include <FacebookInterface/FacebookLogin.h>
#include <Platform/Core/ClassRegistry.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Task.h>

#include <stdexcept>
#include <utility>

namespace orvik {

class FacebookSDKAdapter final : public platform::RegisteredClass,
                                 public OrvikFacebookLoginDelegate,
                                 public FacebookAppDelegate {
 public:
  static constexpr const char* kClassName = "FacebookSDKAdapter";

  /// A login that answered neither a token, a cancellation nor an error.
  class LoginError : public std::runtime_error {
   public:
    enum class Case { unknownError };
    explicit LoginError(Case c = Case::unknownError) : std::runtime_error("unknown error"), case_(c) {}
    Case errorCase() const { return case_; }

   private:
    Case case_;
  };

  struct LoginResult {
    std::shared_ptr<OrvikFacebookLoginToken> token;
    bool cancelled = false;
  };

  static void registerClass();

  FacebookSDKAdapter();
  ~FacebookSDKAdapter() override;

  bool applicationDidFinishLaunching(const std::map<std::string, std::string>& launchOptions) override;
  bool applicationOpenURL(const std::string& url, const std::map<std::string, std::string>& options) override;
  void setAdvertiserTrackingEnabled(bool enabled) override;

  /// The token (or the cancellation); throws the SDK's error, or LoginError.
  platform::Task<LoginResult> login(std::shared_ptr<platform::ui::ViewController> presenting);
  void loginFrom(std::shared_ptr<platform::ui::ViewController> presenting, Completion completion) override;

 private:
  platform::CoroutineScope logins_;
};

}  // namespace orvik
