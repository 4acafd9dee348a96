#include <Overlay/OverlayItem.h>

#include <Platform/UI/Declarative/State.h>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {
struct ScreenBackdrop : decl::View<ScreenBackdrop> {
  double opacity = 0;
  decl::Environment<OverlaySafeAreaKey> unsafe;

  explicit ScreenBackdrop(double o) : opacity(o) {}
  decl::AnyView body() const {
    const platform::ui::EdgeInsets e = *unsafe;
    // Negative padding reaches past the safe area the slot's content is laid out in, while the
    // backdrop still reports the area's own size to the stack around it.
    return decl::AnyView(platform::ui::Color::black()).opacity(opacity).padding(
        platform::ui::EdgeInsets{-e.top, -e.left, -e.bottom, -e.right});
  }
};
}  // namespace

decl::AnyView screenBackdrop(double opacity) { return ScreenBackdrop(opacity); }

}  // namespace dotwell
