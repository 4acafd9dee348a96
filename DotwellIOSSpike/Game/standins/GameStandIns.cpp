/*
 * Supplies inert implementations of the game screen's shell, admin, panel and result services.
 * `gameStandIns` starts from `GameServices::stores()` and puts a newly made object in each of
 * those four slots; the other slots keep what `stores()` gave. A namespace-scope constant hands
 * that function to `GameServices::setStandIns` during static initialisation. The panels share
 * `standInPanel`, whose single button runs the closure the caller passed, so control returns to
 * the game through that closure.
 */
#include "GameStandIns.h"

#include <Game/GameContent.h>
#include <Game/GameLog.h>
#include <Game/StoreResultServices.h>
#include <Theme/AppFont.h>
#include <Theme/Palette.h>

#include <Content/Analytics.h>
#include <Overlay/OverlayStrings.h>

#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <memory>
#include <utility>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// Each flag lives in a `Published`, so the getter and its publisher read the same state. Nothing
// in the class sets either flag, so both stay false.
class StandInShell final : public GameShellServices {
 public:
  std::string tabScreenName() const override { return "catalog"; }
  bool babyMode() const override { return babyMode_.get(); }
  platform::Publisher<bool> babyModePublisher() const override { return babyMode_.publisher(); }
  bool adminHideBonusButtons() const override { return hideBonus_.get(); }
  platform::Publisher<bool> adminHideBonusButtonsPublisher() const override { return hideBonus_.publisher(); }
  bool showsBanner() const override { return true; }
  void recordCurrentDrawing(const std::string&) override {}
  // The one recording method that leaves a trace: a navigation shows up in the game log, while the
  // drawing records are dropped.
  void recordNavigation(const std::string& from, const std::string& to) override {
    gameLog().info("[Navigation] From {} to {}", from, to);
  }
  void setLatestDrawing(const std::optional<DrawingRaw>&, GameDrawingState) override {}

 private:
  platform::Published<bool> babyMode_{false};
  platform::Published<bool> hideBonus_{false};
};

class StandInAdmin final : public GameAdminServices {
 public:
  bool uaQuickClearButton() const override { return false; }
};

class StandInPanels final : public GamePanelFactories {
 public:
  decl::AnyView settingsView(std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("settings"), std::move(onClose));
  }
  decl::AnyView musicSelectionView(std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("music"), std::move(onClose));
  }
  decl::AnyView giftPanel(std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("gift"), std::move(onClose));
  }
  // The current visibility and the change callback are unnamed and dropped, so the panel looks the
  // same for true and false and never reports a change. Only closing works.
  decl::AnyView visibilityPanel(bool, std::function<void(bool)>, std::function<void()> onClose) const override {
    return standInPanel(OverlayStrings::localized("visibility"), std::move(onClose));
  }
  decl::AnyView resultView(std::shared_ptr<GameContent> content) const override {
    // Back from the result: onboarding ends, otherwise the screen leaves.
    return standInPanel(OverlayStrings::localized("result"), [weak = std::weak_ptr<GameContent>(content)] {
      // The closure holds the content weakly, so an open result view does not keep it alive. A tap
      // after the content has gone finds null and does nothing.
      auto c = weak.lock();
      if (!c) return;
      // The two exits exclude each other: when `onboardingDone` is set it runs alone, and `leave`
      // is not called here.
      if (c->onboardingDone) {
        c->onboardingDone();
      } else {
        c->leave(Analytics::InterstitialOrigin::resultBack);
      }
    });
  }
  // The `co_return` is what makes this a coroutine. With an empty body it would be an ordinary
  // function that returns no task.
  platform::Task<void> preloadResultRecommendations(std::string) override { co_return; }
};

