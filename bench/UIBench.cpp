// A full phone screen through the view layer against the same picture issued as bare Cairo and
// Pango calls: 300 views (rounded cards with shadows, text labels, images) at 390 x 844 points,
// scale 3. The view layer's figure includes walking the tree, presentation values and the copy
// of the frame out of Cairo's pixel format; the target is a ratio of at most 1.5 and a frame under
// 16 ms.
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Text.h>
#include <Platform/UI/Views/Layer.h>
#include <Platform/UI/Views/Renderer.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/Window.h>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include "BenchRatio.h"

namespace {

using namespace platform::ui;

constexpr double kScale = 3;
constexpr double kWidth = 390, kHeight = 844;
constexpr int kColumns = 10, kRows = 30;  // 300 cells of 39 x 28 points
// 844 / 30 is about 28.13 points, or 84.4 pixels at scale 3, so most rows start between pixels and
// their edges are antialiased.
constexpr double kCellW = kWidth / kColumns, kCellH = kHeight / kRows;
constexpr double kRadius = 6, kShadowRadius = 4, kShadowOpacity = 0.25;
const Size kShadowOffset{0, 2};

// Both benchmarks place their cells with this function, so a change here moves both pictures
// alike. Cells run left to right, then down, each inset by 2 points on every side: i = 31 gives
// column 1, row 3, so x = 41, y = 86.4 and a size of 35 x 24.13.
Rect cellRect(int i) {
  const int c = i % kColumns, r = i / kColumns;
  return {c * kCellW + 2, r * kCellH + 2, kCellW - 4, kCellH - 4};
}

// The largest channel value is 23 * 10 = 230, so the factor of 10 fits a byte at this size; an
// icon wider or taller than 26 pixels would wrap around.
Bitmap makeIcon() {
  Bitmap b(24, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      b.setPixel(x, y, {static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10), 200, 255});
  return b;
}

// The text is laid out once, in the constructor, and each draw only places the finished layout.
// The peer keeps its Pango layouts across frames too, so neither side times text shaping setup per
// label.
class LabelView : public View {
 public:
  explicit LabelView(std::string text) : layout_(std::move(text), style()) {}
  bool drawsContent() const override { return true; }
  void draw(Canvas& canvas, const Rect&) override { canvas.drawText(layout_, {2, 2}); }

 private:
  // Static because it is called in the initializer list, before the object is fully constructed.
  static TextStyle style() {
    TextStyle s;
    s.font = Font::system(11);
    return s;
  }
  TextLayout layout_;
};

// The scene is built whole before timing starts and is then drawn unchanged in each iteration. The
// window holds the 300 views, so it has to outlive the rendering loop.
struct Screen {
  std::shared_ptr<Window> window = View::make<Window>(Rect{0, 0, kWidth, kHeight});
  Screen() {
    window->setBackgroundColor(Color::whiteColor());
    window->makeKeyAndVisible();
    const Image icon(makeIcon(), 1);
    for (int i = 0; i < kColumns * kRows; ++i) {
      std::shared_ptr<View> v;
      // The remainder picks the kind: 0 a card with a shadow, 1 a label, 2 an image, 100 of each.
      // The peer's switch uses the same order, and its list of layouts depends on labels being the
      // cells with remainder 1.
      switch (i % 3) {
        case 0:
          v = View::make<View>();
          v->setBackgroundColor(Color::rgb(28, 176, 246));
          v->layer().setCornerRadius(kRadius);
          v->layer().setCornerCurve(CornerCurve::Continuous);
          v->layer().setShadowColor(Color::black());
          v->layer().setShadowOpacity(kShadowOpacity);
          v->layer().setShadowOffset(kShadowOffset);
          v->layer().setShadowRadius(kShadowRadius);
          break;
        case 1:
          v = View::make<LabelView>("Cell " + std::to_string(i));
          break;
        default:
          v = View::make<View>();
          v->layer().setContents(icon);
          v->layer().setContentsGravity(ContentsGravity::ResizeAspect);
          break;
      }
      v->setFrame(cellRect(i));
      window->addSubview(v);
    }
  }
};

void BM_ViewLayerFullScreen(benchmark::State& state) {
  Screen screen;
  Bitmap frame(static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale));
  for (auto _ : state) {
    // The canvas is made and flushed inside the loop, so its setup and the delivery of pixels to
    // the bitmap count towards the frame.
    Canvas canvas(frame, kScale);
    render(*screen.window, canvas);
    canvas.flush();
    benchmark::DoNotOptimize(frame.data());
  }
  // Written after the loop, so the file output is not timed; the peer writes its own picture under
  // the same prefix, which lets the two be compared by eye.
  if (const char* dump = std::getenv("DOTWELL_BENCH_DUMP")) frame.writePNG(std::string(dump) + "-views.png");
}
BENCHMARK(BM_ViewLayerFullScreen)->Unit(benchmark::kMillisecond);

