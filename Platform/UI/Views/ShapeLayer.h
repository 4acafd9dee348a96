#pragma once
// A layer that draws a path: filled with `fillColor` (by `fillRule`), then stroked with
// `strokeColor` (clear: no stroke) at `lineWidth`, with dashes, caps and joins. `strokeStart` and
// `strokeEnd` (fractions of the path's length, 0…1) trim the stroke only, as a progress ring
// does. The path is in the layer's bounds space. Lives on the main run loop.
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Views/Layer.h>

#include <vector>

namespace platform::ui {

class ShapeLayer : public Layer {
 public:
  ShapeLayer() = default;

  static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }

  const Path& path() const { return path_; }
  void setPath(Path p) {
    path_ = std::move(p);
    changed();
  }
  Color fillColor() const { return model().fillColor; }
  void setFillColor(const Color& c);
  Color strokeColor() const { return model().strokeColor; }
  void setStrokeColor(const Color& c);
  double lineWidth() const { return model().lineWidth; }
  void setLineWidth(double w);
  double strokeStart() const { return model().strokeStart; }
  void setStrokeStart(double s);
  double strokeEnd() const { return model().strokeEnd; }
  void setStrokeEnd(double e);
  const std::vector<double>& lineDashPattern() const { return lineDashPattern_; }
  void setLineDashPattern(std::vector<double> dashes) {
    lineDashPattern_ = std::move(dashes);
    changed();
  }
  double lineDashPhase() const { return model().lineDashPhase; }
  void setLineDashPhase(double phase);
  FillRule fillRule() const { return fillRule_; }
  void setFillRule(FillRule r) {
    fillRule_ = r;
    changed();
  }
  LineCap lineCap() const { return lineCap_; }
  void setLineCap(LineCap c) {
    lineCap_ = c;
    changed();
  }
  LineJoin lineJoin() const { return lineJoin_; }
  void setLineJoin(LineJoin j) {
    lineJoin_ = j;
    changed();
  }
  double miterLimit() const { return miterLimit_; }
  void setMiterLimit(double m) {
    miterLimit_ = m;
    changed();
  }

  void drawContent(Canvas& canvas, const LayerState& presented) const override;
  bool drawsContent() const override { return !path_.isEmpty() || Layer::drawsContent(); }

  /// The part of `path` between the fractions `start` and `end` of its length, curves flattened
  /// to lines; the whole path when the range covers it.
  static Path trimmed(const Path& path, double start, double end);

 private:
  Path path_;
  std::vector<double> lineDashPattern_;
  FillRule fillRule_ = FillRule::NonZero;
  LineCap lineCap_ = LineCap::Butt;
  LineJoin lineJoin_ = LineJoin::Miter;
  double miterLimit_ = 10;
};

}  // namespace platform::ui
