#pragma once
// The loading overlay for video content: a dimmed, rounded box around a large spinner that fades
// in and out. Its size is the spinner's plus 30 points on every side (its intrinsic size); the
// creator only positions it. Main run loop.
#include <Platform/UI/Input/ActivityIndicatorView.h>

#include <memory>

namespace orvik {

class OrvikVideoPlayerLoaderView : public platform::ui::View {
 public:
  static constexpr double kInset = 30;
  static constexpr double kFadeDuration = 0.4;

  OrvikVideoPlayerLoaderView();

  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityIndicatorView() const { return indicator_; }

  /// Fades in and starts the spinner; nothing while shown (or still fading out).
  void show();
  /// Fades out, then hides and stops the spinner; nothing while hidden.
  void hide();

  platform::ui::Size intrinsicContentSize() const override;

 private:
  std::shared_ptr<platform::ui::ActivityIndicatorView> indicator_;
};

}  // namespace orvik
