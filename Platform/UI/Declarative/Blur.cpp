// `blur(view, radius)`: the view is drawn into a bitmap of its own, blurred there, and the bitmap is
// drawn in its place. The bitmap covers the view's frame plus three radii on every side, so the
// blur's fringe is not cut at the frame's edge; at most 4096 pixels a side, so a huge view cannot
// ask for an unbounded buffer (beyond that the view is drawn sharp).
#include <Platform/UI/Declarative/Blur.h>

#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <algorithm>
#include <cmath>

namespace platform::ui::decl {

namespace {

constexpr double kMaxBlurLayerPixels = 4096;

class BlurModel final : public ViewModel {
 public:
  BlurModel(AnyView content, double radius) : content_(std::move(content)), radius_(std::max(0.0, radius)) {}
  std::type_index type() const override { return typeid(BlurModel); }
  bool isModifier() const override { return true; }
  void update(Node& node) const override { node.reconcileOne(content_); }

  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    const Rect frame = node.presentedFrame(ctx.now);
    const double scale = canvas.scale();
    const double margin = std::ceil(radius_ * 3);
    const double w = (frame.width() + 2 * margin) * scale, h = (frame.height() + 2 * margin) * scale;
    if (radius_ <= 0 || frame.isEmpty() || w > kMaxBlurLayerPixels || h > kMaxBlurLayerPixels) {
      ViewModel::draw(node, canvas, ctx);
      return;
    }
    Bitmap layer(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
    {
      Canvas off(layer, scale);
      off.translate(margin - frame.x(), margin - frame.y());
      ViewModel::draw(node, off, ctx);
      off.flush();
    }
    Canvas::blur(layer, radius_ * scale);
    canvas.drawBitmap(layer,
                      Rect(frame.x() - margin, frame.y() - margin, layer.width() / scale, layer.height() / scale));
  }
  Rect inkBounds(Node& node, const Rect& children, double now) const override {
    const double margin = std::ceil(radius_ * 3);
    const Rect frame = node.presentedFrame(now);
    return frame.insetBy(-margin - 1, -margin - 1).unionWith(children);
  }

 private:
  AnyView content_;
  double radius_;
};

}  // namespace

AnyView blur(const AnyView& view, double radius) { return AnyView(std::make_shared<BlurModel>(view, radius)); }

}  // namespace platform::ui::decl
