// `.grayscale(amount)`: the view is drawn into a bitmap of its own, each pixel is moved towards its
// luminance (Rec. 709 weights) by `amount`, and the bitmap is drawn in the view's place. The
// pixels are premultiplied, and a weighted sum of premultiplied channels stays premultiplied, so
// no pixel is unpremultiplied on the way. The bitmap covers the frame plus a margin for shadows
// and strokes that reach past it; it is at most 4096 pixels a side so that a huge view cannot ask
// for an unbounded buffer (beyond that the view is drawn in colour).
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <algorithm>
#include <cmath>

namespace platform::ui::decl {

namespace {

constexpr double kGrayscaleMaxLayerPixels = 4096;
constexpr double kGrayscaleMarginPoints = 16;

void drainColour(Bitmap& pixels, double amount) {
  // Fixed-point weights summing to 65536 keep white white and grey grey.
  const auto keep = static_cast<std::uint32_t>(std::lround((1 - amount) * 65536));
  const std::uint32_t mix = 65536 - keep;
  constexpr std::uint32_t wr = 13933, wg = 46871, wb = 65536 - 13933 - 46871;  // 0.2126, 0.7152, 0.0722
  std::uint8_t* p = pixels.data();
  const std::size_t n = static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height());
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    if (p[3] == 0) continue;
    const std::uint32_t luma = (wr * p[0] + wg * p[1] + wb * p[2] + 32768) >> 16;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((keep * p[c] + mix * luma + 32768) >> 16);
  }
}

class GrayscaleModel final : public ViewModel {
 public:
  GrayscaleModel(AnyView content, double amount)
      : content_(std::move(content)), amount_(std::isfinite(amount) ? std::clamp(amount, 0.0, 1.0) : 0.0) {}
  std::type_index type() const override { return typeid(GrayscaleModel); }
  bool isModifier() const override { return true; }
  void update(Node& node) const override { node.reconcileOne(content_); }

  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    const Rect frame = node.presentedFrame(ctx.now);
    const double scale = canvas.scale();
    const double margin = kGrayscaleMarginPoints;
    const double w = std::ceil((frame.width() + 2 * margin) * scale);
    const double h = std::ceil((frame.height() + 2 * margin) * scale);
    if (amount_ <= 0 || frame.isEmpty() || w > kGrayscaleMaxLayerPixels || h > kGrayscaleMaxLayerPixels) {
      ViewModel::draw(node, canvas, ctx);
      return;
    }
    Bitmap layer(static_cast<int>(w), static_cast<int>(h));
    {
      Canvas off(layer, scale);
      off.translate(margin - frame.x(), margin - frame.y());
      ViewModel::draw(node, off, ctx);
      off.flush();
    }
    drainColour(layer, amount_);
    canvas.drawBitmap(layer,
                      Rect(frame.x() - margin, frame.y() - margin, layer.width() / scale, layer.height() / scale));
  }
  Rect inkBounds(Node& node, const Rect& children, double now) const override {
    const double margin = kGrayscaleMarginPoints + 1;
    return node.presentedFrame(now).insetBy(-margin, -margin).unionWith(children);
  }

 private:
  AnyView content_;
  double amount_;
};

}  // namespace

namespace mod {
AnyView grayscale(const AnyView& v, double amount) { return AnyView(std::make_shared<GrayscaleModel>(v, amount)); }
}  // namespace mod

}  // namespace platform::ui::decl
