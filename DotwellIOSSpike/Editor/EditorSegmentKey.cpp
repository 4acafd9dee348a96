/*
 * Draws a segment's movable glyph and, separately, the fixed tray behind a group of segments. A
 * segment passes its drawing to EditorPressButton as a closure of the pressed state, while the
 * tray is a plain stack with no button.
 */
#include <Editor/EditorSegmentKey.h>
#include <Theme/Palette.h>

#include <Editor/EditorPressButton.h>

#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

decl::AnyView EditorSegmentKey::body() const {
  const double s = *ds;
  const double w = width * s, h = height * s;
  const Color glyphColor = selected ? palette::blue() : Color::rgb(75, 75, 75);
  const EditorKeyIcon glyph = icon;
  auto drawn = [=](bool pressed) {
    // The offset comes before the frame, so only the glyph sinks; the frame and the touch area
    // stay put during a press.
    return decl::AnyView(EditorKeyIconView(glyph, glyphColor))
        .offset(0, pressed ? 2 * s : 0)
        .frame(w, h)
        .contentShape(decl::AnyShape(decl::Rectangle()));
  };
  return EditorPressButton(action, drawn);
}

decl::AnyView EditorGroupContainer::body() const {
  const double s = *ds;
  const double w = width * s, h = height * s;
  const Color line = Color::rgb(229, 229, 229);
  const decl::RoundedRectangle shape(12 * s);
  // Listed back to front: lip, face, border, then the content on top.
  return decl::ZStack({shape.fill(line).frame(w, h + 2 * s).offset(0, 3 * s),
                       shape.fill(Color::whiteColor()).frame(w, h),
                       shape.strokeBorder(line, 2 * s).frame(w, h + 2 * s).offset(0, s), content})
      .frame(w, h);
}

}  // namespace dotwell
