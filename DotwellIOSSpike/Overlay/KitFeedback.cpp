/*
 * Forwards the controls' click, taps and impacts to the sound and haptics players through one
 * replaceable instance.
 */
#include <Overlay/KitFeedback.h>

#include <Settings/HapticsPlayer.h>
#include <Settings/SFXPlayer.h>

namespace dotwell {

namespace {
std::unique_ptr<KitFeedback>& slot() {
  static std::unique_ptr<KitFeedback> feedback;
  return feedback;
}
}  // namespace

// Built on first use and again after setShared(nullptr). A replacement destroys the old instance,
// so fetch the reference anew for each use.
KitFeedback& KitFeedback::shared() {
  auto& s = slot();
  if (!s) s = std::make_unique<KitFeedback>();
  return *s;
}

void KitFeedback::setShared(std::unique_ptr<KitFeedback> feedback) { slot() = std::move(feedback); }

void KitFeedback::playClick() { SFXPlayer::shared().play("click", 1.0f, 0.4f); }

void KitFeedback::withDefaultTap(const std::function<void()>& action) {
  HapticsPlayer::shared().withDefaultTap(action);
}

void KitFeedback::impact(platform::media::ImpactStyle style) { HapticsPlayer::shared().impact(style); }

void KitFeedback::press(bool playsSFX, bool playsHaptics, const std::function<void()>& action) {
  KitFeedback& feedback = shared();
  if (playsSFX) feedback.playClick();
  if (playsHaptics) {
    feedback.withDefaultTap(action);
  } else if (action) {
    // The action must run with haptics off too; calling an empty std::function would throw, hence
    // the check.
    action();
  }
}

}  // namespace dotwell
