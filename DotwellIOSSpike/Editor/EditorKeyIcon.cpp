/*
 * Turns an icon description into a view: the glyph is built at its scaled size first, then
 * mirrored, rotated and lifted, in that order.
 */
#include <Editor/EditorKeyIcon.h>

#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Text.h>

#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;

decl::AnyView EditorKeyIconView::body() const {
  const double s = *ds;
  const double w = icon.w * s, h = icon.h * s;
  decl::AnyView glyph;
  switch (icon.kind) {
    case EditorKeyIcon::Kind::sprite: {
      // A missing asset draws nothing and keeps its frame.
      glyph = decl::Image(icon.spriteName)
                  .resizable()
                  .renderingMode(platform::ui::RenderingMode::Template)
                  .foregroundColor(color)
                  .frame(w, h);
      // Mirroring has to precede the rotation: swapped, a mirrored glyph with rotation 90 would
      // turn the other way.
      if (icon.mirrored) glyph = glyph.scaleEffect(-1, 1, decl::UnitPoint::center());
      break;
    }
    case EditorKeyIcon::Kind::squareOutline:
      glyph = decl::Rectangle().strokeBorder(color, 2 * s).frame(w, h);
      break;
    case EditorKeyIcon::Kind::squareFilled:
      glyph = decl::Rectangle().fill(color).frame(w, h);
      break;
    case EditorKeyIcon::Kind::circleOutline:
      glyph = decl::Circle().strokeBorder(color, 2 * s).frame(w, h);
      break;
  }
  // Rotation is stored in degrees and applied in radians, so 90 becomes about 1.57.
  if (icon.rotation != 0) glyph = glyph.rotationEffect(icon.rotation * std::numbers::pi / 180.0);
  // Applied last, so the lift goes straight up whatever the rotation.
  return glyph.offset(0, -s);
}

}  // namespace dotwell
