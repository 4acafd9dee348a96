#pragma once
// The mediation SDK's ad objects: full-screen ads (interstitial, rewarded, app-open), the banner
// view with auto-refresh and the native ad loader. Each load asks the SDK's ad server; the answer
// reaches the object's delegate (held weakly) on the main run loop.
//
// A full-screen ad is shown in a window above the alert level: the creative, a close control
// ("ad.close") and, for a rewarded ad, a countdown ("ad.countdown") after which the reward is
// granted; closing earlier grants none. A shown ad is used up: the object is not ready again
// until its next load.
//
// Main run loop.
#include <Platform/UI/Views/View.h>
#include <Platform/Vendors/MediationSdk.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Window;
class Label;
class ImageView;
}  // namespace platform::ui

namespace platform::vendors::mediation {

class FullScreenAdDelegate {
 public:
  virtual ~FullScreenAdDelegate() = default;
  virtual void didLoadAd(const AdRef& ad) = 0;
  virtual void didFailToLoadAd(const std::string& adUnitId, const AdError& error) = 0;
  virtual void didDisplayAd(const AdRef& ad) = 0;
  virtual void didHideAd(const AdRef& ad) = 0;
  virtual void didClickAd(const AdRef&) {}
  virtual void didFailToDisplayAd(const AdRef& ad, const AdError& error) = 0;
  virtual void didPayRevenue(const AdRef& ad) = 0;
  /// Rewarded ads only.
  virtual void didRewardUser(const AdRef&) {}
};

class FullScreenAd;

/// One full-screen ad on screen: its window, close control and (rewarded) countdown.
class FullScreenAdPresentation : public std::enable_shared_from_this<FullScreenAdPresentation> {
 public:
  FullScreenAdPresentation(AdRef ad, std::weak_ptr<FullScreenAd> owner);
  ~FullScreenAdPresentation();

  const AdRef& ad() const { return ad_; }
  const std::shared_ptr<platform::ui::Window>& window() const { return window_; }
  /// Seconds left before the reward (rewarded ads), 0 once granted.
  int secondsLeft() const { return secondsLeft_; }
  bool rewardGranted() const { return rewardGranted_; }

  void start();
  /// What the close control does: takes the window down and tells the ad's delegate.
  void close();
  /// What a tap on the creative does.
  void tapCreative();

 private:
  void tick();

  AdRef ad_;
  std::weak_ptr<FullScreenAd> owner_;
  std::shared_ptr<platform::ui::Window> window_;
  std::shared_ptr<platform::ui::Label> countdown_;
  int secondsLeft_ = 0;
  bool rewardGranted_ = false;
  bool closed_ = false;
  std::uint64_t timer_ = 0;
};

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(std::string adUnitId, AdFormat format);
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  const std::string& adUnitId() const { return adUnitId_; }
  AdFormat format() const { return format_; }
  void setDelegate(std::weak_ptr<FullScreenAdDelegate> delegate) { delegate_ = std::move(delegate); }

  /// Asks the ad server; the delegate hears loaded or failed. A load while one runs is ignored.
  void load();
  bool isReady() const { return loaded_ != nullptr; }
  /// Shows the loaded ad; the delegate hears displayed (then revenue) or display failed.
  void show(const std::optional<std::string>& placement, const std::optional<std::string>& customData);

  /// How many loads reached the ad server.
  int loadCount() const { return loadCount_; }
  const std::optional<std::string>& lastCustomData() const { return lastCustomData_; }

 private:
  friend class FullScreenAdPresentation;
  std::shared_ptr<FullScreenAdDelegate> delegate() const { return delegate_.lock(); }

  std::string adUnitId_;
  AdFormat format_;
  std::weak_ptr<FullScreenAdDelegate> delegate_;
  AdRef loaded_;
  bool loading_ = false;
  int loadCount_ = 0;
  std::optional<std::string> lastCustomData_;
  std::shared_ptr<FullScreenAdPresentation> presentation_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class InterstitialAd final : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), AdFormat::interstitial) {}
};

class AppOpenAd final : public FullScreenAd {
 public:
  explicit AppOpenAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), AdFormat::appOpen) {}
};

