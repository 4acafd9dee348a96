#include <Overlay/PanelCenter.h>

#include <Overlay/OverlayScene.h>
#include <Overlay/PanelHostWindow.h>
#include <Overlay/RetryPanelView.h>
#include <Overlay/ToastView.h>

#include <Platform/Core/RunLoop.h>

namespace dotwell {

namespace {
std::shared_ptr<PanelCenter>& panelCenterSlot() {
  static std::shared_ptr<PanelCenter> center;
  return center;
}
// One per process, kept apart from the instance's state: absent, or a shown window.
std::shared_ptr<PanelHostWindow>& window() {
  static std::shared_ptr<PanelHostWindow> w;
  return w;
}
}  // namespace

PanelCenter::PanelCenter() { observe(item_); }

const std::shared_ptr<PanelCenter>& PanelCenter::sharedPointer() {
  platform::assertOnMainLoop();
  auto& c = panelCenterSlot();
  if (!c) c = std::make_shared<PanelCenter>();
  return c;
}

PanelCenter& PanelCenter::shared() { return *sharedPointer(); }

void PanelCenter::resetShared() {
  if (auto& w = window()) {
    w->setHidden(true);
    w.reset();
  }
  panelCenterSlot().reset();
}

void PanelCenter::setItem(std::optional<OverlayItem> item) {
  platform::assertOnMainLoop();
  item_.set(std::move(item));
}

void PanelCenter::dismiss() {
  platform::assertOnMainLoop();
  if (item_.get()) item_.set(std::nullopt);
  if (auto w = std::move(window())) {
    window().reset();
    w->setHidden(true);
    // Released on the next turn of the main loop, not here: a panel's own button dismisses the
    // slot from inside the window's touch handling, which must not lose its hosting view midway.
    platform::RunLoop::main().post([keep = std::move(w)] {});
  }
}

void PanelCenter::dismiss(const platform::Uuid& id) {
  if (!item_.get() || item_.get()->id != id) return;
  dismiss();
}

void PanelCenter::showHostWindow() {
  platform::assertOnMainLoop();
  if (window() || !OverlayScene::isAvailable()) return;
  auto w = PanelHostWindow::make();
  w->setHidden(false);
  window() = std::move(w);
}

std::shared_ptr<PanelHostWindow> PanelCenter::hostWindow() { return window(); }

void PanelCenter::present(OverlayItem item) {
  setItem(std::move(item));
  showHostWindow();
}

void PanelCenter::presentErrorToast(std::string title, std::optional<std::string> subtitle) {
  present(OverlayItem::make(false, ToastView(ToastKind::error(std::move(title), std::move(subtitle)))));
}

void PanelCenter::presentValidationToast(std::string text) {
  present(OverlayItem::make(false, ToastView(ToastKind::validation(std::move(text)))));
}

void PanelCenter::presentRetryPanel(std::function<void()> onRetry) {
  present(OverlayItem::make(true, RetryPanelView(std::move(onRetry))));
}

}  // namespace dotwell
