#include <OrvikPublishingSDK/Orvik.h>

#include <OrvikPublishingSDK/ABTestFacade.h>
#include <OrvikPublishingSDK/DynamicScreenDependencyAdapter.h>
#include <OrvikPublishingSDK/DynamicScreenPresentation.h>
#include <OrvikPublishingSDK/FacadeLog.h>
#include <OrvikPublishingSDK/GoogleLogin.h>
#include <OrvikPublishingSDK/PublishingDataBundle.h>
#include <OrvikPublishingSDK/RemoteImageLoaderAdapter.h>

#include <AnalyticsKit/EventSender.h>
#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <DynamicView/DynamicView.h>
#include <FacebookInterface/FacebookLogin.h>
#include <Logger/EventPayloadInjectorForwarder.h>
#include <Logger/UserReportDataProvider.h>
#include <Logger/UserReportGenerator.h>
#include <OrvikCore/OrvikCore.h>
#include <TrackingKit/TrackingKit.h>
#include <TrackingKit/TrackingPermission.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Fatal.h>
#include <Platform/UI/Views/ViewController.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace orvik {

namespace {

void serviceLog(logger::LogLevel level, std::string_view message, std::string_view function, int line) {
  facadeLog(level, kFacadeCategory, message, function, line);
}

std::shared_ptr<platform::ui::ViewController> strongController(platform::ui::ViewController* presenter) {
  return presenter ? presenter->shared_from_this() : nullptr;
}

/// The app's Facebook login as the renderer's token provider.
class FacebookLoginDelegateAdapter final : public DynamicViewFacebookTokenProvider {
 public:
  explicit FacebookLoginDelegateAdapter(std::shared_ptr<OrvikFacebookLoginDelegate> delegate)
      : facebookDelegate_(std::move(delegate)) {}
  void logInFromViewController(platform::ui::ViewController* presenter, Callback callback) override {
    auto controller = strongController(presenter);
    auto delegate = facebookDelegate_;
    platform::post(platform::ioPool(), [delegate, controller, callback = std::move(callback)]() mutable {
      delegate->loginFrom(controller, [callback](std::shared_ptr<OrvikFacebookLoginToken> token, bool cancelled,
                                                 std::exception_ptr error) {
        if (error) {
          callback(std::nullopt, false, error);
          return;
        }
        std::optional<DynamicViewAccessToken> accessToken;
        if (token) accessToken = DynamicViewAccessToken{token->value()};
        callback(accessToken, cancelled, nullptr);
      });
    });
  }

 private:
  std::shared_ptr<OrvikFacebookLoginDelegate> facebookDelegate_;
};

/// The app's Google login as the renderer's token provider. A completion with neither a token
/// nor an error is reported as an error, so the page never waits on a sign-in that gave nothing.
class GoogleLoginDelegateAdapter final : public DynamicViewGoogleTokenProvider {
 public:
  explicit GoogleLoginDelegateAdapter(std::shared_ptr<OrvikGoogleLoginDelegate> delegate)
      : googleDelegate_(std::move(delegate)) {}
  void logInFromViewController(platform::ui::ViewController* presenter, Callback callback) override {
    auto controller = strongController(presenter);
    auto delegate = googleDelegate_;
    platform::post(platform::ioPool(), [delegate, controller, callback = std::move(callback)]() mutable {
      delegate->loginFrom(
          controller, [callback](std::shared_ptr<OrvikGoogleLoginToken> token, std::exception_ptr error) {
            if (token && !error) {
              callback(DynamicViewAccessToken{token->value()}, nullptr);
              return;
            }
            if (!error) error = std::make_exception_ptr(std::runtime_error("Google sign-in ended without a token"));
            callback(std::nullopt, error);
          });
    });
  }

 private:
  std::shared_ptr<OrvikGoogleLoginDelegate> googleDelegate_;
};

}  // namespace

std::optional<OrvikATTAuthorizationStatus> orvikATTAuthorizationStatusFromRawValue(int raw) {
  if (raw < 0 || raw > 2) return std::nullopt;
  return static_cast<OrvikATTAuthorizationStatus>(raw);
}

void Orvik::shutdown() {
  if (auto app = OrvikApp::isInitialized() ? OrvikApp::sharedPointer() : nullptr) app->shutdown();
}

void Orvik::sendActivityReport(std::string_view kind, std::string_view content) {
  auto value = activityReportValue(kind, content);
  if (!value) {
    // The content is the app's and may describe the user: only its size is logged.
    serviceLog(logger::LogLevel::warning,
               "Activity report dropped: not encodable (kind " + std::to_string(kind.size()) + " bytes, content " +
                   std::to_string(content.size()) + " bytes)",
               __func__, __LINE__);
    return;
  }
  OrvikApp::shared().eventSender()->sendEvent("activity_report", *value);
}

void Orvik::sendEvent(std::string_view type, const nlohmann::json& payload) {
  std::string text;
  try {
    text = payload.dump();
  } catch (const nlohmann::json::exception&) {
    return;
  }
  OrvikApp::shared().eventSender()->sendEvent(type, text);
}

