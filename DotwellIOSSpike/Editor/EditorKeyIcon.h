#pragma once
// The glyph of an editor key: an image asset of the app drawn as a template in the key's glyph
// colour (stretched to its frame, optionally mirrored), or one of three simple shapes (a square
// outline, a filled square, a circle outline, their lines 2 points wide inside the frame). The
// glyph is rotated about its centre (after any mirroring) and sits one point above the centre of
// its key. Sizes are design points; the view multiplies them by the design scale.
//
// Values; views built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>

#include <string>

namespace dotwell {

struct EditorKeyIcon {
  enum class Kind { sprite, squareOutline, squareFilled, circleOutline };

  Kind kind = Kind::squareFilled;
  /// The image asset, for `sprite`.
  std::string spriteName;
  double w = 0;
  double h = 0;
  /// Sprites only: drawn mirrored left to right.
  bool mirrored = false;
  /// Degrees, clockwise, about the glyph's centre.
  double rotation = 0;

  static EditorKeyIcon sprite(std::string name, double w, double h, bool mirrored = false, double rotation = 0) {
    return {Kind::sprite, std::move(name), w, h, mirrored, rotation};
  }
  static EditorKeyIcon shape(Kind kind, double w, double h, double rotation = 0) {
    return {kind, {}, w, h, false, rotation};
  }

  friend bool operator==(const EditorKeyIcon&, const EditorKeyIcon&) = default;
};

struct EditorKeyIconView : platform::ui::decl::View<EditorKeyIconView> {
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  EditorKeyIcon icon;
  platform::ui::Color color;

  EditorKeyIconView(EditorKeyIcon icon, platform::ui::Color color) : icon(std::move(icon)), color(color) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
