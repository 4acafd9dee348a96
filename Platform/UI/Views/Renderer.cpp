#include <Platform/UI/Views/Renderer.h>

#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Views/Layer.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/Window.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace platform::ui {

namespace {

// Offscreen buffers (shadows, masks) larger than this many pixels a side are not drawn.
constexpr int kMaxOffscreenSide = 8192;

Path roundedShape(const Rect& b, double radius, CornerCurve curve, unsigned mask) {
  if (radius <= 0 || mask == 0) return Path::rect(b);
  if (mask == kAllCorners) return Path::roundedRect(b, radius, curve);
  Path p;
  p.addRoundedRect(b, (mask & kMinXMinYCorner) ? radius : 0, (mask & kMaxXMinYCorner) ? radius : 0,
                   (mask & kMaxXMaxYCorner) ? radius : 0, (mask & kMinXMaxYCorner) ? radius : 0, curve);
  return p;
}

// Pixels per point of the canvas's current space.
double pixelDensity(const Canvas& c) {
  const AffineTransform t = c.currentTransform();
  const double det = std::abs(t.a * t.d - t.b * t.c);
  return std::max(c.scale() * std::sqrt(det), 0.01);
}

bool fitsOffscreen(const Rect& r, double density, int& w, int& h) {
  w = static_cast<int>(std::ceil(r.width() * density));
  h = static_cast<int>(std::ceil(r.height() * density));
  return w > 0 && h > 0 && w <= kMaxOffscreenSide && h <= kMaxOffscreenSide;
}

void drawLayer(const Layer& layer, Canvas& c, bool place);

void drawShadow(Canvas& c, const Path& shape, const LayerState& s, double alphaScale) {
  const Color color = s.shadowColor.withAlpha(s.shadowColor.alpha * s.shadowOpacity * alphaScale);
  if (color.alpha <= 0 || shape.isEmpty()) return;
  if (s.shadowRadius <= 0) {
    c.save();
    c.translate(s.shadowOffset.width, s.shadowOffset.height);
    c.fillPath(shape, color);
    c.restore();
    return;
  }
  // Unscaled and unrotated (the common case), the canvas casts the shadow itself through a
  // one-channel scratch buffer, several times cheaper than a full-colour offscreen canvas.
  const AffineTransform t = c.currentTransform();
  if (t.b == 0 && t.c == 0 && t.a == 1 && t.d == 1) {
    c.drawShadowOf(shape, Shadow{s.shadowOffset, s.shadowRadius, color});
    return;
  }
  // Otherwise blurred in an offscreen buffer at the canvas's density, then drawn at the offset.
  // The margin leaves room for the blur's tail.
  const double density = pixelDensity(c);
  const double margin = std::ceil(s.shadowRadius * 2) + 1;
  const Rect area = shape.bounds().insetBy(-margin, -margin);
  int w = 0, h = 0;
  if (!fitsOffscreen(area, density, w, h)) return;
  Bitmap buffer(w, h);
  {
    Canvas offscreen(buffer, density);
    offscreen.translate(-area.x(), -area.y());
    offscreen.fillPath(shape, color);
  }
  Canvas::blur(buffer, s.shadowRadius * density);
  c.drawBitmap(buffer, area.offsetBy(s.shadowOffset.width, s.shadowOffset.height), Interpolation::High);
}

void drawBorder(Canvas& c, const Rect& b, const LayerState& s, CornerCurve curve, unsigned mask, double alphaScale) {
  const Color color = s.borderColor.withAlpha(s.borderColor.alpha * alphaScale);
  if (s.borderWidth <= 0 || color.alpha <= 0 || b.isEmpty()) return;
  // The ring between the rounded bounds and the same shape inset by the border width, filled
  // even-odd: the border lies inside the bounds as on the phone.
  const double w = std::min(s.borderWidth, std::min(b.width(), b.height()) / 2);
  Path ring = roundedShape(b, s.cornerRadius, curve, mask);
  const Rect inner = b.insetBy(w, w);
  if (!inner.isEmpty()) ring.addPath(roundedShape(inner, std::max(0.0, s.cornerRadius - w), curve, mask));
  c.fillPath(ring, color, true);
}

void applyMask(const Layer& mask, Canvas& c, const Rect& b) {
  const double density = pixelDensity(c);
  int w = 0, h = 0;
  if (!fitsOffscreen(b, density, w, h)) return;
  Bitmap buffer(w, h);
  {
    Canvas offscreen(buffer, density);
    offscreen.translate(-b.x(), -b.y());
    drawLayer(mask, offscreen, true);
  }
  c.clipToMask(buffer, b);
}

// A layer's picture, fitted by its contents gravity as the layer draws it, faded by `alpha`.
void drawPicture(const Layer& layer, Canvas& c, const Rect& b, double alpha) {
  ContentMode mode = ContentMode::ScaleToFill;
  switch (layer.contentsGravity()) {
    case ContentsGravity::Resize:
      mode = ContentMode::ScaleToFill;
      break;
    case ContentsGravity::ResizeAspect:
      mode = ContentMode::AspectFit;
      break;
    case ContentsGravity::ResizeAspectFill:
      mode = ContentMode::AspectFill;
      break;
    case ContentsGravity::Center:
      mode = ContentMode::Center;
      break;
  }
  c.drawImage(*layer.contents(), b, mode, Interpolation::High, std::nullopt, alpha);
}

void drawLayer(const Layer& layer, Canvas& c, bool place) {
  if (layer.isHidden()) return;
  const LayerState s = layer.presentation();
  if (s.opacity <= 0) return;
  c.save();
  if (place) {
    c.concat(s.toSuperlayer());
  } else {
    c.translate(-s.bounds.x(), -s.bounds.y());
  }
  const Rect b = s.bounds;
  if (layer.mask()) {
    if (b.isEmpty()) {
      c.restore();
      return;
    }
    applyMask(*layer.mask(), c, b);
  }

  std::vector<const Layer*> subs;
  subs.reserve(layer.sublayers().size());
  for (const auto& sub : layer.sublayers()) {
    // A layer its owner draws is drawn there, in the owner's order, not here.
    if (!sub->isHidden() && !sub->isDrawnByOwner()) subs.push_back(sub.get());
  }
  std::stable_sort(subs.begin(), subs.end(),
                   [](const Layer* x, const Layer* y) { return x->zPosition() < y->zPosition(); });

  // A plain layer that shows only its picture (no sublayers, background, border or shadow, and no
  // drawing of a subclass) fades the picture itself: one image drawn with alpha is what a
  // transparency group around it would composite, and a thousand fading particles would otherwise
  // each pay for a group.
  const bool onlyPicture = subs.empty() && layer.contents() && !layer.view() && typeid(layer) == typeid(Layer) &&
                           !(s.backgroundColor.alpha > 0) && !(s.borderWidth > 0 && s.borderColor.alpha > 0) &&
                           !(s.shadowOpacity > 0);
  const bool group = s.opacity < 1 && !onlyPicture && (!subs.empty() || layer.drawsContent());
  const double alphaScale = group ? 1 : s.opacity;
  // A plain layer showing a picture scaled into its bounds, without sublayers or shadow, draws
  // only inside its bounds: clipping there first keeps its transparency group as small as the
  // layer instead of the whole canvas.
  const bool boundedGroup = group && subs.empty() && !(s.shadowOpacity > 0) && !b.isEmpty() && !layer.view() &&
                            layer.contents() && layer.contentsGravity() != ContentsGravity::Center;
  if (boundedGroup) {
    c.save();
    c.clipRect(b);
  }
  if (group) c.beginTransparencyLayer(s.opacity);

  const Path shape = roundedShape(b, s.cornerRadius, layer.cornerCurve(), layer.maskedCorners());
  if (!layer.masksToBounds() && s.shadowOpacity > 0) {
    if (layer.shadowPath()) {
      drawShadow(c, *layer.shadowPath(), s, alphaScale);
    } else if (s.backgroundColor.alpha > 0 || layer.contents()) {
      drawShadow(c, shape, s, alphaScale);
    }
  }
  if (s.backgroundColor.alpha > 0 && !b.isEmpty()) {
    c.fillPath(shape, s.backgroundColor.withAlpha(s.backgroundColor.alpha * alphaScale));
  }
  if (layer.masksToBounds()) {
    c.save();
    c.clipPath(shape);
  }
  if (onlyPicture) {
    drawPicture(layer, c, b, alphaScale);
  } else {
    layer.drawContent(c, s);
  }
  for (const Layer* sub : subs) drawLayer(*sub, c, true);
  if (layer.masksToBounds()) c.restore();
  drawBorder(c, b, s, layer.cornerCurve(), layer.maskedCorners(), alphaScale);

  if (group) c.endTransparencyLayer();
  if (boundedGroup) c.restore();
  c.restore();
}

}  // namespace

void render(const Window& window, Canvas& canvas) { drawLayer(window.layer(), canvas, true); }

void renderView(const View& view, Canvas& canvas) { drawLayer(view.layer(), canvas, false); }

void renderLayer(const Layer& layer, Canvas& canvas) { drawLayer(layer, canvas, true); }

}  // namespace platform::ui
