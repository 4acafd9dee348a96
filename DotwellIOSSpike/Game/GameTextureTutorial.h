#pragma once
// The texture tutorial's overlays: the toolbar spotlight on the texture menu or wand button, the
// panel spotlight on the "gems_diamond" row's button, and the callout with its downward arrow
// that both place above the hole. The geometry is a pure function so it can be checked alone.
// Main loop.
#include <Overlay/LayoutScale.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <functional>
#include <optional>
#include <string>

namespace dotwell {

/// Where a spotlight's hole and callout go (screen points).
struct TextureCalloutGeometry {
  platform::ui::Rect hole;
  double radius = 0;
  double width = 0;
  double height = 0;
  platform::ui::Point centre;
  double arrowX = 0;
};

/// The toolbar spotlight: hole grown by 4t, radius 20t, callout min(max(G − 16t, 1), 233t) × 70t
/// whose centre is the button's midX − m/2 + 29t kept 8t inside the reader, just above the button.
TextureCalloutGeometry textureToolbarCalloutGeometry(platform::ui::Rect buttonFrame, double readerWidth, double t);
/// The panel spotlight: hole grown by 6ds, radius 18.67ds, the callout centred over the button
/// (kept 8ds inside) and 6ds above the hole.
TextureCalloutGeometry texturePanelCalloutGeometry(platform::ui::Rect buttonFrame, double readerWidth, double ds);

/// A triangle pointing down: the top edge, then the bottom middle.
struct TextureTutorialTriangle : platform::ui::decl::ShapeMethods<TextureTutorialTriangle> {
  platform::ui::Path path(const platform::ui::Rect& r) const;
};

struct TextureTutorialCallout : platform::ui::decl::View<TextureTutorialCallout> {
  std::string text;
  std::optional<double> arrowX;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  TextureTutorialCallout(std::string t, std::optional<double> x) : text(std::move(t)), arrowX(x) {}
  platform::ui::decl::AnyView body() const;
};

struct TextureToolbarTutorialOverlay : platform::ui::decl::View<TextureToolbarTutorialOverlay> {
  platform::ui::Rect buttonFrame;
  double overlayOpacity = 0.5;
  std::string text;
  std::function<void()> onTap;
  TextureToolbarTutorialOverlay(platform::ui::Rect frame, double opacity, std::string t, std::function<void()> tap)
      : buttonFrame(frame), overlayOpacity(opacity), text(std::move(t)), onTap(std::move(tap)) {}
  platform::ui::decl::AnyView body() const;
};

struct TexturePanelTutorialOverlay : platform::ui::decl::View<TexturePanelTutorialOverlay> {
  std::optional<platform::ui::Rect> buttonFrame;
  std::string text;
  std::function<void()> onTap;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  TexturePanelTutorialOverlay(std::optional<platform::ui::Rect> frame, std::string t, std::function<void()> tap)
      : buttonFrame(frame), text(std::move(t)), onTap(std::move(tap)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