// The stores' members as the app has them. Nothing else of the neighbours: no profile, no gift,
// no rewarded video; cells are cards with the post's title.
class StandInResult final : public StoreResultServices {
 public:
  bool profileComplete() const override { return false; }
  std::optional<CatalogPost> giftPost() const override { return std::nullopt; }
  void unlockGift(const CatalogPost&) override {}
  void requestPlay(const CatalogPost&) override {}
  std::vector<CatalogPost> bookmarks() const override { return {}; }
  // Nothing in this class changes `signals_`, so the value behind this publisher stays 0.
  platform::Publisher<std::int64_t> drawingSignals() const override { return signals_.publisher(); }
  std::vector<std::string> observedCategoryOrder() const override { return {}; }
  std::vector<CatalogPost> resultForYouPosts() const override { return {}; }
  void requestRatingIfEligible() override {}
  void setDailyTutorialVisible(bool) override {}
  platform::Task<bool> showRewarded(std::string, std::optional<std::string>) override { co_return false; }
  decl::AnyView drawingCell(const CatalogPost& post) const override {
    // The title is optional. A post with the id "p7" and no title gets a card reading "p7".
    return card(post.data.title.value_or(post.post_id));
  }
  decl::AnyView bookCell(const CatalogPost& post) const override {
    return card(post.data.title.value_or(post.post_id));
  }
  decl::AnyView projectCell(const GameSaveRecord& record) const override { return card(record.drawingId); }
  decl::AnyView animatedDrawingPreview(const CatalogPost&, std::int64_t) const override { return Color::clear(); }
  // Play and close are two whole panels stacked under the card. Each brings its own button from
  // `standInPanel`, so the button of the "play" panel is the one that starts the drawing.
  decl::AnyView drawingPreviewView(const CatalogPost& post, std::function<void(const CatalogPost&)> onPlay,
                                   std::function<void()> onClose) const override {
    return decl::VStack({card(post.data.title.value_or(post.post_id)).frame(160, 160),
                         standInPanel(OverlayStrings::localized("play"),
                                      [post, onPlay] {
                                        // `post` is captured by value because the parameter is a
                                        // reference that may be gone when the button is tapped. An
                                        // empty `onPlay` leaves the button without effect.
                                        if (onPlay) onPlay(post);
                                      }),
                         standInPanel(OverlayStrings::localized("button_close"), std::move(onClose))});
  }
  // Of the options only the title and `onNotNow` are used: the panel's button stands for
  // declining, and collecting the gift cannot be triggered from here.
  decl::AnyView giftCollectView(GiftCollectOptions options) const override {
    return standInPanel(options.title, std::move(options.onNotNow));
  }

 private:
  static decl::AnyView card(const std::string& title) {
    return decl::ZStack({decl::RoundedRectangle(12).fill(Color::whiteColor()),
                         decl::Text(title)
                             .font(AppFont::appRounded(12, platform::ui::FontWeight::Bold))
                             .foregroundColor(Color::rgb(75, 75, 75))
                             .padding(6)});
  }
  platform::Published<std::int64_t> signals_{0};
};

// Registered before any test runs, so `GameServices::shared()` answers the stand-ins from the start.
[[maybe_unused]] const bool gameStandInsRegistered = [] {
  // Passes the function itself, not a set built at this point.
  GameServices::setStandIns(gameStandIns);
  // The value only gives the constant something to be initialised with; running the lambda is what
  // matters.
  return true;
}();

}  // namespace

GameServices gameStandIns() {
  // The copy from `stores()` has to come first, since the assignments below replace single slots
  // in it.
  auto services = GameServices::stores();
  services.shell = std::make_shared<StandInShell>();
  services.admin = std::make_shared<StandInAdmin>();
  services.panels = std::make_shared<StandInPanels>();
  services.result = std::make_shared<StandInResult>();
  return services;
}

// Takes both arguments by value and moves them into the view, so the button owns `onClose` for as
// long as it exists. The panel does not remove itself: it goes away only if the closure makes that
// happen.
decl::AnyView standInPanel(std::string title, std::function<void()> onClose) {
  return decl::VStack({decl::Text(std::move(title))
                           .font(AppFont::appRounded(22, platform::ui::FontWeight::Bold))
                           .foregroundColor(Color::rgb(75, 75, 75)),
                       decl::Button(
                           [onClose = std::move(onClose)] {
                             // Calling an empty `std::function` throws `std::bad_function_call`,
                             // so a panel made without a closure gets a button that does nothing.
                             if (onClose) onClose();
                           },
                           decl::Text(OverlayStrings::localized("button_close"))
                               .font(AppFont::appRounded(17, platform::ui::FontWeight::Bold))
                               .foregroundColor(Color::whiteColor())
                               .padding(platform::ui::EdgeInsets{.top = 10, .left = 24, .bottom = 10, .right = 24})
                               .background(decl::Capsule().fill(palette::blue())))
                           .accessibilityIdentifier("panel.close")},
                      16)
      .padding(24)
      .background(decl::RoundedRectangle(16).fill(Color::whiteColor()));
}

}  // namespace dotwell
