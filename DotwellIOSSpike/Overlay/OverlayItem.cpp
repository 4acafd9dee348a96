/*
 * Builds the dimming layer from a black colour view, fading it before it spreads past the safe
 * area.
 */
#include <Overlay/OverlayItem.h>

#include <Platform/UI/Declarative/Shape.h>

namespace dotwell {

namespace decl = platform::ui::decl;

decl::AnyView screenBackdrop(double opacity) {
  return decl::AnyView(platform::ui::Color::black()).opacity(opacity).ignoresSafeArea();
}

}  // namespace dotwell
