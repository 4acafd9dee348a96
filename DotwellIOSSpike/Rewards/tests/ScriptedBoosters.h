#pragma once
// The booster services the reward panels' tests drive: every call the panels make is recorded in
// order, and the rewarded video and the replay of failed spends each take a second of virtual
// time, so a test can act while one is still running.
#include <Game/GameServices.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Graphics/Color.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dotwell::test {

class ScriptedBoosters final : public GameBoosterServices {
 public:
  enum class Replay { succeeds, fails, throws };

  // "replay", "credit N", "fly N [granting]" and "video ORIGIN", in call order.
  std::vector<std::string> calls;
  std::vector<std::string> videos;
  /// The drawing id each video was asked for, in call order.
  std::vector<std::optional<std::string>> videoDrawings;
  std::vector<std::pair<BoardTool, std::int64_t>> added;
  bool grants = true;
  bool videoShowing = false;
  /// Runs when a video is refused, before its result comes back (the app's ad placements show
  /// their error toast there).
  std::function<void()> onRefusal;
  Replay replay = Replay::succeeds;

  std::int64_t quantity(BoardTool) const override { return 0; }
  void addBonus(BoardTool tool, std::int64_t n) override { added.emplace_back(tool, n); }
  void unlockForSession(BoardTool) override {}
  std::set<std::string> sessionUnlocked() const override { return {}; }
  bool blockedDueToFailedCoinUse() const override { return false; }
  platform::Publisher<bool> blockedDueToFailedCoinUsePublisher() const override { return blocked_.publisher(); }
  platform::Task<bool> retryFailedPurchases() override {
    calls.push_back("replay");
    co_await platform::sleep(std::chrono::seconds(1));
    if (replay == Replay::throws) throw std::runtime_error("wallet unreachable");
    co_return replay == Replay::succeeds;
  }
  void addLocalCoins(std::int64_t n) override { calls.push_back("credit " + std::to_string(n)); }
  void presentReceivedCoins(std::int64_t n, bool, bool grant) override {
    calls.push_back("fly " + std::to_string(n) + (grant ? " granting" : ""));
  }
  /// As the ads service: one full-screen video at a time; a request while one shows is refused
  /// at once (not granted). Every request's drawing id is recorded, refused or not.
  platform::Task<bool> showRewarded(std::string origin, std::optional<std::string> drawingId) override {
    videoDrawings.push_back(drawingId);
    if (videoShowing) {
      calls.push_back("video " + origin + " refused");
      co_return false;
    }
    calls.push_back("video " + origin);
    videos.push_back(origin);
    videoShowing = true;
    co_await platform::sleep(std::chrono::seconds(1));
    videoShowing = false;
    if (!grants && onRefusal) onRefusal();
    co_return grants;
  }
  bool rewardedVideoRunning() const override { return false; }
  void bonusUnlocked(const std::string&, const std::string&) override {}
  void pixelTextureChanged(const std::string&, const std::string&) override {}
  platform::ui::decl::AnyView bonusRewardPanel(BoardTool, std::string, std::optional<std::string>,
                                               std::function<void()>) const override {
    return platform::ui::Color::clear();
  }
  platform::ui::decl::AnyView bonusTutorialOverlay(BonusTutorialOverlayInputs) const override {
    return platform::ui::Color::clear();
  }
  platform::ui::decl::AnyView tutorialSpotlightScrim(platform::ui::Color, double, platform::ui::Rect,
                                                     double) const override {
    return platform::ui::Color::clear();
  }
  platform::ui::decl::AnyView outlinedTitle(std::string, double) const override { return platform::ui::Color::clear(); }
  platform::ui::decl::AnyView refillPanel(BoardTool, std::function<void()>) const override {
    return platform::ui::Color::clear();
  }
  platform::ui::decl::AnyView retryPanel(std::function<void()>, std::function<void()>) const override {
    return platform::ui::Color::clear();
  }

 private:
  platform::Published<bool> blocked_{false};
};

}  // namespace dotwell::test
