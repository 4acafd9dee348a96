/*
 * Keeps a set of hold ids and at most one current window to go with them. The first show builds
 * the window through presentIfNeeded, and the hide that empties the set fades it out. A separate
 * depth counter for foreign presentations changes only the window's alpha and touch handling, not
 * the holds, so the two can overlap in either order.
 */
#include <Overlay/LoadingPanel.h>

#include <Overlay/LoadingPanelView.h>
#include <Overlay/OverlayScene.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Views/Layer.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::View;
using platform::ui::Window;

namespace {
std::shared_ptr<LoadingPanel>& loadingPanelSlot() {
  static std::shared_ptr<LoadingPanel> panel;
  return panel;
}
}  // namespace

LoadingPanel& LoadingPanel::shared() {
  platform::assertOnMainLoop();
  auto& p = loadingPanelSlot();
  // Must be owned by a shared_ptr: endExternalPresentation uses weak_from_this, which would
  // otherwise be empty, and its restore would not run.
  if (!p) p = std::make_shared<LoadingPanel>();
  return *p;
}

void LoadingPanel::resetShared() {
  if (auto& p = loadingPanelSlot(); p && p->window_) p->window_->setHidden(true);
  loadingPanelSlot().reset();
}

std::string LoadingPanel::show(std::string_view tag) {
  platform::assertOnMainLoop();
  // The UUID keeps two holds with the same tag apart, so each needs its own hide.
  std::string id = std::string(tag) + "-" + platform::Uuid::random().uppercased();
  showIds_.insert(id);
  presentIfNeeded();
  return id;
}

void LoadingPanel::presentIfNeeded() {
  platform::assertOnMainLoop();
  // Without a screen the hold stays recorded, and a later presentIfNeeded or show can still bring
  // the window up.
  if (showIds_.empty() || window_ || !OverlayScene::isAvailable()) return;
  auto w = std::make_shared<Window>();
  w->setWindowLevel(kWindowLevel);
  w->setBackgroundColor(platform::ui::Color::clear());
  auto hosting = std::make_shared<decl::HostingView>(decl::AnyView(LoadingPanelView()));
  hosting->setBackgroundColor(platform::ui::Color::clear());
  hosting->setFrame(w->bounds());
  w->addSubview(hosting);
  // A window built during a foreign presentation stays at alpha 0 and lets touches through until
  // endExternalPresentation restores it.
  w->setUserInteractionEnabled(externalPresentationDepth_ == 0);
  View::performWithoutAnimation([&] { w->setAlpha(0); });
  w->setHidden(false);
  window_ = w;
  // The first frame is complete before the fade starts.
  w->layoutIfNeeded();
  hosting->updateNow();
  if (externalPresentationDepth_ == 0) View::animate(kFadeSeconds, [&] { w->setAlpha(1); });
}

void LoadingPanel::hide(const std::string& id) {
  platform::assertOnMainLoop();
  showIds_.erase(id);
  // With A and B held, hide(A) leaves B and stops here; hide(B) empties the set and starts the
  // fade.
  if (!showIds_.empty() || !window_) return;
  // The field is cleared first, so a show during the fade-out builds a new window; the
  // animation's closures keep the old one alive until it is hidden.
  auto old = std::move(window_);
  window_.reset();
  View::animate(
      kFadeSeconds, [&] { old->setAlpha(0); }, [old](bool) { old->setHidden(true); });
}

void LoadingPanel::beginExternalPresentation() {
  platform::assertOnMainLoop();
  // Only the step from 0 to 1 hides the window; nested begins just count, and each needs its own
  // end.
  const int before = externalPresentationDepth_++;
  if (before != 0 || !window_) return;
  // A fade-in still under way would otherwise keep the window visible after its alpha is set to 0.
  window_->layer().removeAllAnimations();
  View::performWithoutAnimation([&] { window_->setAlpha(0); });
  window_->setUserInteractionEnabled(false);
}

void LoadingPanel::endExternalPresentation() {
  platform::assertOnMainLoop();
  if (externalPresentationDepth_ == 0) return;
  if (--externalPresentationDepth_ != 0 || showIds_.empty() || !window_) return;
  std::weak_ptr<LoadingPanel> weakSelf = weak_from_this();
  std::weak_ptr<Window> weakWindow = window_;
  // A hide, a new begin or a replaced window before this runs cancels the restore.
  platform::RunLoop::main().post([weakSelf, weakWindow] {
    auto self = weakSelf.lock();
    auto w = weakWindow.lock();
    if (!self || !w) return;
    if (self->externalPresentationDepth_ != 0 || self->showIds_.empty() || self->window_ != w) return;
    w->setUserInteractionEnabled(true);
    View::performWithoutAnimation([&] { w->setAlpha(1); });
  });
}

}  // namespace dotwell
