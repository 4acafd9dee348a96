/*
 * Picks a key's four colours from its state and draws them as a stack of lip, face, border and
 * glyph. `body` resolves the colours once, then hands EditorPressButton a closure that draws the
 * stack for a given pressed value, moving only the layers above the lip.
 */
#include <Editor/EditorKey.h>
#include <Theme/Palette.h>

#include <Editor/EditorPressButton.h>

#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

EditorKeyColors EditorKey::colors(bool undoStyle, bool enabled, std::optional<EditorKeyTint> tint, bool selected) {
  const Color white = Color::whiteColor();
  const Color grey = Color::rgb(75, 75, 75);
  // The undo style is tested first, so a tint or selection on such a key has no effect. `enabled`
  // counts only in this branch: a disabled red key keeps its full red.
  if (undoStyle) {
    if (enabled) return {white, Color::rgb(227, 227, 227), Color::rgb(229, 229, 229), grey};
    return {Color::rgb(227, 227, 227), Color::rgb(177, 177, 177), Color::rgb(229, 229, 229), Color::rgb(177, 177, 177)};
  }
  if (tint == EditorKeyTint::red)
    return {Color::rgb(252, 72, 72), Color::rgb(234, 67, 37), Color::rgb(234, 67, 36), white};
  if (tint == EditorKeyTint::green)
    return {Color::rgb(88, 204, 0), Color::rgb(69, 163, 0), Color::rgb(69, 163, 0), white};
  if (selected) return {palette::blue(), Color::rgb(22, 141, 197), Color::rgb(22, 141, 197), white};
  return {white, Color::rgb(229, 229, 229), Color::rgb(229, 229, 229), grey};
}

decl::AnyView EditorKey::body() const {
  const double s = *ds;
  const double w = width * s, h = height * s;
  const EditorKeyColors scheme = colors(undoStyle, enabled, tint, selected);
  const EditorKeyIcon glyph = icon;
  auto drawn = [=](bool pressed) {
    const decl::RoundedRectangle shape(12 * s);
    // With s = 1 and h = 50 the centred lip spans 2 to 54 from the key's top and the border 0 to
    // 52; a press shifts the border by 2, to 2 to 54, right over the lip.
    auto lip = shape.fill(scheme.lip).frame(w, h + 2 * s).offset(0, 3 * s);
    auto top = decl::ZStack({shape.fill(scheme.face).frame(w, h),
                             shape.strokeBorder(scheme.border, 2 * s).frame(w, h + 2 * s).offset(0, s),
                             decl::AnyView(EditorKeyIconView(glyph, scheme.glyph))})
                   .offset(0, pressed ? 2 * s : 0);
    return decl::ZStack({lip, top}).frame(w, h);
  };
  return decl::AnyView(EditorPressButton(action, drawn)).disabled(!enabled);
}

}  // namespace dotwell
