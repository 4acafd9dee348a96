#pragma once
// A layer that fills its bounds with a gradient: `colors` at `locations` (evenly spread when
// none are given), from `startPoint` to `endPoint` in unit coordinates of the bounds ((0.5, 0) to
// (0.5, 1) by default: top to bottom). Axial, or radial from the start point with the distance
// to the end point as radius. Lives on the main run loop.
#include <Platform/UI/Views/Layer.h>

#include <optional>
#include <vector>

namespace platform::ui {

class GradientLayer : public Layer {
 public:
  enum class Type { Axial, Radial };

  GradientLayer() = default;

  static std::shared_ptr<GradientLayer> make() { return std::make_shared<GradientLayer>(); }

  const std::vector<Color>& colors() const { return colors_; }
  void setColors(std::vector<Color> c) {
    colors_ = std::move(c);
    changed();
  }
  const std::optional<std::vector<double>>& locations() const { return locations_; }
  void setLocations(std::optional<std::vector<double>> l) {
    locations_ = std::move(l);
    changed();
  }
  Point startPoint() const { return startPoint_; }
  void setStartPoint(Point p) {
    startPoint_ = p;
    changed();
  }
  Point endPoint() const { return endPoint_; }
  void setEndPoint(Point p) {
    endPoint_ = p;
    changed();
  }
  Type type() const { return type_; }
  void setType(Type t) {
    type_ = t;
    changed();
  }

  void drawContent(Canvas& canvas, const LayerState& presented) const override;
  bool drawsContent() const override { return !colors_.empty() || Layer::drawsContent(); }

 private:
  std::vector<Color> colors_;
  std::optional<std::vector<double>> locations_;
  Point startPoint_{0.5, 0};
  Point endPoint_{0.5, 1};
  Type type_ = Type::Axial;
};

}  // namespace platform::ui
