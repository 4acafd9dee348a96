/*
 * Draws the panel slot's current item in a transparent window and decides whether that window
 * takes touches. `make` hosts a root that observes the shared center, so a new item is redrawn in
 * the same window, while `hitTest` reads the same center afresh for each touch.
 */
#include <Overlay/PanelHostWindow.h>

#include <Overlay/LayoutScale.h>
#include <Overlay/PanelCenter.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Size;

decl::AnyView PanelHostRoot::body() const {
  // Copied so that the reader's closure carries its own item instead of a reference into the
  // center.
  const std::optional<OverlayItem> item = center->item();
  // The hosting view lays the slot out in the safe area; backdrops and panels that ignore it
  // reach the screen's edges themselves.
  return decl::GeometryReader([item](const decl::GeometryProxy& proxy) {
    const Size size = proxy.size();
    decl::AnyView content = item ? item->content.id(item->id.toString()) : decl::EmptyView();
    return decl::ZStack({content})
        .environment<DesignScaleKey>(scaleForScreen(size))
        .environment<ScreenSizeKey>(size)
        .environment<OverlayItemIdKey>(item ? std::optional(item->id) : std::nullopt);
  });
}

PanelHostWindow::PanelHostWindow() {
  setWindowLevel(kPanelHostWindowLevel);
  setBackgroundColor(platform::ui::Color::clear());
}

std::shared_ptr<PanelHostWindow> PanelHostWindow::make() {
  auto w = std::make_shared<PanelHostWindow>();
  // Built here and not in the constructor, so a window constructed directly has no hosting view.
  w->hosting_ = std::make_shared<decl::HostingView>(decl::AnyView(PanelHostRoot(PanelCenter::sharedPointer())));
  w->hosting_->setBackgroundColor(platform::ui::Color::clear());
  w->hosting_->setFrame(w->bounds());
  w->addSubview(w->hosting_);
  return w;
}

platform::ui::View* PanelHostWindow::hitTest(platform::ui::Point p, const platform::ui::Event* event) {
  const auto& item = PanelCenter::shared().item();
  // Null means this window has no view for the touch, even where a toast is drawn.
  if (!item || !item->blocksInput) return nullptr;
  return Window::hitTest(p, event);
}

void PanelHostWindow::layoutSubviews() {
  // Resized before the base class lays out, so the hosted content follows a change of the window's
  // bounds.
  if (hosting_) hosting_->setFrame(bounds());
  Window::layoutSubviews();
}

}  // namespace dotwell
