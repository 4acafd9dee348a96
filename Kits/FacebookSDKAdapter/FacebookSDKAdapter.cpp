#include <FacebookSDKAdapter/FacebookSDKAdapter.h>

#include <Platform/Core/Executor.h>
#include <Platform/Vendors/FacebookLogin.h>

namespace orvik {
namespace {

namespace vendors = platform::vendors;

class OrvikFacebookLoginTokenImpl final : public OrvikFacebookLoginToken {
 public:
  explicit OrvikFacebookLoginTokenImpl(std::string value) : value_(std::move(value)) {}
  std::string value() const override { return value_; }

 private:
  std::string value_;
};

struct LoginOutcome {
  std::optional<vendors::LoginManagerLoginResult> result;
  std::exception_ptr error;
};

std::optional<std::string> entry(const std::map<std::string, std::string>& options, const char* key) {
  const auto found = options.find(key);
  return found == options.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

void FacebookSDKAdapter::registerClass() {
  platform::ClassRegistry::shared().registerClass(kClassName, [] { return std::make_shared<FacebookSDKAdapter>(); });
}

FacebookSDKAdapter::FacebookSDKAdapter() : logins_(platform::ioPool()) {}

FacebookSDKAdapter::~FacebookSDKAdapter() { logins_.cancelAndJoin(); }

bool FacebookSDKAdapter::applicationDidFinishLaunching(const std::map<std::string, std::string>& launchOptions) {
  return vendors::FacebookApplicationDelegate::shared().application(launchOptions);
}

bool FacebookSDKAdapter::applicationOpenURL(const std::string& url, const std::map<std::string, std::string>& options) {
  return vendors::FacebookApplicationDelegate::shared().application(
      url, entry(options, "UIApplicationOpenURLOptionsSourceApplicationKey"),
      entry(options, "UIApplicationOpenURLOptionsAnnotationKey"));
}

void FacebookSDKAdapter::setAdvertiserTrackingEnabled(bool enabled) {
  vendors::FacebookSettings::shared().setAdvertiserTrackingEnabled(enabled);
}

platform::Task<FacebookSDKAdapter::LoginResult> FacebookSDKAdapter::login(
    std::shared_ptr<platform::ui::ViewController> presenting) {
  auto manager = std::make_shared<vendors::LoginManager>();
  // Named before the await: a temporary bound inside a co_await expression is not safe here.
  auto askManager = [manager, presenting](platform::Continuation<LoginOutcome> done) {
    manager->logIn({"public_profile", "email"}, presenting,
                   [done](const vendors::LoginManagerLoginResult* result, std::exception_ptr error) {
                     done.resume(LoginOutcome{result ? std::optional(*result) : std::nullopt, std::move(error)});
                   });
  };
  LoginOutcome outcome = co_await platform::withContinuation<LoginOutcome>(std::move(askManager));
  // Whatever the answer, the vendor session ends here: only the token leaves this adapter.
  manager->logOut();
  if (outcome.result) {
    if (outcome.result->isCancelled) co_return LoginResult{nullptr, true};
    if (outcome.result->token)
      co_return LoginResult{std::make_shared<OrvikFacebookLoginTokenImpl>(outcome.result->token->tokenString), false};
    throw LoginError();
  }
  if (outcome.error) std::rethrow_exception(outcome.error);
  throw LoginError();
}

void FacebookSDKAdapter::loginFrom(std::shared_ptr<platform::ui::ViewController> presenting, Completion completion) {
  logins_.launch([](FacebookSDKAdapter* self, std::shared_ptr<platform::ui::ViewController> from,
                    Completion done) -> platform::Task<void> {
    LoginResult result;
    std::exception_ptr error;
    try {
      result = co_await self->login(std::move(from));
    } catch (...) {
      error = std::current_exception();
    }
    if (done) done(error ? nullptr : result.token, error ? false : result.cancelled, error);
  }(this, std::move(presenting), std::move(completion)));
}

}  // namespace orvik
