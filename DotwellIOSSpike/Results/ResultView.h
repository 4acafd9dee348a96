#pragma once
// The result screen over a finished picture. The board keeps drawing the picture behind a
// transparent hero area, and the view reports on every scroll where the hero's centre is on
// screen (`onScroll`), so the board can follow it. Around it: a top bar (title, visibility and
// export buttons), a replay control and, for posts with a cell animation, the animated hero, the
// go-to-catalog button with the recommendations below, confetti, the coin reward popup and the
// detail sheet of a tapped recommendation. Every intent leaves through the closures of
// `ResultViewInputs`; the view only changes its own state, credits the claimed coins and asks for
// the rating prompt.
//
// While it shows, the hero's cell animation is asked of the shared library (and dropped), so the
// animated hero starts at once when the chrome comes.
//
// The chrome and the coin popup come when the completion time-lapse ends (`timelapseRunning`
// turning false). A view made after the time-lapse has already ended runs that step when it
// appears, so its coins and chrome still come. The onboarding form has no scrolling, export,
// coins or recommendations, and a large continue button.
//
// Main loop.
#include <Content/CatalogPost.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Image.h>

#include <functional>
#include <optional>
#include <string>

namespace dotwell {

/// What the game screen hands the result view (closures may be left empty).
struct ResultViewInputs {
  std::optional<platform::ui::Image> image = std::nullopt;
  std::string completedId;
  std::optional<CatalogPost> animationPost = std::nullopt;
  bool timelapseRunning = false;
  bool onboardingMode = false;
  bool secretReward = false;
  bool canShowVisibility = false;
  bool postPublished = false;
  std::function<void()> onVisibility = nullptr;
  std::function<void()> onRewardClaimed = nullptr;
  std::function<void()> onGallery = nullptr;
  std::function<void()> onShare = nullptr;
  std::function<void(const CatalogPost&)> onPick = nullptr;
  std::function<void()> onReplay = nullptr;
  std::function<void(double)> onScroll = nullptr;
};

/// The layout lengths of the result view for a screen and design scale (points).
struct ResultMetrics {
  bool wide = false;
  double layoutScale = 1;
  double onboardingTopExtra = 0;
  double heroCenterY = 0;
  double heroSide = 0;
  double heroAreaHeight = 0;
  double replayLabelTop = 0;
  static ResultMetrics of(platform::ui::Size screen, double ds, bool onboarding);
};

struct ResultView : platform::ui::decl::View<ResultView> {
  ResultViewInputs inputs;
  platform::ui::decl::State<bool> showChrome{false};
  platform::ui::decl::State<bool> showCoins{false};
  platform::ui::decl::State<bool> coinsClaimed{false};
  platform::ui::decl::State<double> contentTop{59};
  platform::ui::decl::State<double> scrollOffset{0};
  platform::ui::decl::State<std::optional<CatalogPost>> recommendationPreview;
  platform::ui::decl::State<bool> animationHiddenForReplay{false};
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  explicit ResultView(ResultViewInputs in) : inputs(std::move(in)) {}
  platform::ui::decl::AnyView body() const;

  /// The time-lapse has ended: the coins and the chrome come (once; after a replay only the hero
  /// comes back).
  void timelapseEnded() const;
  /// The scroll view moved to content offset `offset`.
  void scrolled(double offset) const;
  /// The coin popup handed `amount` back.
  void claimCoins(std::int64_t amount) const;
};

}  // namespace dotwell
