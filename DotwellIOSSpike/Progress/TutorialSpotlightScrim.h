#pragma once
// A full-screen veil with a rounded hole (`TutorialSpotlightScrim`) and its outline
// (`TutorialSpotlightShape`: the whole rectangle and the hole, filled even-odd so the hole stays
// clear). The hole is in the veil's own coordinates (its top-left corner is 0, 0), wherever the
// veil lies. The corner radius is clamped to 0 … half the hole's smaller side.
//
// Descriptions are built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Path.h>

namespace dotwell {

struct TutorialSpotlightShape {
  platform::ui::Rect hole;
  double cornerRadius = 0;
  /// The radius the hole is drawn with.
  double clampedRadius() const;
  platform::ui::Path path(const platform::ui::Rect& rect) const;
};

struct TutorialSpotlightScrim : platform::ui::decl::View<TutorialSpotlightScrim> {
  platform::ui::Color color;
  double opacity = 1;
  platform::ui::Rect hole;
  double cornerRadius = 0;

  TutorialSpotlightScrim(platform::ui::Color c, double o, platform::ui::Rect h, double r)
      : color(c), opacity(o), hole(h), cornerRadius(r) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
