#pragma once
// `GameTopBar`: the strip across the top of the game screen: back, the gift countdown (while a
// timed gift counts down), a gap, music, the coin pill and settings (hidden in baby mode). Its
// buttons set the screen's flags and the screen presents the panels; it observes the gift
// countdown on its own, so a tick rebuilds the bar and not the whole screen.
//
// Descriptions are built and used on the main loop.
#include <Game/GameContent.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>

#include <memory>
#include <string>

namespace dotwell {

/// The bar, with what it shows as read when it is described (the gift countdown, the music
/// playing, baby mode): described again with all of them as before, it is not built or drawn
/// again.
struct GameTopBar : platform::ui::decl::View<GameTopBar> {
  static constexpr bool kBodyFollowsValue = true;

  std::shared_ptr<GameContent> content;
  /// The countdown's last second seen: its change rebuilds the bar.
  platform::ui::decl::State<std::int64_t> giftSeconds{0};
  double hudScale = 1;
  bool countdown = false;
  std::int64_t secondsRemaining = 0;  // while the countdown shows
  std::string musicIcon;
  bool babyMode = false;

  explicit GameTopBar(std::shared_ptr<GameContent> content);
  platform::ui::decl::AnyView body() const;
  friend bool operator==(const GameTopBar& a, const GameTopBar& b) {
    return a.content == b.content && a.hudScale == b.hudScale && a.countdown == b.countdown &&
           a.secondsRemaining == b.secondsRemaining && a.musicIcon == b.musicIcon && a.babyMode == b.babyMode;
  }

  /// Back: in onboarding, archive the drawing's project and finish onboarding; else leave with
  /// the "ingame_back" interstitial.
  static void backTapped(GameContent& content);
  /// The countdown: close the gift panel at once and open it afresh one main-loop turn later
  /// (unless the countdown ended meanwhile).
  static void giftCountdownTapped(GameContent& content);
};

}  // namespace dotwell