void Orvik::addPayloadInjector(const std::shared_ptr<OrvikEventPayloadInjector>& injector) {
  OrvikApp::shared().fields().eventPayloadInjectorForwarder->injectors().add(injector);
}
void Orvik::removePayloadInjector(const std::shared_ptr<OrvikEventPayloadInjector>& injector) {
  OrvikApp::shared().fields().eventPayloadInjectorForwarder->injectors().remove(injector);
}
void Orvik::addEventObserver(const std::shared_ptr<OrvikEventObserver>& observer) {
  OrvikApp::shared().eventObservers().add(observer);
}
void Orvik::removeEventObserver(const std::shared_ptr<OrvikEventObserver>& observer) {
  OrvikApp::shared().eventObservers().remove(observer);
}
std::shared_ptr<OrvikErrorLogReporter> Orvik::errorLogReporter() { return OrvikApp::shared().fields().logReporter; }

platform::Task<void> Orvik::requestTrackingPermission() {
  auto app = OrvikApp::sharedPointer();
  auto request = app->requestTrackingAuthorization();
  co_await std::move(request);
}

void Orvik::requestTrackingPermission(std::function<void()> completion) {
  auto run = [](std::function<void()> done) -> platform::Task<void> {
    auto request = requestTrackingPermission();
    co_await std::move(request);
    if (done) done();
  };
  OrvikApp::shared().launch(run(std::move(completion)));
}

platform::Task<std::string> Orvik::getUserReportId() {
  auto& app = OrvikApp::shared();
  auto sender = app.eventSender();
  std::shared_ptr<UserReportDataProvider> provider = app.fields().accountManager;
  auto report = UserReportGenerator::sendUserReport(std::move(sender), std::move(provider));
  co_return co_await std::move(report);
}

void Orvik::getUserReportId(std::function<void(std::string)> completion) {
  auto run = [](std::function<void(std::string)> done) -> platform::Task<void> {
    auto report = getUserReportId();
    auto id = co_await std::move(report);
    if (done) done(std::move(id));
  };
  OrvikApp::shared().launch(run(std::move(completion)));
}

bool Orvik::isAttRequestTrackingAuthorizationDetermined() {
  return OrvikApp::shared().trackingKit()->permission().isDetermined();
}
bool Orvik::isAttRequestTrackingAuthorizationGranted() {
  return OrvikApp::shared().trackingKit()->permission().isAuthorized();
}
OrvikATTAuthorizationStatus Orvik::attAuthorizationStatus() {
  const TrackingPermission& permission = OrvikApp::shared().trackingKit()->permission();
  if (!permission.isDetermined()) return OrvikATTAuthorizationStatus::notDetermined;
  return permission.isAuthorized() ? OrvikATTAuthorizationStatus::authorized : OrvikATTAuthorizationStatus::denied;
}
void Orvik::addAttObserver(const std::shared_ptr<OrvikAttObserver>& observer) {
  OrvikApp::shared().attObservers().addAttObserver(observer);
}
void Orvik::removeAttObserver(const std::shared_ptr<OrvikAttObserver>& observer) {
  OrvikApp::shared().attObservers().removeAttObserver(observer);
}
void Orvik::addPermissionObserver(const std::shared_ptr<OrvikUserPermissionsObserver>& observer) {
  OrvikApp::shared().permissionObservers().add(observer);
}
void Orvik::removePermissionObserver(const std::shared_ptr<OrvikUserPermissionsObserver>& observer) {
  OrvikApp::shared().permissionObservers().remove(observer);
}

std::shared_ptr<AccountManager> Orvik::accountManager() { return OrvikApp::shared().fields().accountManager; }
std::shared_ptr<WalletManager> Orvik::walletManager() { return OrvikApp::shared().fields().walletManager; }
std::shared_ptr<SurveyRepository> Orvik::surveyRepository() { return OrvikApp::shared().fields().surveyRepository; }
std::shared_ptr<const OrvikStartupParameter> Orvik::startupParameter() {
  return OrvikApp::shared().fields().startupParameter;
}
sdk::ABTestEngine& Orvik::abTestEngine() { return sdk::ABTestEngine::shared(); }
std::shared_ptr<AdsEventDelegate> Orvik::adEventsForwarder() { return OrvikApp::shared().fields().adEventsForwarder; }
std::shared_ptr<PushEventDelegate> Orvik::pushEventsForwarder() {
  return OrvikApp::shared().fields().pushEventsForwarder;
}
std::shared_ptr<DynamicLinkEventSender> Orvik::dynamicLinkEventSender() {
  return OrvikApp::shared().fields().dynamicLinkEventSender;
}
OrvikEnvironment Orvik::environment() {
  return PublishingDataBundle::shared().environment() == OrvikCoreEnvironment::prod ? OrvikEnvironment::production
                                                                                    : OrvikEnvironment::development;
}
std::string Orvik::installationId() {
  const OrvikCore* core = OrvikCore::shared();
  if (!core)
    platform::fatal(
        "Trying to access uninitialized OrvikCore. OrvikCore should not be accessed before `Orvik.initialize`");
  return core->installationId();
}
std::string Orvik::sdkVersion() { return PublishingDataBundle::sdkVersion(); }
std::string Orvik::orvikAppID() { return PublishingDataBundle::shared().orvikAppID(); }
std::string Orvik::orvikRegionalizedAppToken() { return PublishingDataBundle::shared().orvikRegionalizedAppToken(); }
std::string Orvik::orvikUniversalAppToken() { return PublishingDataBundle::shared().orvikUniversalAppToken(); }
std::string Orvik::gcpID() { return PublishingDataBundle::shared().gcpID(); }
std::string Orvik::appleAppID() { return PublishingDataBundle::shared().appleAppID(); }
std::string Orvik::googleOAuthClientID() { return PublishingDataBundle::shared().googleOAuthClientID(); }
bool Orvik::shouldDisplayOnboarding() { return !presentation::isOnboardingShown(); }
const platform::Bundle& Orvik::dataBundle() { return PublishingDataBundle::shared().dataBundle(); }

