/*
 * Wraps given content in a dimmed backdrop and a white card, choosing width, alignment and
 * transition by the `tablet` flag, and passes the result to `bannerSuppressed`.
 */
#include <Previews/PixelEditorPanelFrame.h>

#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/BannerSlot.h>

#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>

#include <string>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

decl::AnyView pixelEditorPanel(decl::AnyView content, const PixelEditorPanelFrame& f) {
  const double s = f.ds;
  const std::string id = f.id;
  auto backdrop = decl::Rectangle()
                      .fill(Color::black().withAlpha(0.5))
                      .ignoresSafeArea()
                      .onTapGesture([close = f.onBackdrop] {
                        // An empty handler is allowed; the tap then does nothing.
                        if (close) close();
                      })
                      .accessibilityIdentifier(id + ".backdrop");
  auto shape = decl::AnyView(AdaptivePanelShape(f.tablet, 24 * s).fill(Color::whiteColor()));
  // Just the white shape ignores the bottom safe area, so the content stays above it.
  if (!f.tablet) shape = shape.ignoresSafeArea(decl::Edges::only(decl::Edge::Bottom));
  // The width limit comes after the padding and so includes it: at s = 1 a tablet card leaves 375
  // − 32 = 343 for the content.
  auto card = content.padding(16 * s)
                  .padding(decl::Edges::only(decl::Edge::Bottom), 18 * s)
                  .frame(decl::FrameBounds{.maxWidth = f.tablet ? 375 * s : decl::kInfinity})
                  .background(shape)
                  .accessibilityIdentifier(id + ".card")
                  .transition(f.tablet ? decl::Transition::opacity().combined(decl::Transition::scale(0.92))
                                       : decl::Transition::move(decl::Edge::Bottom));
  // The backdrop is listed first so that the card lies over it.
  auto panel = decl::ZStack({backdrop, card}, f.tablet ? decl::Alignment{} : decl::Alignment::bottom());
  return bannerSuppressed(panel, f.reason, true, true);
}

}  // namespace dotwell
