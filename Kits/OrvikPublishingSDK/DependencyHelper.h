#pragma once
// The service adapters the publishing kits find at run time by class name (each adapter module
// registers its class under its exact name, see Platform/Core/ClassRegistry.h): the attribution
// service and the zip unarchiver are required, the remote image loader, the Facebook adapter and
// the Google helper optional. A class that is present but does not adopt the expected interfaces
// stops the program, whether it is required or not.
//
// `OrvikPublishingSDKDependencyHelper` is the app-facing part: it wires the two optional login
// adapters and hands the application's launch, URL and user-activity callbacks to them and to the
// attribution service. URLs and user activities are untrusted data: they are only passed on.
#include <OrvikPublishingSDK/TrackingAuthorizationRequester.h>

#include <Platform/Core/ClassRegistry.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct UserActivity;
}

namespace orvik {

class AttributionService;
class FacebookAppDelegate;
class OrvikFacebookLoginDelegate;
class OrvikGoogleLoginDelegate;
class OrvikOAuthDelegate;
class RemoteImageLoader;
class Unarchiver;

inline constexpr const char* kAttributionAdapterClassName = "AppsFlyerAdapter";
inline constexpr const char* kUnarchiverClassName = "ZipArchiveAdapter";
inline constexpr const char* kRemoteImageLoaderClassName = "PipelineRemoteImageLoader";
inline constexpr const char* kFacebookAdapterClassName = "FacebookSDKAdapter";
inline constexpr const char* kGoogleHelperClassName = "OrvikGoogleLoginHelper";

/// A new attribution service; stops the program when it is missing or does not conform.
std::shared_ptr<AttributionService> makeAttributionService(
    const platform::ClassRegistry& registry = platform::ClassRegistry::shared());
/// A new unarchiver; stops the program when it is missing or does not conform.
std::shared_ptr<Unarchiver> makeUnarchiver(const platform::ClassRegistry& registry = platform::ClassRegistry::shared());

struct ImageLoaderDependencyHelper {
  /// A new image loader with `userAgent` set, or none when the app has no image-loader module.
  static std::shared_ptr<RemoteImageLoader> createImageLoader(
      const std::string& userAgent, const platform::ClassRegistry& registry = platform::ClassRegistry::shared());
};

/// One URL context of a scene open.
struct OrvikOpenURLContext {
  std::string url{};
  std::optional<std::string> sourceApplication{};
  std::optional<std::string> annotation{};
  bool openInPlace = false;
};

/// Main run loop, except the ATT-result entry.
class OrvikPublishingSDKDependencyHelper final
    : public OrvikAttObserver,
      public std::enable_shared_from_this<OrvikPublishingSDKDependencyHelper> {
 public:
  static constexpr const char* kSourceApplicationKey = "UIApplicationOpenURLOptionsSourceApplicationKey";
  static constexpr const char* kAnnotationKey = "UIApplicationOpenURLOptionsAnnotationKey";
  static constexpr const char* kOpenInPlaceKey = "UIApplicationOpenURLOptionsOpenInPlaceKey";

  static OrvikPublishingSDKDependencyHelper& shared();

  /// The Facebook step, then the Google step; each registers its adapter with the facade. Below
  /// system version 17 the Facebook adapter is told the tracking answer (now, or when it comes).
  /// Every call runs both steps: a second call adds a second Google helper and replaces the
  /// Facebook adapter.
  void setupDependencies(const platform::ClassRegistry& registry = platform::ClassRegistry::shared());
  /// Always true.
  bool onApplicationDidFinishLaunching(const std::map<std::string, std::string>& launchOptions);
  bool onApplicationOpen(const std::string& url, const std::map<std::string, std::string>& options);
  /// Every context is offered; true when any was handled.
  bool onApplicationOpen(const std::vector<OrvikOpenURLContext>& contexts);
  bool continueUserActivity(const platform::UserActivity& activity);
  /// Any thread: the answer reaches the Facebook adapter on the main run loop.
  void attRequestTrackingAuthorizationCompleted(bool authorized) override;

  const std::vector<std::shared_ptr<OrvikOAuthDelegate>>& loginHelpers() const { return loginHelpers_; }
  const std::shared_ptr<FacebookAppDelegate>& facebookAdapter() const { return facebookAdapter_; }
  /// Tests: forget the adapters.
  void resetForTesting();

 private:
  std::vector<std::shared_ptr<OrvikOAuthDelegate>> loginHelpers_;
  std::shared_ptr<FacebookAppDelegate> facebookAdapter_;
};

}  // namespace orvik
