#pragma once
// The app's one full-screen, touch-blocking waiting overlay, in a window of its own at the alert
// level + 1 (above the panel slot's window). Several flows may hold it at once: each `show`
// returns an id of its own (tag, "-", an upper-case UUID); the panel fades in (0.15 s) with the
// first id and fades out (0.15 s) when the last is released; the window is built afresh for each
// showing and released after its fade-out.
//
// While another component shows a full-screen presentation of its own (interstitial and
// rewarded-video ads), the window turns invisible at once and lets touches through; when the
// last such presentation ends, it comes back at full opacity, without a fade, on the next turn
// of the main loop — only if it is still held and still the same window by then.
//
// One shared instance; lives on the main loop.
#include <Platform/UI/Views/Window.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace dotwell {

class LoadingPanel : public std::enable_shared_from_this<LoadingPanel> {
 public:
  static constexpr double kFadeSeconds = 0.15;
  static constexpr double kWindowLevel = platform::ui::WindowLevel::alert + 1;

  static LoadingPanel& shared();
  /// Hides and drops the shared panel's window and state (tests).
  static void resetShared();

  /// Takes a hold on the panel and brings it up if it is not; returns the hold's id.
  std::string show(std::string_view tag);
  /// Releases one hold (an id not held is ignored); the last one takes the panel down.
  void hide(const std::string& id);
  /// Brings the window up when holds exist and no window does (and a screen is there).
  void presentIfNeeded();

  void beginExternalPresentation();
  /// Ignored when no presentation was begun.
  void endExternalPresentation();

  const std::set<std::string>& showIds() const { return showIds_; }
  const std::shared_ptr<platform::ui::Window>& window() const { return window_; }
  int externalPresentationDepth() const { return externalPresentationDepth_; }

 private:
  std::set<std::string> showIds_;
  std::shared_ptr<platform::ui::Window> window_;
  int externalPresentationDepth_ = 0;
};

}  // namespace dotwell