void Orvik::setFacebookDelegate(std::shared_ptr<OrvikFacebookLoginDelegate> delegate) {
  DynamicView::shared().setFacebookTokenProvider(
      delegate ? std::make_shared<FacebookLoginDelegateAdapter>(std::move(delegate)) : nullptr);
}
void Orvik::setGoogleDelegate(std::shared_ptr<OrvikGoogleLoginDelegate> delegate) {
  DynamicView::shared().setGoogleTokenProvider(
      delegate ? std::make_shared<GoogleLoginDelegateAdapter>(std::move(delegate)) : nullptr);
}
void Orvik::setRemoteImageLoader(std::shared_ptr<RemoteImageLoader> loader) {
  auto& app = OrvikApp::shared();
  if (loader) app.setDistantAssetProvider(std::make_shared<RemoteImageLoaderAdapter>(std::move(loader)));
}
void Orvik::setOrvikProfileDelegate(std::shared_ptr<OrvikProfileDelegate> delegate) {
  OrvikApp::shared().fields().dynamicScreenDependencyAdapter->setProfileDelegate(std::move(delegate));
}

platform::Task<std::shared_ptr<OrvikDynamicConfiguration>> Orvik::dynamicConfiguration() {
  auto provider = OrvikApp::shared().fields().dynamicConfigurationProvider;
  auto query = provider->configuration();
  const DynamicConfiguration configuration = co_await std::move(query);
  co_return std::make_shared<OrvikDynamicConfiguration>(configuration.extraKeys());
}

void Orvik::dynamicConfiguration(
    std::function<void(std::shared_ptr<OrvikDynamicConfiguration>, std::exception_ptr)> completion) {
  OrvikApp::shared();  // stops the program before initialization, on the caller's thread
  auto run = [](std::function<void(std::shared_ptr<OrvikDynamicConfiguration>, std::exception_ptr)> done)
      -> platform::Task<void> {
    std::shared_ptr<OrvikDynamicConfiguration> configuration;
    std::exception_ptr error;
    try {
      auto query = dynamicConfiguration();
      configuration = co_await std::move(query);
    } catch (...) {
      error = std::current_exception();
    }
    if (done) done(std::move(configuration), error);
  };
  OrvikApp::shared().launch(run(std::move(completion)));
}

void Orvik::addDynamicConfigurationObserver(const std::shared_ptr<OrvikDynamicConfigurationObserver>& observer) {
  OrvikApp::shared().dynamicConfigurationObservers().add(observer);
}
void Orvik::removeDynamicConfigurationObserver(const std::shared_ptr<OrvikDynamicConfigurationObserver>& observer) {
  OrvikApp::shared().dynamicConfigurationObservers().remove(observer);
}

std::optional<std::string> Orvik::overridingPlacementKey() {
  // Taken as it stands: the key only ever reaches the configuration lookup, JSON event payloads
  // and log lines, which the logger escapes; no header or file name is made from it.
  const char* value = std::getenv(kOverridingPlacementKeyVariable);
  if (!value) return std::nullopt;
  return std::string(value);
}

int Orvik::overridingPlacementOrientation() {
  const char* value = std::getenv(kOverridingPlacementOrientationVariable);
  if (!value) return 3;
  const std::string_view text(value);
  if (text == "portrait") return 0;
  if (text == "landscape") return 1;
  return 3;
}

std::string Orvik::overrideIfNeeded(const std::string& placementKey) {
  return overridingPlacementKey().value_or(placementKey);
}

std::vector<PlacementRequest> Orvik::overrideIfNeeded(std::vector<PlacementRequest> placements) {
  if (auto key = overridingPlacementKey()) {
    placements.emplace_back(*key, static_cast<PlacementOrientation>(overridingPlacementOrientation()),
                            std::vector<std::string>{}, std::vector<std::string>{});
  }
  return placements;
}

}  // namespace orvik
