#pragma once
// The game screen's advertising as tests see it: the interstitials asked for (optionally taking
// `showSeconds` of the virtual clock each), the in-game interval's start, and the banner
// suppressions by reason. No ad of the app's is ever shown: a test may put a banner of its own in
// the slot, and `bannerShown` says whether it may show (no suppression holds). Test programs whose
// screens reach the ads slot install it (the app's own slot has no default).
#include <Game/GameServices.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Color.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dotwell::test {

class RecordingAds final : public GameAdsServices {
 public:
  std::vector<Analytics::InterstitialOrigin> interstitials;
  platform::WallTime start{};
  double showSeconds = 0;
  std::map<BannerSuppressionReason, bool> suppressed;
  /// What the banner slot shows (a clear view when unset).
  std::function<platform::ui::decl::AnyView()> banner;
  /// False while a suppression holds, as the app's banner hides.
  platform::Published<bool> bannerShown{true};
  /// The reasons whose suppression holds now.
  std::set<BannerSuppressionReason> activeSuppressions() const {
    std::set<BannerSuppressionReason> out;
    for (const auto& [reason, on] : suppressed)
      if (on) out.insert(reason);
    return out;
  }
  platform::WallTime interstitialIntervalStart() const override { return start; }
  void setInterstitialIntervalStart(platform::WallTime t) override { start = t; }
  platform::Task<void> showInterstitialIfEligible(Analytics::InterstitialOrigin origin, std::string, bool) override {
    interstitials.push_back(origin);
    if (showSeconds > 0)
      co_await platform::sleep(
          std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(showSeconds)));
  }
  platform::ui::decl::AnyView bannerSlot() const override {
    return banner ? banner() : platform::ui::decl::AnyView(platform::ui::Color::clear());
  }
  void setBannerSuppressed(BannerSuppressionReason reason, bool active) override {
    suppressed[reason] = active;
    if (const bool shown = activeSuppressions().empty(); shown != bannerShown.get()) bannerShown.set(shown);
  }
  void giftCountdownClicked(std::int64_t) override {}
};

/// Installs a fresh `RecordingAds` as the game's ads slot and returns it.
inline std::shared_ptr<RecordingAds> installRecordingAds() {
  auto ads = std::make_shared<RecordingAds>();
  GameServices services = GameServices::shared();
  services.ads = ads;
  GameServices::setShared(std::move(services));
  return ads;
}

}  // namespace dotwell::test