// The peer: the same shapes straight into a Cairo surface. Shadows are drawn as Cairo has to:
// the shape's alpha into a scratch A8 surface, three box blurs, then the colour through it.
void boxBlurA8(unsigned char* data, int w, int h, int stride, int radius) {
  // The box covers the pixel and `radius` neighbours on each side: radius 6 gives 13. Sums are
  // divided by the full window even at the borders, so a lone 255 becomes 19 across 13 pixels.
  const int window = 2 * radius + 1;
  std::vector<unsigned char> row(static_cast<std::size_t>(w));
  std::vector<int> sums(static_cast<std::size_t>(w));
  // Sized by stride, not width, because Cairo may pad its rows.
  std::vector<unsigned char> src(static_cast<std::size_t>(stride) * h);
  for (int pass = 0; pass < 3; ++pass) {
    // Rows: a running sum along each row; outside the surface counts as transparent.
    for (int y = 0; y < h; ++y) {
      unsigned char* line = data + y * stride;
      int sum = 0;
      // Primes the sum for x = 0, whose box reaches only to the right; the second condition guards
      // surfaces narrower than the radius.
      for (int x = 0; x <= radius && x < w; ++x) sum += line[x];
      for (int x = 0; x < w; ++x) {
        // The result goes to a separate row because the original pixel at x - radius is still
        // needed when it leaves the sum.
        row[x] = static_cast<unsigned char>(sum / window);
        if (x + radius + 1 < w) sum += line[x + radius + 1];
        if (x - radius >= 0) sum -= line[x - radius];
      }
      std::copy(row.begin(), row.end(), line);
    }
    // Columns: running sums of whole rows, so memory is read in order.
    std::copy(data, data + static_cast<std::size_t>(stride) * h, src.begin());
    // The sums still hold the previous pass's last rows and must start from zero.
    std::fill(sums.begin(), sums.end(), 0);
    for (int y = 0; y <= radius && y < h; ++y)
      for (int x = 0; x < w; ++x) sums[x] += src[y * stride + x];
    for (int y = 0; y < h; ++y) {
      unsigned char* line = data + y * stride;
      for (int x = 0; x < w; ++x) line[x] = static_cast<unsigned char>(sums[x] / window);
      if (y + radius + 1 < h)
        for (int x = 0; x < w; ++x) sums[x] += src[(y + radius + 1) * stride + x];
      if (y - radius >= 0)
        for (int x = 0; x < w; ++x) sums[x] -= src[(y - radius) * stride + x];
    }
  }
}

