#pragma once
// The attribution provider's SDK, as the attribution adapter calls it: configuration setters, a
// conversion delegate and a deep-link delegate, start, opened URLs and user activities, the
// provider's user id, and ad revenue.
//
// A stand-in: it records every call, and its results (the install conversion, a deep link) are
// delivered when the program or a test says so (`deliver…`). Where the phone's SDK would let an
// adapter exchange the deep-link delegate setter for its own, this one takes a setter hook: once
// a hook is installed, `setDeepLinkDelegate` hands the delegate to the hook instead of keeping it.
//
// Thread-safe. Delegates are held weakly and called on the delivering thread, outside the lock.
#include <Platform/System/UserActivity.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::vendors {

/// A deep link as the provider resolved it.
struct AppsFlyerDeepLink {
  std::optional<std::string> deeplinkValue;
  bool isDeferred = false;
  std::optional<std::string> clickHTTPReferrer;
  nlohmann::json clickEvent = nlohmann::json::object();
};

struct AppsFlyerDeepLinkResult {
  /// 0 not found, 1 found, 2 failure (other values are not documented).
  int status = 0;
  std::optional<AppsFlyerDeepLink> deepLink;
  /// The failure's description, when the provider gave one.
  std::optional<std::string> error;
};

class AppsFlyerLibDelegate {
 public:
  virtual ~AppsFlyerLibDelegate() = default;
  virtual void onConversionDataSuccess(const nlohmann::json& conversionInfo) = 0;
  virtual void onConversionDataFail(const std::string& errorDescription) = 0;
};

class AppsFlyerDeepLinkDelegate {
 public:
  virtual ~AppsFlyerDeepLinkDelegate() = default;
  virtual void didResolveDeepLink(const AppsFlyerDeepLinkResult& result) = 0;
};

struct AppsFlyerAdRevenueData {
  std::string monetizationNetwork;
  /// The provider's name of the mediation network ("applovin_max").
  std::string mediationNetwork;
  std::string currencyIso4217Code;
  double eventRevenue = 0;
};

class AppsFlyerLib {
 public:
  static constexpr const char* mediationNetworkAppLovinMax = "applovin_max";

  AppsFlyerLib();
  ~AppsFlyerLib();
  AppsFlyerLib(const AppsFlyerLib&) = delete;
  AppsFlyerLib& operator=(const AppsFlyerLib&) = delete;

  static AppsFlyerLib& shared();

  void setAppsFlyerDevKey(std::string key);
  void setAppleAppID(std::string id);
  void setIsDebug(bool debug);
  void setCurrentDeviceLanguage(std::optional<std::string> language);
  void setDisableAdvertisingIdentifier(bool disable);
  void waitForATTUserAuthorization(double timeoutSeconds);
  void setCustomerUserID(std::string id);

  void setDelegate(std::weak_ptr<AppsFlyerLibDelegate> delegate);
  /// Keeps the delegate, or hands it to the setter hook when one is installed.
  void setDeepLinkDelegate(std::weak_ptr<AppsFlyerDeepLinkDelegate> delegate);
  std::shared_ptr<AppsFlyerDeepLinkDelegate> deepLinkDelegate() const;
  using DeepLinkDelegateSetter = std::function<void(std::weak_ptr<AppsFlyerDeepLinkDelegate>)>;
  /// Sets the delegate directly (bypassing any hook), then routes later `setDeepLinkDelegate`
  /// calls to `hook`.
  void interceptDeepLinkDelegate(std::weak_ptr<AppsFlyerDeepLinkDelegate> delegate, DeepLinkDelegateSetter hook);

  void start();
  void handleOpenUrl(const std::string& url, const nlohmann::json& options);
  /// The stand-in handles web-browsing activities (universal links).
  bool continueUserActivity(const UserActivity& activity);
  /// This installation's id with the provider: never empty.
  std::string getAppsFlyerUID() const;
  void logAdRevenue(const AppsFlyerAdRevenueData& data, const nlohmann::json& additionalParameters);

  /// Results as the provider would deliver them: to the delegates, on this thread.
  void deliverConversionData(const nlohmann::json& conversionInfo);
  void deliverConversionFailure(const std::string& errorDescription);
  void deliverDeepLinkResult(const AppsFlyerDeepLinkResult& result);

  /// What was asked of the SDK.
  struct Record {
    std::string devKey;
    std::string appleAppID;
    bool isDebug = false;
    std::optional<std::string> currentDeviceLanguage;
    bool disableAdvertisingIdentifier = false;
    std::optional<double> attWaitSeconds;
    std::string customerUserID;
    int starts = 0;
    std::vector<std::pair<std::string, nlohmann::json>> openedURLs;
    std::vector<UserActivity> userActivities;
    std::vector<std::pair<AppsFlyerAdRevenueData, nlohmann::json>> adRevenue;
  };
  Record record() const;
  /// Forgets the calls, delegates and hook (tests).
  void reset();

 private:
  void update(const std::function<void(Record&)>& change);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::vendors
