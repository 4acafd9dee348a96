#pragma once
// The two-phase coach mark of the game screen for a tool's first use and for the first drawing.
// Phase 1: a white veil with a hole around the tool's button (or a palette swatch), a speech
// bubble, and a hand tapping the hole; a tap in the hole calls back, touches on the veil go
// nowhere. Other phases: the veil covers only the top bar, the bubble gives the second text and
// the hand taps or swipes at a point of the board, which stays usable. The game screen owns the
// phase and every input; the overlay keeps only the start of the hand's one-second cycle, which
// restarts on appearing and at each change of phase.
//
// Lengths scale by k = main-screen height / 812. Descriptions are built and used on the main loop.
#include <BoardModel/BoardTool.h>

#include <Platform/Core/Clock.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <functional>
#include <optional>
#include <string>

namespace dotwell {

struct BonusTutorialOverlay : platform::ui::decl::View<BonusTutorialOverlay> {
  std::optional<BoardTool> tool;
  std::int64_t phase = 1;
  /// In screen coordinates.
  platform::ui::Rect buttonFrame;
  std::optional<std::string> firstTextKey;
  std::optional<std::string> secondTextKey;
  std::optional<platform::ui::Point> boardTarget;
  bool fingerVisible = true;
  std::function<void()> onPhaseOneTap;
  platform::ui::decl::State<platform::MonotonicTime> animationStartedAt{platform::Clock::shared().monotonicNow()};

  /// The phase-1 hole and its corner radius.
  struct Hole {
    platform::ui::Rect rect;
    double cornerRadius = 0;
  };
  static Hole phaseOneHole(std::optional<BoardTool> tool, platform::ui::Rect buttonFrame, double k);
  /// Where the spotlight (and the fingertip) is, and whether the hand swipes there.
  static platform::ui::Point spotlightCenter(std::int64_t phase, platform::ui::Rect buttonFrame,
                                             std::optional<platform::ui::Point> boardTarget);
  static bool swipes(std::int64_t phase, std::optional<BoardTool> tool, std::optional<platform::ui::Point> boardTarget);
  /// The hand at `elapsed` seconds of its cycle: scale, rotation (degrees, clockwise) and offset.
  struct HandPose {
    double scale = 1;
    double rotation = 0;
    double dx = 0;
    double dy = 0;
  };
  static HandPose handPose(bool swiping, double elapsed, double k);
  /// The bubble's centre on a screen of `screen` size with bottom inset `bottomInset`. On a
  /// phone 228k above the inset; on a pad, where the fitted board reaches lower, just above the
  /// button (or swatch) the overlay points at, so the bubble keeps off the board, and above a
  /// booster whose hole (`holeShown`: the first step) it would otherwise cover.
  static platform::ui::Point bubbleCenter(platform::ui::Size screen, double bottomInset, platform::ui::Rect buttonFrame,
                                          bool pad, bool holeShown);
  /// How far the hand is lifted (≤ 0) so that it stays on screen at the lowest point of its
  /// motion: a spotlight near the bottom edge (a palette swatch) would leave it cut off.
  static double handLift(platform::ui::Point centre, double screenHeight, double k);
  /// The localisation key of the bubble (empty when neither the inputs nor the tool give one).
  std::string textKey() const;

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
