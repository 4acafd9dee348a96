/*
 * Puts a single facade in front of the ads core, the mediation and the consent platform.
 * `initialize` reads the configuration, builds and wires the parts, and publishes the facade last,
 * so `shared()` returns a fully built instance or none. Consent reaches the core through two
 * publishers derived from one subject, which gets a value at start and again when the tracking
 * question is answered. Most load and show calls go straight to the core with their errors
 * converted to the facade's type, and the task forms wrap the callback forms. Native ads bypass
 * the core and go to the AppLovin adapter.
 */
#include <OrvikAdvertisingSDK/OrvikAdvertising.h>

#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/PublishingDataBundle.h>

#include <AppLovinMediationAdapter/AppLovinAdapter.h>
#include <GoogleCMPAdapter/GoogleCMPAdapter.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/Vendors/ConsentPlatform.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace orvik {
namespace {

using C = OrvikAdvertisingError::Code;

// A function-local static is built on first use, so the lock also works for calls made during
// static initialisation. It is not recursive: code holding it must not call `shared()` or
// `setShared()`.
std::mutex& facadeMutex() {
  static std::mutex m;
  return m;
}
// Never destroyed: the facade still holds its ads at exit, and releasing them during static
// teardown cancels their loads on a main loop and executors already gone.
std::shared_ptr<OrvikAdvertising>& facadeSlot() {
  static auto* slot = new std::shared_ptr<OrvikAdvertising>();
  return *slot;
}
std::function<std::shared_ptr<AdsMediation>(const AdvertisingConfiguration&)>& mediationFactorySlot() {
  static std::function<std::shared_ptr<AdsMediation>(const AdvertisingConfiguration&)> factory;
  return factory;
}

class AllFormatsSwitch final : public GlobalAdvertisingSwitch {
 public:
  // Stands in when the host gives no switch of its own, so the code that asks needs no special
  // case for a missing one.
  bool isAdvertisingEnabled(AdsKitAdType) const override { return true; }
};

// No file gives nullopt, while a file that is there but unreadable or too large throws.
// `initialize` turns the two into different error codes, so keep them apart.
std::optional<std::string> readAdsConfigFile() {
  const auto path = PublishingDataBundle::shared().dataBundle().url("AdsConfig", "json");
  if (!path) return std::nullopt;
  std::error_code ec;
  const auto size = std::filesystem::file_size(*path, ec);
  if (ec) throw std::runtime_error("The file could not be read: " + ec.message());
  // Checked from the file's metadata, before any of its content is brought into memory; `decode`
  // repeats the limit for texts from other readers.
  if (size > AdvertisingConfiguration::kMaxFileBytes) throw std::runtime_error("The file is larger than 1 MiB.");
  std::ifstream in(*path, std::ios::binary);
  if (!in) throw std::runtime_error("The file could not be opened.");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Calling an empty std::function throws std::bad_function_call, so a completion the host left out
// is replaced by one that does nothing.
OrvikAdvertising::ErrorCompletion orNothing(OrvikAdvertising::ErrorCompletion completion) {
  if (completion) return completion;
  return [](std::optional<OrvikAdvertisingError>) {};
}

// Adapts a host completion to the core's signature. The core's error is converted, and nullopt,
// which means success, passes through as nullopt.
AdsKit::Completion mapped(OrvikAdvertising::ErrorCompletion completion) {
  return [completion = orNothing(std::move(completion))](std::optional<AdsKitError> error) {
    if (error)
      completion(OrvikAdvertisingError::from(*error));
    else
      completion(std::nullopt);
  };
}

// A task-based load holds the facade only while it starts the load, never while it waits: a
// facade let go meanwhile is destroyed, and the task then ends with whatever its load reports (or
// with a broken continuation if the load is dropped unanswered). A facade already gone when the
// task starts fails it as not initialised.
template <typename Load>
platform::Task<void> awaitFacade(std::weak_ptr<OrvikAdvertising> weak, Load load) {
  auto body = [weak = std::move(weak), load = std::move(load)](platform::Continuation<void> continuation) mutable {
    // An error is rethrown at the caller's co_await as an OrvikAdvertisingError, which is the type
    // to catch there; nullopt simply resumes it. The continuation is captured by value because the
    // answer may come long after this body has returned.
    auto done = [continuation](std::optional<OrvikAdvertisingError> error) {
      if (error)
        continuation.resumeThrowing(std::make_exception_ptr(*error));
      else
        continuation.resume();
    };
    if (auto self = weak.lock())
      load(*self, std::move(done));
    else
      done(OrvikAdvertisingError(OrvikAdvertisingError::Code::sdkNotInitialized));
  };
  return platform::withContinuation<void>(std::move(body));
}

// Whether GDPR applies is decided first, and the stored consent counts only if it does: "does not
// apply" with no consent gives notApplicable, while "applies" with partial consent gives denied,
// the same as no consent at all.
Consent cmpConsent(TCFV2GDPRApplies applies, TCFV2Consent consent) {
  switch (applies) {
    case TCFV2GDPRApplies::notAvailable:
      return Consent::undetermined;
    case TCFV2GDPRApplies::gdprDoesNotApply:
      return Consent::notApplicable;
    case TCFV2GDPRApplies::gdprApplies:
      break;
  }
  switch (consent) {
    case TCFV2Consent::notAvailable:
      return Consent::undetermined;
    case TCFV2Consent::fullConsent:
      return Consent::granted;
    case TCFV2Consent::partialConsent:
    case TCFV2Consent::noConsent:
      return Consent::denied;
  }
  // Reached only when a value lies outside its enumerators; it then counts as no answer yet.
  return Consent::undetermined;
}

// Any status other than 1 and 2, 0 for instance, counts as undetermined, so an unknown value is
// never taken for a grant.
Consent attConsent(int status) {
  switch (status) {
    case 1:
      return Consent::granted;
    case 2:
      return Consent::denied;
    default:
      return Consent::undetermined;
  }
}

}  // namespace

AdvertisingEnvironment AdvertisingEnvironment::standard() {
  AdvertisingEnvironment e;
  e.readConfiguration = readAdsConfigFile;
  e.makeMediation = [](const AdvertisingConfiguration& configuration) -> std::shared_ptr<AdsMediation> {
    // Looked up when `initialize` builds the mediation, not when this environment is made, so a
    // factory set between the two still takes effect. It replaces the AppLovin adapter entirely
    // and gets the decoded configuration.
    const auto& factory = mediationFactorySlot();
    if (factory) return factory(configuration);
    return std::make_shared<AppLovinAdapter>(AppLovinConfiguration{
        .rewardedVideoTimeout = configuration.rewardedVideoTimeout,
        .maxRetry = configuration.maxRetry,
        .interstitialsIDs = configuration.interstitialsIDs,
        .appOpenIDs = configuration.appOpenIDs,
        .rewardedVideoIDs = configuration.rewardedVideoIDs,
        .iPhoneBannerIDs = configuration.iPhoneBannerIDs,
        .iPadBannerIDs = configuration.iPadBannerIDs,
        .nativeAdIDs = configuration.nativeAdIDs,
    });
  };
  e.eventSink = makePublishingEventSink();
  e.userDefaults = &platform::UserDefaults::standard();
  e.consentPlatform = platform::vendors::ConsentPlatform::shared();
  // These go through functions and not stored values because the answers change while the app
  // runs: the status is asked for again each time the tracking publisher maps a value.
  e.isAttDetermined = [] { return Orvik::isAttRequestTrackingAuthorizationDetermined(); };
  e.attAuthorizationStatus = [] { return static_cast<int>(Orvik::attAuthorizationStatus()); };
  e.addAttObserver = [](std::shared_ptr<OrvikAttObserver> observer) { Orvik::addAttObserver(observer); };
  e.removeAttObserver = [](std::shared_ptr<OrvikAttObserver> observer) { Orvik::removeAttObserver(observer); };
  e.installationId = [] { return Orvik::installationId(); };
  e.appId = [] { return Orvik::orvikAppID(); };
  e.isDevEnv = PublishingDataBundle::shared().environment() == OrvikCore::Environment::dev;
  return e;
}

void OrvikAdvertising::setMediationFactory(
    std::function<std::shared_ptr<AdsMediation>(const AdvertisingConfiguration&)> factory) {
  std::lock_guard lock(facadeMutex());
  mediationFactorySlot() = std::move(factory);
}

std::shared_ptr<OrvikAdvertising> OrvikAdvertising::shared() {
  std::lock_guard lock(facadeMutex());
  return facadeSlot();
}

void OrvikAdvertising::setShared(std::shared_ptr<OrvikAdvertising> instance) {
  std::lock_guard lock(facadeMutex());
  facadeSlot() = std::move(instance);
}

void OrvikAdvertising::initialize(std::optional<AdvertisingSwitch> advertisingSwitch,
                                  std::function<void()> readyToPreloadCompletion, AdvertisingEnvironment environment) {
  platform::assertOnMainLoop();
  // This test and `setShared` at the end take the lock separately. Staying on the main loop is
  // what keeps two initialisations from both passing it.
  if (shared()) throw OrvikAdvertisingError(C::sdkAlreadyInitialized);

  std::optional<std::string> text;
  AdvertisingConfiguration configuration;
  try {
    text = environment.readConfiguration();
    if (text) configuration = AdvertisingConfiguration::decode(*text);
  } catch (const std::exception& error) {
    // Read and decode failures share this code and differ in the attached text.
    throw OrvikAdvertisingError(C::adsConfigFileIncorrect, error.what());
  }
  // Tested after the try block, so a missing file keeps its own code and the handler above cannot
  // relabel it.
  if (!text) throw OrvikAdvertisingError(C::adsConfigFileNotFound);

  auto facade = std::shared_ptr<OrvikAdvertising>(new OrvikAdvertising());
  // One handler serves both the consent adapter and the core, so their events leave through the
  // same sink.
  facade->eventHandler_ = std::make_shared<AdvertisingEventHandler>(environment.eventSink);
  facade->mediation_ = environment.makeMediation ? environment.makeMediation(configuration) : nullptr;
  // `MediationAdapter` calls through its pointer without a test, so a null mediation has to be
  // refused before one is built.
  if (!facade->mediation_) throw OrvikAdvertisingError(C::appLovinNotFound);
  auto& defaults = environment.userDefaults ? *environment.userDefaults : platform::UserDefaults::standard();
  facade->cmp_ = std::make_shared<GoogleCMPAdapter>(facade->eventHandler_, "max", defaults,
                                                    environment.consentPlatform);
  // Both conditions matter: the optional may hold an empty function, which counts as no switch.
  if (advertisingSwitch && *advertisingSwitch)
    facade->globalAdvertisingSwitch_ = std::make_shared<AppProvidedAdvertisingSwitch>(*advertisingSwitch);
  else
    facade->globalAdvertisingSwitch_ = std::make_shared<AllFormatsSwitch>();
  // Sends the answer as it stands at launch: a user who settled the question in an earlier run
  // produces true here, and no observer is needed later.
  facade->attAnsweredSubject_.send(environment.isAttDetermined());
  facade->revenueReporter_ = std::make_shared<AdRevenueReporter>(environment.eventSink);

  // The consent-management answer ignores false: it is read only once the tracking question is
  // settled. The tracking answer maps every value to the current status.
  std::weak_ptr<CMP> weakCmp = facade->cmp_;
  auto answered = facade->attAnsweredSubject_.publisher();
  // The consent is read when a value arrives, not when the publisher is built, so it reflects what
  // is stored by then. The weak pointer keeps the publisher from owning the consent adapter; once
  // that is gone the result is undetermined.
  auto cmpPublisher = platform::filter(answered, [](bool value) { return value; }).map([weakCmp](bool) {
    auto cmp = weakCmp.lock();
    return cmp ? cmpConsent(cmp->tcfV2GDPRApplies(), cmp->tcfV2Consent()) : Consent::undetermined;
  });
  auto attPublisher = answered.map(
      [status = environment.attAuthorizationStatus](bool) { return attConsent(status()); });

  // The values are positional and must keep the order in which `Dependencies` takes them. The
  // optional ones are assigned by name below, before `create` takes the whole struct by move.
  AdsKit::Dependencies d{
      std::make_shared<MediationAdapter>(facade->mediation_),
      cmpPublisher,
      attPublisher,
      facade->eventHandler_,
      AdsKitConfiguration::make(configuration.minDelayBetweenInterstitials, configuration.minDaysBeforeAppOpen,
                                {environment.appId(), facade->mediation_->mediationId(), environment.isDevEnv}),
      facade->globalAdvertisingSwitch_,
      &defaults,
      environment.installationId()};
  d.revenueEventDelegate = facade->revenueReporter_;
  // Without tracking hosts no tracker is made here. With them it gets the same app id, mediation
  // id and environment flag as the core's configuration.
  if (environment.trackingHosts)
    d.performanceTracker = std::make_shared<AdsPerformanceTrackerImpl>(
        environment.installationId(),
        AdsKitConfiguration::PerformanceTracking{environment.appId(), facade->mediation_->mediationId(),
                                                 environment.isDevEnv},
        *environment.trackingHosts);
  d.readyToPreloadCompletion = std::move(readyToPreloadCompletion);
  facade->adsKit_ = AdsKit::create(std::move(d));
  facade->nativeAdIDs_ = configuration.nativeAdIDs;
  // The facade owns the kit, so the kit gets it weakly; a strong pointer back would keep both
  // alive for good.
  facade->adsKit_->setAppOpenOpportunitiesListener(std::weak_ptr<AppOpenOpportunitiesListener>(facade));
  facade->removeAttObserver_ = environment.removeAttObserver;
  // Published only now, so an exception from any step above leaves `shared()` empty and
  // `initialize` can be called again.
  setShared(facade);
  // Registered after publishing, so an answer that comes at once already finds the shared facade.
  // If the question is settled there is nothing to wait for.
  if (!environment.isAttDetermined() && environment.addAttObserver) environment.addAttObserver(facade);
}

// The flag is ignored, since the publishers read the actual status themselves. The work moves to
// the main loop, and the weak pointer lets a facade released before then go without a trace.
void OrvikAdvertising::attRequestTrackingAuthorizationCompleted(bool) {
  std::weak_ptr<OrvikAdvertising> weak = weak_from_this();
  platform::post(platform::RunLoop::main().executor(), [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Unregistered before the send, so later completions do not reach this object. `self` keeps
    // the facade alive even if the observer list held the last other reference.
    if (self->removeAttObserver_) self->removeAttObserver_(self);
    self->attAnsweredSubject_.send(true);
  });
}

// The app's listener is held weakly: if it was never set or is already gone, the opportunity is
// dropped.
void OrvikAdvertising::appOpenOpportunityDetected() {
  if (auto listener = appOpenOpportunitiesListener_.lock()) listener->onAppOpenOpportunities();
}

void OrvikAdvertising::askGDPRConsentIfNeeded(std::shared_ptr<platform::ui::ViewController> viewController,
                                              std::function<void(bool, bool)> completion) {
  // The task receives the consent adapter itself and not the facade, so a running flow does not
  // depend on the facade staying alive. As a coroutine, the lambda takes all it needs as
  // parameters, which live in its frame.
  auto run = [](std::shared_ptr<CMP> cmp, std::shared_ptr<platform::ui::ViewController> vc,
                std::function<void(bool, bool)> done) -> platform::Task<void> {
    const auto result = co_await cmp->askGDPRConsentIfNeeded(std::move(vc));
    if (done) done(result.presented, result.noConsentStored);
  };
  platform::spawn(platform::RunLoop::main().executor(), run(cmp_, std::move(viewController), std::move(completion)));
}

void OrvikAdvertising::askGDPRConsentIfNeeded(std::shared_ptr<platform::ui::ViewController> viewController, double,
                                              std::function<void(bool, bool)> completion) {
  askGDPRConsentIfNeeded(std::move(viewController), std::move(completion));
}

// Hands back the adapter's own task, so its errors reach whoever awaits it; `GDPRLaunchStep`
// relies on this to tell a cancellation from other failures.
platform::Task<ConsentRunResult> OrvikAdvertising::askGDPRConsentIfNeeded(
    std::shared_ptr<platform::ui::ViewController> viewController) {
  return cmp_->askGDPRConsentIfNeeded(std::move(viewController));
}

platform::Task<void> OrvikAdvertising::presentPrivacyOptionsForm(
    std::shared_ptr<platform::ui::ViewController> viewController) {
  return cmp_->presentPrivacyOptionsForm(std::move(viewController));
}

void OrvikAdvertising::loadInterstitialPlacement(const std::string& name, ErrorCompletion completion) {
  adsKit_->loadInterstitialPlacement(name, mapped(std::move(completion)));
}

// The name is taken by value and moved into the load, because the caller's string may be gone by
// the time the task runs. The inner call passes two arguments and so picks the callback form, not
// this one again.
platform::Task<void> OrvikAdvertising::loadInterstitialPlacement(std::string name) {
  return awaitFacade(weak_from_this(), [name = std::move(name)](OrvikAdvertising& self, ErrorCompletion done) {
    self.loadInterstitialPlacement(name, std::move(done));
  });
}

// `onPresentation` reports both outcomes, with nullopt once the ad is up. `onDismiss` carries no
// error and goes to the core as given.
void OrvikAdvertising::showInterstitialPlacement(const std::optional<std::string>& name,
                                                 const std::optional<std::string>& origin,
                                                 ErrorCompletion onPresentation, std::function<void()> onDismiss) {
  adsKit_->showInterstitialPlacement(name, origin, mapped(std::move(onPresentation)), std::move(onDismiss));
}

// A missing name or timeout is passed on as nullopt, which leaves the choice to the core.
// `AppOpenLaunchStep` skips this wrapper and calls the core directly, so it sees the core's error
// type.
void OrvikAdvertising::loadAppOpenPlacement(const std::optional<std::string>& name, std::optional<double> timeout,
                                            ErrorCompletion completion) {
  adsKit_->loadAppOpenPlacement(name, timeout, mapped(std::move(completion)));
}

void OrvikAdvertising::showAppOpenPlacement(const std::optional<std::string>& origin, ErrorCompletion onPresentation,
                                            std::function<void()> onDismiss) {
  adsKit_->showAppOpenPlacement(origin, mapped(std::move(onPresentation)), std::move(onDismiss));
}

void OrvikAdvertising::loadRewardedVideoPlacement(const std::string& name, ErrorCompletion completion) {
  // No timeout: the mediation's configured rewarded-video timeout applies.
  adsKit_->loadRewardedVideoPlacement(name, std::nullopt, mapped(std::move(completion)));
}

platform::Task<void> OrvikAdvertising::loadRewardedVideoPlacement(std::string name) {
  return awaitFacade(weak_from_this(), [name = std::move(name)](OrvikAdvertising& self, ErrorCompletion done) {
    self.loadRewardedVideoPlacement(name, std::move(done));
  });
}

void OrvikAdvertising::showRewardedVideoPlacement(const std::optional<std::string>& origin,
                                                  ErrorCompletion onPresentation, std::function<void(bool)> onDismiss) {
  adsKit_->showRewardedVideoPlacement(origin, mapped(std::move(onPresentation)), std::move(onDismiss));
}

void OrvikAdvertising::displayBannerPlacement(const std::string& name, const std::optional<std::string>& origin,
                                              std::shared_ptr<platform::ui::View> container, bool adaptiveBannerSupport,
                                              ErrorCompletion completion) {
  adsKit_->displayBannerPlacement(name, origin, std::move(container), adaptiveBannerSupport,
                                  mapped(std::move(completion)));
}

std::shared_ptr<AdvertisingNativeAdLoader> OrvikAdvertising::appLovinMaxNativeAdLoader(
    std::shared_ptr<platform::vendors::mediation::NativeAdView> view, int googleNativeAdViewTag,
    const std::optional<std::string>& placementName, const std::optional<std::string>& origin,
    std::function<void(std::shared_ptr<platform::vendors::mediation::NativeAdView>,
                       std::optional<OrvikAdvertisingError>)>
        loadingCompletion) {
  platform::assertOnMainLoop();
  std::string placement;
  if (placementName) {
    placement = *placementName;
  } else if (!nativeAdIDs_.empty()) {
    // The map is sorted by name, so the default is the alphabetically first placement, not the
    // first in the file: with "feed" and "article" configured, "article" is used.
    placement = nativeAdIDs_.begin()->first;
  } else {
    throw OrvikAdvertisingError(OrvikAdvertisingError::Code::nativePlacementNotFound);
  }
  // The request does not pass through the core, so readiness and the advertising switch have to be
  // checked here. The placement is settled first: with none given or configured, that error wins
  // even if the core is not ready.
  if (!adsKit_->isReady()) throw OrvikAdvertisingError(OrvikAdvertisingError::Code::sdkNotInitialized);
  if (!globalAdvertisingSwitch_ || !globalAdvertisingSwitch_->isAdvertisingEnabled(AdsKitAdType::native))
    throw OrvikAdvertisingError(OrvikAdvertisingError::Code::advertisingDisabled);
  // Only the AppLovin MAX adapter has a native-ad operation.
  auto* appLovin = dynamic_cast<AppLovinAdapter*>(mediation_.get());
  if (!appLovin) throw OrvikAdvertisingError(OrvikAdvertisingError::Code::appLovinNotFound);
  NativeAdCompletion completion = [done = std::move(loadingCompletion)](
                                      std::shared_ptr<platform::vendors::mediation::NativeAdView> filled,
                                      std::optional<AdsMediationError> error) {
    if (!done) return;
    if (error)
      done(std::move(filled), OrvikAdvertisingError::from(std::make_exception_ptr(AdsMediationException(*error))));
    else
      done(std::move(filled), std::nullopt);
  };
  try {
    return appLovin->nativeAdLoader(std::move(view), googleNativeAdViewTag, placement, origin, std::move(completion));
  } catch (const AdsMediationException&) {
    // Only the mediation's own exception is converted; others leave unchanged.
    throw OrvikAdvertisingError::from(std::current_exception());
  }
}

}  // namespace orvik
