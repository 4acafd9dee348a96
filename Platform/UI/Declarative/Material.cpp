// Materials: the backdrop under the frame read back from the drawing surface, blurred, drawn
// again in place, and tinted.
#include <Platform/UI/Declarative/Material.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::ui::decl {

namespace {

// Blurs the pixels of the drawing surface under `rect` (user space) and draws them back there.
// Nothing when the surface cannot be read (not an image in memory).
void blurBackdrop(Canvas& canvas, const Rect& rect, double radiusPoints) {
  auto* cr = static_cast<cairo_t*>(canvas.nativeContext());
  if (!cr) return;
  cairo_surface_t* target = cairo_get_target(cr);
  if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return;
  double xs[4] = {rect.minX(), rect.maxX(), rect.minX(), rect.maxX()};
  double ys[4] = {rect.minY(), rect.minY(), rect.maxY(), rect.maxY()};
  for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  const int sw = cairo_image_surface_get_width(target), sh = cairo_image_surface_get_height(target);
  const int x0 = std::clamp(static_cast<int>(std::floor(*std::min_element(xs, xs + 4) + ox)), 0, sw);
  const int y0 = std::clamp(static_cast<int>(std::floor(*std::min_element(ys, ys + 4) + oy)), 0, sh);
  const int x1 = std::clamp(static_cast<int>(std::ceil(*std::max_element(xs, xs + 4) + ox)), 0, sw);
  const int y1 = std::clamp(static_cast<int>(std::ceil(*std::max_element(ys, ys + 4) + oy)), 0, sh);
  if (x1 <= x0 || y1 <= y0) return;
  cairo_surface_flush(target);
  const unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  if (!data) return;
  // The blur treats the four channels alike, so the surface's channel order can stay as it is.
  Bitmap backdrop(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y) {
    std::memcpy(backdrop.data() + static_cast<std::size_t>(y - y0) * backdrop.stride(),
                data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x0) * 4,
                backdrop.stride());
  }
  Canvas::blur(backdrop, radiusPoints * canvas.scale());
  cairo_surface_t* blurred = cairo_image_surface_create_for_data(
      backdrop.data(), CAIRO_FORMAT_ARGB32, backdrop.width(), backdrop.height(), static_cast<int>(backdrop.stride()));
  cairo_save(cr);
  cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
  cairo_clip(cr);
  cairo_identity_matrix(cr);
  // The blurred pixels replace what they were made from.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, blurred, x0 - ox, y0 - oy);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(blurred);
}

}  // namespace

Color materialTint(Material material) {
  switch (material) {
    case Material::UltraThin:
      // The lightest of the light materials: behind stays clearly visible, a little washed.
      return Color::white(1, 0.4);
  }
  return Color::white(1, 0.4);
}

double materialBlurRadius(Material material) {
  switch (material) {
    case Material::UltraThin:
      return 10;
  }
  return 10;
}

AnyView MaterialView(Material material) {
  return CanvasView([material](Canvas& canvas, Size size) {
    const Rect frame{{0, 0}, size};
    blurBackdrop(canvas, frame, materialBlurRadius(material));
    canvas.fillRect(frame, materialTint(material));
  });
}

}  // namespace platform::ui::decl