// Cairo joins each arc to the previous one with a straight line, so the corners must follow one
// another around the shape. The new sub-path keeps a line from being drawn from an earlier current
// point.
void roundedRect(cairo_t* cr, const Rect& r, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void BM_BareCairoFullScreen(benchmark::State& state) {
  const int pw = static_cast<int>(kWidth * kScale), ph = static_cast<int>(kHeight * kScale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 24);
  {
    cairo_t* c = cairo_create(icon);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 24, 24);
    cairo_pattern_add_color_stop_rgb(g, 0, 0, 0, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.9, 0.8);
    cairo_set_source(c, g);
    cairo_paint(c);
    cairo_pattern_destroy(g);
    cairo_destroy(c);
  }
  // Text layouts are built once, as the labels keep theirs.
  cairo_t* layoutContext = cairo_create(surface);
  // One layout for each of cells 1, 4, 7 and so on up to 298, in drawing order.
  std::vector<PangoLayout*> layouts;
  PangoFontDescription* font = pango_font_description_from_string("Quicksand 11px");
  for (int i = 1; i < kColumns * kRows; i += 3) {
    PangoLayout* l = pango_cairo_create_layout(layoutContext);
    pango_layout_set_font_description(l, font);
    const std::string text = "Cell " + std::to_string(i);
    pango_layout_set_text(l, text.c_str(), -1);
    layouts.push_back(l);
  }
  // Half the shadow radius, converted to pixels: 4 * 3 / 2 = 6.
  const int blurRadius = static_cast<int>(std::lround(kShadowRadius * kScale / 2));
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Starts again each frame and advances only on labels, so cell 4 takes layouts[1].
    std::size_t label = 0;
    for (int i = 0; i < kColumns * kRows; ++i) {
      const Rect r = cellRect(i);
      switch (i % 3) {
        case 0: {
          // Three blurs of radius 6 spread the shape by 18 pixels; the margin of 20 keeps that
          // spread inside the scratch surface. A card of 105 x 72 pixels needs one of 145 x 112.
          const int margin = blurRadius * 3 + 2;
          const int sw = static_cast<int>(r.width() * kScale) + 2 * margin;
          const int sh = static_cast<int>(r.height() * kScale) + 2 * margin;
          cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, sw, sh);
          cairo_t* sc = cairo_create(a8);
          // Translating before scaling keeps the margin in pixels rather than points.
          cairo_translate(sc, margin, margin);
          cairo_scale(sc, kScale, kScale);
          roundedRect(sc, {0, 0, r.width(), r.height()}, kRadius);
          cairo_fill(sc);
          cairo_destroy(sc);
          // Cairo requires a flush before its pixels are touched directly and a dirty mark
          // afterwards, or it may work from stale data.
          cairo_surface_flush(a8);
          boxBlurA8(cairo_image_surface_get_data(a8), sw, sh, cairo_image_surface_get_stride(a8), blurRadius);
          cairo_surface_mark_dirty(a8);
          cairo_save(cr);
          // The mask is already in pixels, so the scale of 3 must not apply to it again; its
          // position is therefore scaled by hand, which puts the shadow 6 pixels lower.
          cairo_identity_matrix(cr);
          cairo_set_source_rgba(cr, 0, 0, 0, kShadowOpacity);
          cairo_mask_surface(cr, a8, r.x() * kScale - margin + kShadowOffset.width * kScale,
                             r.y() * kScale - margin + kShadowOffset.height * kScale);
          cairo_restore(cr);
          cairo_surface_destroy(a8);
          roundedRect(cr, r, kRadius);
          cairo_set_source_rgb(cr, 28 / 255.0, 176 / 255.0, 246 / 255.0);
          cairo_fill(cr);
          break;
        }
        case 1:
          cairo_move_to(cr, r.x() + 2, r.y() + 2);
          cairo_set_source_rgb(cr, 0, 0, 0);
          pango_cairo_show_layout(cr, layouts[label++]);
          break;
        default: {
          // Fits the square icon to the shorter side and centres it, as ResizeAspect does for the
          // views: the side is 24.13 points in a 35 x 24.13 cell.
          const double side = std::min(r.width(), r.height());
          cairo_save(cr);
          cairo_translate(cr, r.midX() - side / 2, r.midY() - side / 2);
          cairo_scale(cr, side / 24, side / 24);
          cairo_set_source_surface(cr, icon, 0, 0);
          cairo_paint(cr);
          cairo_restore(cr);
          break;
        }
      }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  if (const char* dump = std::getenv("DOTWELL_BENCH_DUMP"))
    cairo_surface_write_to_png(surface, (std::string(dump) + "-cairo.png").c_str());
  for (auto* l : layouts) g_object_unref(l);
  pango_font_description_free(font);
  cairo_destroy(layoutContext);
  cairo_surface_destroy(icon);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_BareCairoFullScreen)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "full screen through the view layer / bare Cairo", .ours = "BM_ViewLayerFullScreen",
                    .peer = "BM_BareCairoFullScreen", .target = 1.5);
// With no peer, the frame is held to a fixed limit of 16 ms instead of a ratio.
DOTWELL_BENCH_RATIO(.what = "full screen through the view layer against 16 ms", .ours = "BM_ViewLayerFullScreen",
                    .peer = nullptr, .target = 0, .cpu = false, .limitMs = 16);