class RewardedAd final : public FullScreenAd {
 public:
  explicit RewardedAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), AdFormat::rewarded) {}
  /// The SDK keeps one rewarded ad per ad unit.
  static std::shared_ptr<RewardedAd> shared(const std::string& adUnitId);
  /// Tests: forgets the shared rewarded ads.
  static void resetShared();
};

class BannerAdViewDelegate {
 public:
  virtual ~BannerAdViewDelegate() = default;
  virtual void didLoadAd(const AdRef& ad) = 0;
  virtual void didFailToLoadAd(const std::string& adUnitId, const AdError& error) = 0;
  virtual void didDisplayAd(const AdRef& ad) = 0;
  virtual void didPayRevenue(const AdRef& ad) = 0;
  virtual void didClickAd(const AdRef&) {}
};

/// A banner: shows its latest creative, and with auto-refresh on loads a new ad every
/// `bannerRefreshInterval` after each load ends. Auto-refresh is on from creation.
class BannerAdView final : public platform::ui::View {
 public:
  BannerAdView(std::string adUnitId, AdFormat format);
  ~BannerAdView() override;

  const std::string& adUnitId() const { return adUnitId_; }
  AdFormat format() const { return format_; }
  void setDelegate(std::weak_ptr<BannerAdViewDelegate> delegate) { delegate_ = std::move(delegate); }
  void setExtraParameter(const std::string& key, const std::string& value) { extraParameters_[key] = value; }
  std::optional<std::string> extraParameter(const std::string& key) const;
  void setCustomData(std::optional<std::string> customData) { customData_ = std::move(customData); }
  const std::optional<std::string>& customData() const { return customData_; }

  void loadAd();
  void startAutoRefresh();
  void stopAutoRefresh();
  bool isAutoRefreshing() const { return autoRefresh_; }

  const AdRef& currentAd() const { return current_; }
  int loadCount() const { return loadCount_; }

 private:
  void loadEnded();
  void scheduleRefresh();

  std::string adUnitId_;
  AdFormat format_;
  std::weak_ptr<BannerAdViewDelegate> delegate_;
  std::map<std::string, std::string> extraParameters_;
  std::optional<std::string> customData_;
  std::shared_ptr<platform::ui::ImageView> creativeView_;
  AdRef current_;
  bool autoRefresh_ = true;
  bool loading_ = false;
  int loadCount_ = 0;
  std::uint64_t refreshTimer_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The view a native ad fills: a headline and the creative.
class NativeAdView final : public platform::ui::View {
 public:
  NativeAdView();
  void fill(const Ad& ad);
  const std::string& headline() const { return headline_; }

 private:
  std::string headline_;
  std::shared_ptr<platform::ui::Label> headlineLabel_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
};

class NativeAdDelegate {
 public:
  virtual ~NativeAdDelegate() = default;
  /// `view` is the filled view (none when the load was not given one).
  virtual void didLoadNativeAd(const std::shared_ptr<NativeAdView>& view, const AdRef& ad) = 0;
  virtual void didFailToLoadNativeAd(const std::string& adUnitId, const AdError& error) = 0;
  virtual void didClickNativeAd(const AdRef&) {}
  virtual void didPayRevenue(const AdRef& ad) = 0;
};

class NativeAdLoader : public std::enable_shared_from_this<NativeAdLoader> {
 public:
  explicit NativeAdLoader(std::string adUnitId);
  ~NativeAdLoader();

  const std::string& adUnitId() const { return adUnitId_; }
  void setDelegate(std::weak_ptr<NativeAdDelegate> delegate) { delegate_ = std::move(delegate); }
  void setCustomData(std::optional<std::string> customData) { customData_ = std::move(customData); }
  const std::optional<std::string>& customData() const { return customData_; }

  void loadAd(std::shared_ptr<NativeAdView> into);
  void destroy(const AdRef& ad);
  /// The ids of the ads destroyed so far, oldest first.
  const std::vector<std::uint64_t>& destroyedAds() const { return destroyed_; }

 private:
  std::string adUnitId_;
  std::weak_ptr<NativeAdDelegate> delegate_;
  std::optional<std::string> customData_;
  std::vector<std::uint64_t> destroyed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::vendors::mediation
