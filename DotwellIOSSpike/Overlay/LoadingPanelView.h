#pragma once
// The loading panel's content: the whole screen dimmed (black at 74.5 %), the app's launch icon
// (128·s square, centred) and the spinning arc (28.333·s, 96·s above the bottom), with
// s = width / 375 of the full screen.
//
// `BufferingArc`: an open arc (0.761 of a circle) stroked in white inside its frame, turned by a
// closed-form function of the clock on every display frame: one accelerating turn in the first
// second, a 189° jump within a sixtieth of a second, then an ease to 900.34°; the 2 s cycle
// starts again at 0°. Every arc counts from one reference instant per process, taken the first
// time any arc draws, so arcs turn in step.
//
// Descriptions are built and used on the main loop; `angleDegrees` is pure.
#include <Platform/UI/Declarative/AnyView.h>

namespace dotwell {

struct BufferingArc : platform::ui::decl::View<BufferingArc> {
  static constexpr double kTrim = 0.761;
  static constexpr double kCycleSeconds = 2.0;

  double stroke;

  explicit BufferingArc(double stroke) : stroke(stroke) {}
  /// The turn, in degrees, `elapsed` seconds after the reference instant.
  static double angleDegrees(double elapsed);
  /// Forgets the reference instant, so the next arc drawn starts a new one (tests).
  static void resetReferenceInstant();
  platform::ui::decl::AnyView body() const;
};

struct LoadingPanelView : platform::ui::decl::View<LoadingPanelView> {
  static constexpr double kDimOpacity = 0.745;
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
