/*
 * Finds service adapters by class name, checks their interfaces, and routes the app's callbacks to
 * them. Set-up fills the shared helper's Facebook adapter and its list of Google helpers; the
 * launch and URL callbacks read those two members, so a callback that comes before set-up reaches
 * no login adapter. A URL goes to Facebook, then to the Google helpers, and last to the
 * attribution service, stopping at the first that takes it. The members have no lock and rely on
 * the main run loop, which is why the tracking answer is posted there.
 */
#include <OrvikPublishingSDK/DependencyHelper.h>

#include <OrvikPublishingSDK/GoogleLogin.h>
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/OrvikApp.h>

#include <AttributionServiceInterface/AttributionService.h>
#include <FacebookInterface/FacebookLogin.h>
#include <RemoteImageLoaderInterface/RemoteImageLoader.h>
#include <TrackingKit/TrackingKit.h>
#include <TrackingKit/TrackingPermission.h>
#include <UnarchiverInterface/Unarchiver.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Fatal.h>
#include <Platform/System/UserActivity.h>

#include <nlohmann/json.hpp>

#include <charconv>

namespace orvik {

namespace {

/// The adapter of `name` as `Interface`: none when the class is missing; a stop with
/// `checkFailed` when it is present but not `Interface`.
template <typename Interface>
std::shared_ptr<Interface> lookUpAdapter(const platform::ClassRegistry& registry, std::string_view name,
                                         std::string_view checkFailed) {
  // Asking the registry first keeps the two failures apart: a null result means only that the
  // class is missing.
  if (!registry.hasClass(name)) return nullptr;
  auto object = registry.make(name);
  auto adapter = std::dynamic_pointer_cast<Interface>(object);
  // A null object from the registry also ends here, since casting a null pointer gives null.
  if (!adapter) platform::fatal(checkFailed);
  return adapter;
}

// The leading number of the system version: "16.4.1" gives 16, as parsing stops at the first dot.
// Text without leading digits leaves 0, which callers see as an old system.
int systemMajorVersion() {
  const std::string& version = platform::DeviceProfile::current().systemVersion;
  int major = 0;
  std::from_chars(version.data(), version.data() + version.size(), major);
  return major;
}

}  // namespace

std::shared_ptr<AttributionService> makeAttributionService(const platform::ClassRegistry& registry) {
  auto service = lookUpAdapter<AttributionService>(registry, kAttributionAdapterClassName,
                                                   "AppsFlyerAdapter does not implement expected protocols");
  // Only a missing class gets this far; one of the wrong type has already stopped in the lookup
  // with the other message.
  if (!service) platform::fatal("AppsFlyerAdapter not embedded in app");
  return service;
}

std::shared_ptr<Unarchiver> makeUnarchiver(const platform::ClassRegistry& registry) {
  auto unarchiver = lookUpAdapter<Unarchiver>(registry, kUnarchiverClassName,
                                              "ZipArchiveAdapter does not implement Unarchiver");
  if (!unarchiver) platform::fatal("ZipArchiveAdapter not embedded in app");
  return unarchiver;
}

std::shared_ptr<RemoteImageLoader> ImageLoaderDependencyHelper::createImageLoader(
    const std::string& userAgent, const platform::ClassRegistry& registry) {
  auto loader = lookUpAdapter<RemoteImageLoader>(registry, kRemoteImageLoaderClassName,
                                                 "PipelineRemoteImageLoader does not implement expected protocols");
  // A missing loader is a normal result here, so it is passed on as null instead of stopping the
  // program.
  if (loader) loader->setUserAgent(userAgent);
  return loader;
}

OrvikPublishingSDKDependencyHelper& OrvikPublishingSDKDependencyHelper::shared() {
  // Held by a shared pointer because `shared_from_this` and `weak_from_this` need one: with a
  // plain static object the first would throw and the second would give an empty pointer.
  static const std::shared_ptr<OrvikPublishingSDKDependencyHelper> instance =
      std::make_shared<OrvikPublishingSDKDependencyHelper>();
  return *instance;
}

void OrvikPublishingSDKDependencyHelper::setupDependencies(const platform::ClassRegistry& registry) {
  platform::assertOnMainLoop();
  // Every call runs both steps again: a second Google helper joins the first, and the Facebook
  // adapter made now replaces the earlier one.
  if (registry.hasClass(kFacebookAdapterClassName)) {
    auto object = registry.make(kFacebookAdapterClassName);
    auto appDelegate = std::dynamic_pointer_cast<FacebookAppDelegate>(object);
    auto loginDelegate = std::dynamic_pointer_cast<OrvikFacebookLoginDelegate>(object);
    // One object plays both roles, so both casts must succeed before either pointer is stored or
    // registered.
    if (!appDelegate || !loginDelegate) {
      platform::fatal("FacebookSDKAdapter does not implement FacebookAppDelegate & OrvikFacebookLoginDelegate");
    }
    facebookAdapter_ = appDelegate;
    Orvik::setFacebookDelegate(loginDelegate);
    // Version 16 enters this branch, 17 skips it. An answer already given is passed on now;
    // otherwise the helper observes, and `attRequestTrackingAuthorizationCompleted` delivers the
    // answer later.
    if (systemMajorVersion() < 17) {
      auto& app = OrvikApp::shared();
      const TrackingPermission& permission = app.trackingKit()->permission();
      if (permission.isDetermined()) {
        facebookAdapter_->setAdvertiserTrackingEnabled(permission.isAuthorized());
      } else {
        app.attObservers().addAttObserver(shared_from_this());
      }
    }
  }
  if (registry.hasClass(kGoogleHelperClassName)) {
    auto object = registry.make(kGoogleHelperClassName);
    auto oauth = std::dynamic_pointer_cast<OrvikOAuthDelegate>(object);
    auto login = std::dynamic_pointer_cast<OrvikGoogleLoginDelegate>(object);
    if (!oauth || !login) platform::fatal("OrvikGoogleLoginHelper does not implement expected protocols");
    // The order of this list is the order in which helpers are offered launches and URLs.
    loginHelpers_.push_back(oauth);
    Orvik::setGoogleDelegate(login);
  }
}

bool OrvikPublishingSDKDependencyHelper::onApplicationDidFinishLaunching(
    const std::map<std::string, std::string>& launchOptions) {
  platform::assertOnMainLoop();
  if (facebookAdapter_) facebookAdapter_->applicationDidFinishLaunching(launchOptions);
  for (const auto& helper : loginHelpers_) helper->onApplicationDidFinishLaunching(launchOptions);
  return true;
}

bool OrvikPublishingSDKDependencyHelper::onApplicationOpen(const std::string& url,
                                                           const std::map<std::string, std::string>& options) {
  platform::assertOnMainLoop();
  if (facebookAdapter_ && facebookAdapter_->applicationOpenURL(url, options)) return true;
  for (const auto& helper : loginHelpers_) {
    if (helper->onApplicationOpenURL(url, options)) return true;
  }
  // Starts as an empty object because a default-constructed json value is null: with no options
  // the attribution service gets `{}`.
  nlohmann::json attributionOptions = nlohmann::json::object();
  for (const auto& [key, value] : options) attributionOptions[key] = value;
  return OrvikApp::shared().fields().appsFlyerDelegate->handleOpenURL(url, attributionOptions);
}

bool OrvikPublishingSDKDependencyHelper::onApplicationOpen(const std::vector<OrvikOpenURLContext>& contexts) {
  bool handled = false;
  for (const auto& context : contexts) {
    std::map<std::string, std::string> options;
    // An absent source or annotation leaves its key out, while the open-in-place key is written
    // for each context, as text.
    if (context.sourceApplication) options[kSourceApplicationKey] = *context.sourceApplication;
    if (context.annotation) options[kAnnotationKey] = *context.annotation;
    options[kOpenInPlaceKey] = context.openInPlace ? "true" : "false";
    // The call stands left of `||` so that short-circuiting cannot skip it: when the first context
    // was handled and the second is not, the second is still offered and the result stays true. An
    // empty list gives false.
    handled = onApplicationOpen(context.url, options) || handled;
  }
  return handled;
}

bool OrvikPublishingSDKDependencyHelper::continueUserActivity(const platform::UserActivity& activity) {
  platform::assertOnMainLoop();
  // The login adapters are not asked about user activities.
  return OrvikApp::shared().fields().appsFlyerDelegate->continueUserActivity(activity);
}

void OrvikPublishingSDKDependencyHelper::attRequestTrackingAuthorizationCompleted(bool authorized) {
  // The weak pointer keeps a queued answer from extending the helper's life. The adapter is looked
  // up when the job runs, so the answer goes to the one in place at that time, or to none after a
  // reset.
  std::weak_ptr<OrvikPublishingSDKDependencyHelper> weakSelf = weak_from_this();
  platform::post(platform::mainExecutor(), [weakSelf, authorized] {
    auto self = weakSelf.lock();
    if (self && self->facebookAdapter_) self->facebookAdapter_->setAdvertiserTrackingEnabled(authorized);
  });
}

// Delegates already registered with `Orvik` and the tracking observer registration are left as
// they are.
void OrvikPublishingSDKDependencyHelper::resetForTesting() {
  loginHelpers_.clear();
  facebookAdapter_.reset();
}

}  // namespace orvik
