#pragma once
// What the pixel editor's two panels share (the colour picker and the import panel): over a
// backdrop of black at 0.5 whose tap closes the panel, a card holding the content padded 16 on
// every side and 18 more at the bottom, on a white panel outline of radius 24. On a phone the
// card is docked at the bottom across the width (its white reaching under the bottom safe area)
// and moves in from the bottom edge; on a tablet-shaped screen (height / width below 1.7) it is
// centred, at most 375 wide, and fades in from a scale of 0.92. The banner ad is hidden while the
// panel shows, on phones.
//
// Built and used on the main loop.
#include <Overlay/BannerVisibilityCenter.h>

#include <Platform/UI/Declarative/AnyView.h>

#include <functional>

namespace dotwell {

struct PixelEditorPanelFrame {
  bool tablet = false;
  double ds = 1;
  std::function<void()> onBackdrop;
  BannerSuppressionReason reason = BannerSuppressionReason::colorPicker;
  /// The accessibility identifier prefix: "<prefix>.backdrop", "<prefix>.card".
  const char* id = "panel";
};

platform::ui::decl::AnyView pixelEditorPanel(platform::ui::decl::AnyView content, const PixelEditorPanelFrame& frame);

}  // namespace dotwell
