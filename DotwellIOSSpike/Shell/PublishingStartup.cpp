/*
 * Starts the publishing kits and joins them to the app's own services. registerPublishingAdapters
 * has to run before initializePublishingFacade, which starts the facade and then fills the shared
 * seams from it. Advertising has its own start: initializeAdvertising installs the app's rules and
 * passes the readiness callback to the kit, and advertisingReady begins the preloads and places
 * the banner. AppLaunchStep runs the app's launch coroutine in a scope it owns and reports the end
 * through the completion handler.
 */
#include <Shell/PublishingStartup.h>

#include <Ads/Ads.h>
#include <Content/AIGenerationAnalytics.h>
#include <Content/AccountManager.h>
#include <Content/ContentClient.h>
#include <Content/PublishingAccountManager.h>

#include <AppsFlyerAttributionAdapter/AppsFlyerAdapter.h>
#include <FacebookSDKAdapter/FacebookSDKAdapter.h>
#include <ImageLoaderAdapter/ImageLoaderAdapter.h>
#include <Overlay/BannerVisibilityCenter.h>
#include <Shell/AppRouter.h>
#include <AppContext/CrashContext.h>
#include <Shell/Onboarding/PixelEmbeddedUIProvider.h>

#include <OrvikAdvertisingSDK/OrvikAdvertising.h>
#include <OrvikCore/OrvikCore.h>
#include <OrvikPublishingSDK/DependencyHelper.h>
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDKDefaultGoogleDelegate/OrvikGoogleLoginHelper.h>
#include <ZipArchiveAdapter/ZipArchiveAdapter.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/RunLoop.h>

namespace dotwell {

namespace {

const platform::Logger& startupLog() {
  static const platform::Logger log("com.velloro.dotwell", "Startup");
  return log;
}

/// The facade's activity reports as the app's analytics catalogue sends them.
class FacadeActivityReportSender final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    orvik::Orvik::sendActivityReport(kind, content);
  }
};

// Both functions are taken by value so that they live in the coroutine's frame; references could
// dangle once startOn has returned.
platform::Task<void> runAppLaunchStep(std::function<platform::Task<void>()> work, std::function<void()> done) {
  try {
    // Called inside the try, so an exception thrown before a task even exists is handled like one
    // thrown while it runs.
    auto job = work();
    co_await std::move(job);
  } catch (const std::exception& error) {
    // Cancelled at quit: the launch does not go on to the app's screens.
    if (platform::isCancellation(error)) co_return;
    startupLog().error("[Launch] the launch work failed: {}", error.what());
  }
  if (done) done();
}

}  // namespace

std::string onboardingPlacementKey() {
  // Only the pad idiom selects the tablet key; every other idiom falls to the phone key.
  return platform::DeviceProfile::current().idiom == platform::DeviceProfile::Idiom::Pad
             ? "QRZ#app_launch_tablet#onboarding"
             : "QRZ#app_launch_phone#onboarding";
}

void registerPublishingAdapters() {
  orvik::AppsFlyerAdapter::registerClass();
  orvik::ZipArchiveAdapter::registerClass();
  orvik::ImageLoaderAdapter::registerClass();
  orvik::FacebookSDKAdapter::registerClass();
  orvik::OrvikGoogleLoginHelper::registerClass();
}

void initializePublishingFacade(const std::optional<platform::system::LaunchOptions>& launchOptions) {
  // The app's embedded elements (the immersive onboarding's trigger) and the onboarding placement.
  orvik::Orvik::initializeWithLaunchOptions(
      launchOptions, PixelEmbeddedUIProvider::shared(), PixelEmbeddedUIProvider::elementIds(), {},
      {orvik::PlacementRequest(onboardingPlacementKey(), orvik::PlacementOrientation::portrait, {}, {})}, nullptr);
  ActivityReportSender::setShared(std::make_shared<FacadeActivityReportSender>());
  // The core may be null here; the content client is then configured with an empty token.
  const orvik::OrvikCore* core = orvik::OrvikCore::shared();
  ContentClient::setShared(std::make_shared<ContentClient>(
      ContentClient::defaultConfiguration(orvik::Orvik::environment() == orvik::OrvikEnvironment::production,
                                          core ? core->orvikRegionalizedAppToken() : std::string())));
  AccountManager::setShared(std::make_shared<PublishingAccountManager>(orvik::Orvik::accountManager()));
}

void markAdvertisingLaunch() { Ads::markLaunch(); }

void initializeAdvertising(std::function<bool(AdType)> allowed, std::function<void()> readyToPreload) {
  // The admin switch grants rewards without ads wherever the admin panel can turn it on.
  Ads::setAdminNoRvs([] { return AppRouter::shared().adminNoRvs().get(); });
  BannerVisibilityCenter::setShowsBanner([] { return AppRouter::shared().showsBanner(); });
  // Translates the kit's ad types into the app's, so the app's switch knows only its own enum.
  // `allowed` is asked again on each call, so a changed answer counts from the next query on.
  auto advertisingSwitch = [allowed = std::move(allowed)](orvik::AdsKitAdType type) {
    switch (type) {
      case orvik::AdsKitAdType::interstitial:
        return allowed(AdType::interstitial);
      case orvik::AdsKitAdType::reward:
        return allowed(AdType::reward);
      case orvik::AdsKitAdType::banner:
        return allowed(AdType::banner);
      case orvik::AdsKitAdType::native:
        return allowed(AdType::native);
      case orvik::AdsKitAdType::appOpen:
        return allowed(AdType::appOpen);
    }
    // Reached only by a value that matches none of the cases: an unknown type is refused.
    return false;
  };
  try {
    orvik::OrvikAdvertising::initialize(std::move(advertisingSwitch), std::move(readyToPreload));
  } catch (const orvik::OrvikAdvertisingError& error) {
    startupLog().error("[Ads] the advertising SDK did not start, the app runs without ads: {}", error.what());
    // Translated so that callers need not know the kit's error type. The admin and banner
    // callbacks set above stay installed when this is thrown.
    throw ReportedErrorException({.domain = "OrvikAdvertisingSDK.OrvikAdvertisingError",
                                  .code = static_cast<std::int64_t>(error.code()),
                                  .description = error.what()});
  }
}

void advertisingReady() {
  Ads::startRewardedPreload();
  Ads::preloadInterstitials();
  BannerVisibilityCenter::shared().attachTopmostLiveHost();
  BannerVisibilityCenter::shared().updateVisibility();
}

void setUpPublishingDependencies(const std::optional<platform::system::LaunchOptions>& launchOptions) {
  auto& helper = orvik::OrvikPublishingSDKDependencyHelper::shared();
  helper.setupDependencies();
  std::map<std::string, std::string> options;
  // Only a launch through a URL adds an entry; any other launch hands the helper an empty map.
  if (launchOptions && launchOptions->url) options["UIApplicationLaunchOptionsURLKey"] = *launchOptions->url;
  helper.onApplicationDidFinishLaunching(options);
}

AppLaunchStep::AppLaunchStep(std::function<platform::Task<void>()> work)
    : work_(std::move(work)), scope_(platform::mainExecutor()) {}

void AppLaunchStep::startOn(std::shared_ptr<platform::ui::ViewController>, std::function<void()> completionHandler) {
  // work_ is copied, so the member stays callable, while the completion handler is moved into the
  // coroutine. Launching in scope_ is what lets shutdown reach the running work.
  scope_.launch(runAppLaunchStep(work_, std::move(completionHandler)));
}

void AppLaunchStep::shutdown() {
  platform::assertOnMainLoop();
  scope_.cancelAndJoin();
}

}  // namespace dotwell
