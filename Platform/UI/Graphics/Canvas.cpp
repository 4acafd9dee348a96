// The canvas over Cairo.
//
// A FrameBuffer already holds Cairo's pixel words (ARGB32): the canvas draws straight into it and
// nothing is copied. A bitmap target (R, G, B, A bytes) is drawn through an ARGB32 surface of
// the canvas's own, taken from a per-thread pool of surfaces of earlier canvases (a new surface
// costs a memset and page faults the size of the frame); the bitmap is copied in before the
// first draw and copied back by flush() and by the destructor when something was drawn since the
// last copy (a frame cleared first is never copied in: the clear replaces every pixel, so the
// pooled surface's old picture is never seen either). The base transform maps points to pixels
// (a scale), so "device space" below means pixels. Images are converted to Cairo's pixel words
// once and kept per thread across canvases (see ImageSurfaceCache).
//
// Cairo has no shadows and no mask clips, so each draw goes through Impl::draw:
//   - a shadow renders the draw's alpha alone into an A8 scratch surface (only the part that can
//     reach the visible area), blurs it, and paints the shadow colour through it, offset, before
//     the draw itself;
//   - a mask clip draws into a group and composites the group through the mask (an A8 surface
//     in pixels covering only the box the mask can let through; nested masks are multiplied
//     together), the group clipped to that box.
// Transparency layers are Cairo groups composited once with their alpha (and with the shadow
// and mask in force when the layer began).
#include <Platform/UI/Graphics/Canvas.h>

#include <Platform/UI/Graphics/CairoBitmap.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Graphics/KeptDrawingMemory.h>
#include <Platform/UI/Graphics/TextDrawing.h>
#include <Platform/UI/UILog.h>

#include <cairo.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <latch>
#include <optional>
#include <list>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform::ui {
namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::shared_ptr<cairo_surface_t>;

SurfacePtr adopt(cairo_surface_t* s) { return SurfacePtr(s, SurfaceDeleter{}); }

// Three box blurs approximate a gaussian of standard deviation `sigma`; the box widths follow
// from matching the variance (each box of width w adds (w² − 1) / 12).
void boxSizesForGauss(double sigma, int sizes[3]) {
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int wl = static_cast<int>(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12 * sigma * sigma - 3.0 * wl * wl - 4.0 * 3 * wl - 3.0 * 3) / (-4.0 * wl - 4);
  const int m = static_cast<int>(std::lround(mIdeal));
  for (int i = 0; i < 3; ++i) sizes[i] = i < m ? wl : wu;
}

// The average of a window of `window` pixels, by a 16-bit fixed-point reciprocal instead of a
// division: integer division does not vectorise and dominated the cost of every shadow.
inline std::uint8_t boxAverage(int sum, int window, std::uint32_t reciprocal) {
  const std::uint32_t v = ((static_cast<std::uint32_t>(sum) + static_cast<std::uint32_t>(window / 2)) * reciprocal) >>
                          16;
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 255));
}

inline std::uint32_t boxReciprocal(int window) {
  return (65536u + static_cast<std::uint32_t>(window) - 1) / static_cast<std::uint32_t>(window);
}

// One box pass along the rows: each row is copied once with `radius` pixels of padding on both
// sides (the edge pixel repeated when `clampEdges`, else transparent), then a running sum per
// channel slides over it.
void boxRows(std::uint8_t* data, int width, int height, std::ptrdiff_t stride, int channels, int radius,
             bool clampEdges, std::vector<std::uint8_t>& scratch) {
  if (radius <= 0 || width <= 0) return;
  const int window = 2 * radius + 1;
  const std::size_t ch = static_cast<std::size_t>(channels);
  const std::uint32_t reciprocal = boxReciprocal(window);
  scratch.resize((static_cast<std::size_t>(width) + 2 * radius) * ch);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = data + y * stride;
    for (int i = 0; i < radius; ++i)
      for (std::size_t c = 0; c < ch; ++c) {
        scratch[i * ch + c] = clampEdges ? row[c] : 0;
        scratch[(radius + width + i) * ch + c] = clampEdges ? row[(width - 1) * ch + c] : 0;
      }
    std::copy(row, row + width * ch, scratch.begin() + static_cast<std::ptrdiff_t>(radius * ch));
    int sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < window; ++i)
      for (std::size_t c = 0; c < ch; ++c) sum[c] += scratch[i * ch + c];
    for (int x = 0; x < width; ++x) {
      for (std::size_t c = 0; c < ch; ++c) {
        row[x * ch + c] = boxAverage(sum[c], window, reciprocal);
        if (x + 1 < width) sum[c] += scratch[(x + window) * ch + c] - scratch[x * ch + c];
      }
    }
  }
}

// One box pass along the columns, done row by row with a running sum per column and channel so
// that memory is read in order (walking each column would miss the cache on every pixel).
void boxColumns(std::uint8_t* data, int width, int height, std::ptrdiff_t stride, int channels, int radius,
                bool clampEdges, std::vector<std::uint8_t>& copy, std::vector<int>& sums) {
  if (radius <= 0 || height <= 0) return;
  const int window = 2 * radius + 1;
  const std::size_t n = static_cast<std::size_t>(width) * channels;
  const std::uint32_t reciprocal = boxReciprocal(window);
  copy.resize(n * height);
  for (int y = 0; y < height; ++y)
    std::copy(data + y * stride, data + y * stride + n, copy.begin() + static_cast<std::ptrdiff_t>(y * n));
  const auto rowAt = [&](int y) -> const std::uint8_t* {
    if (y < 0) return clampEdges ? copy.data() : nullptr;
    if (y >= height) return clampEdges ? copy.data() + (height - 1) * n : nullptr;
    return copy.data() + y * n;
  };
  sums.assign(n, 0);
  for (int y = -radius; y <= radius; ++y)
    if (const auto* p = rowAt(y))
      for (std::size_t j = 0; j < n; ++j) sums[j] += p[j];
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = data + y * stride;
    for (std::size_t j = 0; j < n; ++j) out[j] = boxAverage(sums[j], window, reciprocal);
    if (const auto* add = rowAt(y + radius + 1))
      for (std::size_t j = 0; j < n; ++j) sums[j] += add[j];
    if (const auto* sub = rowAt(y - radius))
      for (std::size_t j = 0; j < n; ++j) sums[j] -= sub[j];
  }
}

// How many threads blur a picture of `pixels`: one below a few hundred thousand pixels, where
// starting threads would cost more than they save; otherwise up to four, as many as the process
// may run on.
int blurParts(long long pixels) {
  constexpr long long kPixelsAPart = 128 * 1024;
  if (pixels < 2 * kPixelsAPart) return 1;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int available = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return static_cast<int>(std::clamp<long long>(std::min<long long>(available, pixels / kPixelsAPart), 1, 4));
}

// Each pass's rows, and each pass's columns, are independent of one another: a large picture's
// (a screen-wide card's shadow) are shared among threads, the rows of a pass split in bands and
// its columns in strips, every thread waiting for the others between passes. The arithmetic of
// each row and column is the same whatever the split, so the picture is too.
void gaussianBlur(std::uint8_t* data, int width, int height, std::ptrdiff_t stride, int channels, double sigma,
                  bool clampEdges) {
  if (!(sigma > 0.2) || width <= 0 || height <= 0) return;
  int sizes[3];
  boxSizesForGauss(sigma, sizes);
  const int parts = blurParts(static_cast<long long>(width) * height);
  std::barrier between(parts);
  const auto blurPart = [&](int part, bool alone) {
    std::vector<std::uint8_t> scratch;
    std::vector<int> sums;
    const int y0 = static_cast<int>(static_cast<long long>(height) * part / parts);
    const int y1 = static_cast<int>(static_cast<long long>(height) * (part + 1) / parts);
    const int x0 = static_cast<int>(static_cast<long long>(width) * part / parts);
    const int x1 = static_cast<int>(static_cast<long long>(width) * (part + 1) / parts);
    for (int size : sizes) {
      const int r = (size - 1) / 2;
      boxRows(data + y0 * stride, width, y1 - y0, stride, channels, r, clampEdges, scratch);
      if (!alone) between.arrive_and_wait();
      boxColumns(data + static_cast<std::ptrdiff_t>(x0) * channels, x1 - x0, height, stride, channels, r, clampEdges,
                 scratch, sums);
      if (!alone) between.arrive_and_wait();
    }
  };
  if (parts == 1) {
    blurPart(0, true);
    return;
  }
  // The helpers start only once all of them exist: one that cannot be made leaves the blur to
  // this thread alone, the others returning without a pass.
  std::latch made(1);
  std::atomic<bool> together{false};
  std::vector<std::thread> helpers;
  try {
    for (int part = 1; part < parts; ++part)
      helpers.emplace_back([&, part] {
        made.wait();
        if (together) blurPart(part, false);
      });
    together = true;
  } catch (const std::system_error&) {
    together = false;
  }
  made.count_down();
  if (together)
    blurPart(0, false);
  else
    blurPart(0, true);
  for (auto& helper : helpers) helper.join();
}

cairo_line_cap_t toCairo(LineCap c) {
  switch (c) {
    case LineCap::Butt:
      return CAIRO_LINE_CAP_BUTT;
    case LineCap::Round:
      return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square:
      return CAIRO_LINE_CAP_SQUARE;
  }
  return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t toCairo(LineJoin j) {
  switch (j) {
    case LineJoin::Miter:
      return CAIRO_LINE_JOIN_MITER;
    case LineJoin::Round:
      return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel:
      return CAIRO_LINE_JOIN_BEVEL;
  }
  return CAIRO_LINE_JOIN_MITER;
}

cairo_filter_t toCairo(Interpolation i) {
  switch (i) {
    case Interpolation::None:
      return CAIRO_FILTER_NEAREST;
    case Interpolation::Low:
      return CAIRO_FILTER_BILINEAR;
    case Interpolation::High:
      return CAIRO_FILTER_GOOD;
  }
  return CAIRO_FILTER_GOOD;
}

void setSource(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

void appendPath(cairo_t* cr, const Path& p) {
  cairo_new_path(cr);
  Point current{};
  for (const Path::Element& e : p.elements()) {
    switch (e.op) {
      case Path::Op::Move:
        cairo_move_to(cr, e.points[0].x, e.points[0].y);
        current = e.points[0];
        break;
      case Path::Op::Line:
        cairo_line_to(cr, e.points[0].x, e.points[0].y);
        current = e.points[0];
        break;
      case Path::Op::Quad: {
        // The cubic with the same curve: control points two thirds of the way to the quad's.
        const Point c1 = current + (e.points[0] - current) * (2.0 / 3.0);
        const Point c2 = e.points[1] + (e.points[0] - e.points[1]) * (2.0 / 3.0);
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.points[1].x, e.points[1].y);
        current = e.points[1];
        break;
      }
      case Path::Op::Cubic:
        cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
        current = e.points[2];
        break;
      case Path::Op::Close: {
        cairo_close_path(cr);
        double x = 0, y = 0;
        if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x, &y);
        current = {x, y};
        break;
      }
    }
  }
}

cairo_pattern_t* makeGradient(const Gradient& g) {
  cairo_pattern_t* pattern = g.kind == Gradient::Kind::Linear
                                 ? cairo_pattern_create_linear(g.start.x, g.start.y, g.end.x, g.end.y)
                                 : cairo_pattern_create_radial(g.start.x, g.start.y, std::max(0.0, g.startRadius),
                                                               g.start.x, g.start.y, std::max(0.0, g.endRadius));
  for (const GradientStop& s : g.stops)
    cairo_pattern_add_color_stop_rgba(pattern, std::clamp(s.location, 0.0, 1.0), s.color.red, s.color.green,
                                      s.color.blue, s.color.alpha);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  return pattern;
}

void applyStroke(cairo_t* cr, const StrokeStyle& style) {
  cairo_set_line_width(cr, style.width);
  cairo_set_line_cap(cr, toCairo(style.cap));
  cairo_set_line_join(cr, toCairo(style.join));
  cairo_set_miter_limit(cr, std::max(1.0, style.miterLimit));
  // Cairo refuses negative lengths and all-zero patterns; such a pattern draws a solid line.
  const bool validDashes = !style.dashes.empty() && std::all_of(style.dashes.begin(), style.dashes.end(), [](double d) {
    return d >= 0 && std::isfinite(d);
  }) && std::any_of(style.dashes.begin(), style.dashes.end(), [](double d) { return d > 0; });
  if (validDashes)
    cairo_set_dash(cr, style.dashes.data(), static_cast<int>(style.dashes.size()), style.dashPhase);
  else
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A box of whole pixels.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  PixelBox intersect(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  PixelBox outset(int m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
  PixelBox shifted(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

// The pixels the box (x0, y0)–(x1, y1) of device space touches, or with `inside` only those it
// covers whole.
PixelBox pixelBoxOf(double x0, double y0, double x1, double y1, bool inside = false) {
  const double limit = 1 << 20;  // keeps wild coordinates from overflowing int
  const auto lo = [&](double v) { return static_cast<int>(std::floor(std::clamp(v, -limit, limit))); };
  const auto hi = [&](double v) { return static_cast<int>(std::ceil(std::clamp(v, -limit, limit))); };
  if (inside) return {hi(x0), hi(y0), lo(x1), lo(y1)};
  return {lo(x0), lo(y0), hi(x1), hi(y1)};
}

// Whether drawing on `cr` is clipped to exactly `box` (device pixels) and nothing else.
bool clipIsBox(cairo_t* cr, const PixelBox& box) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  bool is = false;
  if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1) {
    const cairo_rectangle_t& r = list->rectangles[0];
    is = r.x == box.x0 && r.y == box.y0 && r.x + r.width == box.x1 && r.y + r.height == box.y1;
  }
  cairo_rectangle_list_destroy(list);
  return is;
}

// One row of premultiplied ARGB32 pixels blended over a surface of one colour `under`, as
// Cairo's OVER makes it: each channel s + d * (255 - alpha(s)) / 255, the product rounded as
// pixman rounds it and the sum saturated. `scaled[k]` holds `under`'s four channels multiplied
// by k that way (`scaled[255]` is `under`). Runs of opaque pixels are copied and runs of clear
// ones take `under`: a frame the GPU drew is mostly one or the other. `source` may be `out`.
void blendRowOverOneColour(const std::uint32_t* source, std::uint32_t* out, int count,
                           const std::array<std::uint32_t, 256>& scaled) {
  const auto blendOne = [&](std::uint32_t s) {
    const std::uint32_t beneath = scaled[255 - (s >> 24)];
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const std::uint32_t sum = ((s >> shift) & 0xFF) + ((beneath >> shift) & 0xFF);
      result |= std::min<std::uint32_t>(sum, 0xFF) << shift;
    }
    return result;
  };
  int x = 0;
#ifdef __SSE2__
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i under = _mm_set1_epi32(static_cast<int>(scaled[255]));
  for (; x + 4 <= count; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(four, alpha), alpha)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, _mm_setzero_si128())) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), under);
      continue;
    }
    for (int i = x; i < x + 4; ++i) out[i] = (source[i] >> 24) == 0xFF ? source[i] : blendOne(source[i]);
  }
#endif
  for (; x < count; ++x) out[x] = (source[x] >> 24) == 0xFF ? source[x] : blendOne(source[x]);
}

// Blurred shadow masks of whole shapes or drawings, reused across frames: a screen redraws the
// same cards and switch knobs, and the blur is most of a frame's cost. The key is the blur and
// what casts the shadow relative to the mask's corner (a shape's outline, a drawing's alpha, in
// device pixels; so a card moved by whole pixels hits the same entry), as bytes; the value is
// the blurred one-channel mask. Any thread.
template <typename T>
void appendKey(std::string& key, T value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

struct ShadowMask {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> pixels;
};

class ShadowMaskCache {
 public:
  static ShadowMaskCache& shared() {
    static ShadowMaskCache cache;
    return cache;
  }

  std::shared_ptr<const ShadowMask> find(const std::string& key) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == key) {
        entries_.splice(entries_.begin(), entries_, it);  // most recently used first
        return entries_.front().second;
      }
    }
    return nullptr;
  }

  void insert(std::string key, std::shared_ptr<const ShadowMask> mask) {
    std::lock_guard lock(mutex_);
    bytes_ += bytesOf(key, *mask);
    entries_.emplace_front(std::move(key), std::move(mask));
    while (!entries_.empty() && (entries_.size() > kMaxEntries || bytes_ > kMaxBytes)) {
      bytes_ -= bytesOf(entries_.back().first, *entries_.back().second);
      entries_.pop_back();
    }
  }

 private:
  static constexpr std::size_t kMaxEntries = 64;
  static constexpr std::size_t kMaxBytes = 16u << 20;
  std::mutex mutex_;
  static std::size_t bytesOf(const std::string& key, const ShadowMask& mask) { return key.size() + mask.pixels.size(); }
  std::list<std::pair<std::string, std::shared_ptr<const ShadowMask>>> entries_;
  std::size_t bytes_ = 0;
};

// Images in Cairo's pixel words, kept across canvases: an image never changes, and a frame of
// particles draws the same few hundred sprites that the frame before drew. Per thread, so no
// Cairo surface is ever read by two threads at once; bounded by bytes and count, the least
// recently used going first. An entry is keyed by its bitmap's address and holds the bitmap
// weakly: while that weak reference shares the bitmap's owner, the address is that bitmap's (the
// owner outlives every weak reference), so a bitmap made later at a freed address never finds
// another's pixels.
class ImageSurfaceCache {
 public:
  static ImageSurfaceCache& forThisThread() {
    thread_local ImageSurfaceCache cache;
    return cache;
  }

  SurfacePtr surfaceFor(const std::shared_ptr<const Bitmap>& bitmap) {
    if (const auto found = index_.find(bitmap.get()); found != index_.end()) {
      const auto entry = found->second;
      if (!entry->bitmap.owner_before(bitmap) && !bitmap.owner_before(entry->bitmap)) {
        entries_.splice(entries_.begin(), entries_, entry);
        return entry->surface;
      }
      forget(entry);
    }
    SurfacePtr surface = adopt(detail::makeCairoSurface(*bitmap));
    const std::size_t bytes = static_cast<std::size_t>(bitmap->height()) * bitmap->stride();
    // An image of a large share of the budget would push out everything else for one picture.
    if (bytes > kMaxBytes / 4) return surface;
    entries_.push_front({bitmap.get(), bitmap, surface, bytes});
    index_[bitmap.get()] = entries_.begin();
    bytes_ += bytes;
    while (entries_.size() > kMaxEntries || bytes_ > kMaxBytes) forget(std::prev(entries_.end()));
    return surface;
  }

 private:
  struct Entry {
    const Bitmap* key = nullptr;
    std::weak_ptr<const Bitmap> bitmap;
    SurfacePtr surface;
    std::size_t bytes = 0;
  };
  using Entries = std::list<Entry>;

  void forget(Entries::iterator entry) {
    if (const auto it = index_.find(entry->key); it != index_.end() && it->second == entry) index_.erase(it);
    bytes_ -= entry->bytes;
    entries_.erase(entry);
  }

  static constexpr std::size_t kMaxEntries = 1024;
  static constexpr std::size_t kMaxBytes = 32u << 20;
  Entries entries_;
  std::unordered_map<const Bitmap*, Entries::iterator> index_;
  std::size_t bytes_ = 0;
};

// ARGB32 surfaces of bitmap canvases gone, kept for the next canvas of the same size on this
// thread: a screen-sized canvas made each frame would otherwise pay a screen of memset and page
// faults for a surface the copy-in or the first clear overwrites anyway. Only surfaces nobody
// else refers to come back; a few, bounded by bytes.
class SurfacePool {
 public:
  static SurfacePool& forThisThread() {
    thread_local SurfacePool pool;
    return pool;
  }

  // An ARGB32 surface of that size whose pixels are undefined (the caller overwrites them all).
  cairo_surface_t* take(int width, int height) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (cairo_image_surface_get_width(*it) == width && cairo_image_surface_get_height(*it) == height) {
        cairo_surface_t* s = *it;
        bytes_ -= bytesOf(s);
        kept_.erase(it);
        return s;
      }
    }
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  }

  void give(cairo_surface_t* s) {
    const std::size_t bytes = bytesOf(s);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_surface_get_reference_count(s) != 1 || bytes == 0 ||
        bytes > kMaxBytes) {
      cairo_surface_destroy(s);
      return;
    }
    kept_.push_front(s);
    bytes_ += bytes;
    while (kept_.size() > kMaxSurfaces || bytes_ > kMaxBytes) {
      bytes_ -= bytesOf(kept_.back());
      cairo_surface_destroy(kept_.back());
      kept_.pop_back();
    }
  }

  ~SurfacePool() { clear(); }

  void clear() {
    for (cairo_surface_t* s : kept_) cairo_surface_destroy(s);
    kept_.clear();
    bytes_ = 0;
  }

 private:
  static std::size_t bytesOf(cairo_surface_t* s) {
    return static_cast<std::size_t>(std::max(0, cairo_image_surface_get_stride(s))) *
           static_cast<std::size_t>(std::max(0, cairo_image_surface_get_height(s)));
  }

  // One screen of a large phone at 3x (a GPU view's frame) and the small offscreens beside it;
  // kept per drawing thread for the thread's life, so no more than that.
  static constexpr std::size_t kMaxSurfaces = 6;
  static constexpr std::size_t kMaxBytes = 16u << 20;
  std::list<cairo_surface_t*> kept_;
  std::size_t bytes_ = 0;
};

// `use` with an ARGB32 surface holding a copy of `pixels`, taken from the pool and given back
// after: for bitmaps drawn once (a GPU view's frame, a mask, a blurred offscreen), whose
// surface would otherwise be a new allocation the size of the bitmap each time.
void withSurfaceOf(const Bitmap& pixels, const std::function<void(cairo_surface_t*)>& use) {
  SurfacePool& pool = SurfacePool::forThisThread();
  cairo_surface_t* s = pool.take(pixels.width(), pixels.height());
  detail::copyToCairoSurface(pixels, s);  // every pixel: nothing of the surface's last use is left
  use(s);
  pool.give(s);
}

// The user-space bounds of what a popped transparency layer holds: the box of its pixels that
// are not fully transparent. A shadowed layer is pushed at the size of the clip (the whole canvas,
// often) while it holds one small view; its shadow and its composite need only this box, and
// the result is the same, since transparent pixels cast no shadow and add nothing. Nothing when
// the layer is not an image (then the caller keeps the whole clip); an empty rectangle when the
// layer is empty.
std::optional<Rect> layerInkBounds(cairo_t* cr, cairo_pattern_t* group) {
  cairo_surface_t* surface = nullptr;
  if (cairo_pattern_get_surface(group, &surface) != CAIRO_STATUS_SUCCESS || !surface) return std::nullopt;
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return std::nullopt;
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (!data) return std::nullopt;
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // Most rows of a layer around one small view are empty: a branch-free pass over the row
    // (which the compiler vectorises) finds those without a search pixel by pixel.
    std::uint32_t any = 0;
    for (int x = 0; x < w; ++x) any |= row[x];
    if ((any >> 24) == 0) continue;
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x) {
      if (row[x] >> 24) {
        first = x;
        break;
      }
    }
    if (first < 0) continue;
    for (int x = w - 1; x >= first; --x) {
      if (row[x] >> 24) {
        last = x;
        break;
      }
    }
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  if (x1 < 0) return Rect{};
  // Surface pixels to device space (a group surface is offset to the clip's corner), then to user
  // space; the box is grown by a pixel for filtering at its edges.
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(surface, &ox, &oy);
  double xs[4] = {x0 - ox - 1, x1 + 1 - ox + 1, x0 - ox - 1, x1 + 1 - ox + 1};
  double ys[4] = {y0 - oy - 1, y0 - oy - 1, y1 + 1 - oy + 1, y1 + 1 - oy + 1};
  for (int i = 0; i < 4; ++i) cairo_device_to_user(cr, &xs[i], &ys[i]);
  const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
  const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
  return Rect{minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

struct Canvas::Impl {
  // One draw: issues its Cairo calls on the given context, whose transform equals the canvas's.
  using Op = std::function<void(cairo_t*)>;
  // Appends to a shadow mask's key what an Op draws, in device pixels relative to the corner of
  // the mask (`box`) under the transform `ctm`: equal keys draw equal alpha into that mask.
  using MaskKeyWriter = std::function<void(std::string& key, const PixelBox& box, const cairo_matrix_t& ctm)>;

  struct State {
    std::optional<Shadow> shadow;
    // A8, covering `maskBox` (device pixels; the surface's device offset places it there): the
    // mask is zero everywhere outside it, so nothing drawn under it can show there.
    SurfacePtr mask;
    PixelBox maskBox;
  };
  struct Layer {
    double alpha;
    std::size_t depth;  // size of `saved` once the layer began
    // A layer that casts a shadow draws into a surface of its own, reaching past the canvas's
    // edges by the shadow's spread; `outer` is the context drawing resumes on at its end.
    cairo_t* outer = nullptr;
    cairo_surface_t* own = nullptr;
    // The group's extents were cut to the drawing's bounds (a state saved around the group).
    bool within = false;
  };

  Bitmap* target;  // nullptr for a recording's own surface and for a frame buffer
  // The frame buffer drawn into directly, or nullptr.
  FrameBuffer* frame = nullptr;
  double scale;
  cairo_surface_t* surface;
  cairo_t* cr;
  State state;
  std::vector<State> saved;
  std::vector<Layer> layers;
  // Surfaces of the images drawn, kept for the life of the canvas (images are immutable).
  std::unordered_map<const Bitmap*, std::pair<std::shared_ptr<const Bitmap>, SurfacePtr>> imageCache;
  // Whether the surface holds the target's pixels yet: they are copied in before the first draw.
  bool loaded = false;
  // Whether the surface holds drawing the target has not been given yet.
  bool dirty = false;
  // Nothing drawn, clipped or begun yet: a clear now replaces every pixel.
  bool pristine = true;
  // Cairo's context was handed out: anything may have been drawn through it at any time.
  bool handedOut = false;

  Impl(Bitmap& t, double s) : target(&t), scale(std::isfinite(s) && s > 0 ? s : 1) {
    surface = SurfacePool::forThisThread().take(t.width(), t.height());
    cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
  }

  // Cairo draws on the frame's own pixels: they are the surface, so they are loaded already.
  Impl(FrameBuffer& f, double s) : target(nullptr), frame(&f), scale(std::isfinite(s) && s > 0 ? s : 1), loaded(true) {
    cairo_surface_t* own = f.surface();
    surface = own ? cairo_surface_reference(own) : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    cairo_surface_mark_dirty(surface);  // the frame's pixels may have been written through data()
    cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
  }

  // A transparent surface of its own (a recording), `width` x `height` pixels.
  Impl(int width, int height, double s) : target(nullptr), scale(std::isfinite(s) && s > 0 ? s : 1), loaded(true) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
  }

  // Before anything is drawn onto the surface (directly or by compositing a group onto it).
  void touch() {
    settleAll();
    mark();
  }
  void mark() {
    if (!loaded) {
      detail::copyToCairoSurface(*target, surface);
      loaded = true;
    }
    dirty = true;
    pristine = false;
  }

  // A clear of the whole surface is painted only where something needs what lies beneath (a
  // draw that blends, the canvas given away): where opaque pixels of a kept drawing cover it,
  // each pixel is written once instead of twice. `owedPixel` is the colour as the surface holds
  // it; the owed boxes are filled with it directly, a row at a time (many are small: a Cairo fill
  // for each would cost more than its pixels).
  std::vector<PixelBox> owed;
  std::uint32_t owedPixel = 0;
  Color owedColor;

  // Whether every pixel of `box` is still owed (the owed boxes never overlap).
  bool owes(const PixelBox& box) const {
    if (box.empty()) return false;
    long long area = 0;
    for (const PixelBox& o : owed) {
      const PixelBox i = o.intersect(box);
      if (!i.empty()) area += static_cast<long long>(i.x1 - i.x0) * (i.y1 - i.y0);
    }
    return area == static_cast<long long>(box.x1 - box.x0) * (box.y1 - box.y0);
  }

  bool owesClear() const { return !owed.empty(); }
  void fillOwed(const PixelBox& b) {
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || b.empty()) return;
    const int stride = cairo_image_surface_get_stride(surface);
    // The first row filled, the others copied from it (a copy runs faster than a fill of words).
    const auto rowAt = [&](int y) {
      return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride) + b.x0;
    };
    const std::size_t width = static_cast<std::size_t>(b.x1 - b.x0);
    std::fill_n(rowAt(b.y0), width, owedPixel);
    for (int y = b.y0 + 1; y < b.y1; ++y) std::memcpy(rowAt(y), rowAt(b.y0), width * sizeof(std::uint32_t));
    cairo_surface_mark_dirty_rectangle(surface, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  }
  // Paints the clear still owed inside `box` (and a frame still to be written there).
  void settle(const PixelBox& box) {
    settleLaterFrame(box);
    if (box.empty() || owed.empty()) return;
    bool painted = false;
    for (const PixelBox& o : owed) {
      const PixelBox i = o.intersect(box);
      if (i.empty()) continue;
      if (!painted) cairo_surface_flush(surface);
      fillOwed(i);
      painted = true;
    }
    if (painted) claim(box);
  }
  // Nothing of the clear is owed inside `box` any more (it was painted, or will be covered).
  void claim(const PixelBox& box) {
    settleLaterFrame(box);  // what covers it is written over the frame, not under it
    if (box.empty() || owed.empty()) return;
    std::vector<PixelBox> rest;
    rest.reserve(owed.size() + 4);
    for (const PixelBox& o : owed) {
      const PixelBox i = o.intersect(box);
      if (i.empty()) {
        rest.push_back(o);
        continue;
      }
      for (const PixelBox& piece : {PixelBox{o.x0, o.y0, o.x1, i.y0}, PixelBox{o.x0, i.y1, o.x1, o.y1},
                                    PixelBox{o.x0, i.y0, i.x0, i.y1}, PixelBox{i.x1, i.y0, o.x1, i.y1}}) {
        if (!piece.empty()) rest.push_back(piece);
      }
    }
    owed = std::move(rest);
  }
  void settleAll() {
    settleLaterFrame();
    if (owed.empty()) return;
    cairo_surface_flush(surface);
    for (const PixelBox& o : owed) fillOwed(o);
    owed.clear();
  }

  // Every pixel of the surface becomes `c`, owed rather than painted (see `owed`); a clear owed
  // before is replaced whole. False when the canvas cannot owe it (a layer, a mask or a clip in
  // force, or Cairo's context handed out, which may draw on the surface at any time): the
  // caller paints it. The colour is taken as Cairo stores it, from a pixel Cairo painted.
  bool oweClear(const Color& c) {
    const PixelBox all{0, 0, pixelWidth(), pixelHeight()};
    if (handedOut || !layers.empty() || state.mask || all.empty() ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || !clipIsBox(cr, all))
      return false;
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* pc = cairo_create(probe);
    cairo_set_operator(pc, CAIRO_OPERATOR_SOURCE);
    setSource(pc, c);
    cairo_paint(pc);
    cairo_destroy(pc);
    cairo_surface_flush(probe);
    const unsigned char* px = cairo_image_surface_get_data(probe);
    const bool probed = cairo_surface_status(probe) == CAIRO_STATUS_SUCCESS && px;
    if (probed) std::memcpy(&owedPixel, px, sizeof owedPixel);
    cairo_surface_destroy(probe);
    if (!probed) return false;
    owed = {all};
    laterFrame.reset();  // every pixel of it is replaced
    owedColor = c;
    loaded = true;  // nothing of the target's pixels is left to show
    mark();
    return true;
  }

  ~Impl() {
    cairo_destroy(cr);
    if (target)
      SurfacePool::forThisThread().give(surface);
    else
      cairo_surface_destroy(surface);
  }

  int pixelWidth() const { return cairo_image_surface_get_width(surface); }
  int pixelHeight() const { return cairo_image_surface_get_height(surface); }

  bool hasShadow() const { return state.shadow && state.shadow->color.alpha > 0; }

  PixelBox deviceBoxOf(const Rect& user) const {
    double xs[4] = {user.minX(), user.maxX(), user.minX(), user.maxX()};
    double ys[4] = {user.minY(), user.minY(), user.maxY(), user.maxY()};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    return pixelBoxOf(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                      *std::max_element(ys, ys + 4));
  }

  PixelBox deviceClip() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const PixelBox canvas{0, 0, pixelWidth(), pixelHeight()};
    return deviceBoxOf(Rect{x0, y0, x1 - x0, y1 - y0}).intersect(canvas);
  }

  // `settled`: the caller has painted what it needs of a clear still owed. `shadowKey`, when
  // given, describes what `op` draws; it makes a shadow's blurred mask reusable from the cache.
  void draw(const Op& op, const std::optional<Rect>& userBounds, bool settled = false,
            const MaskKeyWriter* shadowKey = nullptr) {
    const bool masked = state.mask != nullptr;
    if (!settled) {
      // Drawn within its bounds: the clear owed beneath them (and a pixel of antialiasing round),
      // and with a shadow also beneath the blurred, offset mask it casts.
      if (userBounds && !masked) {
        const PixelBox clip = deviceClip();
        settle(deviceBoxOf(*userBounds).outset(2).intersect(clip));
        if (hasShadow()) settle(shadowReach(*userBounds, *state.shadow).intersect(clip));
      } else {
        settleAll();
      }
    }
    mark();
    if (masked) {
      // The group reaches no further than the mask: outside its box nothing can show, and a group
      // the size of the clip (the whole screen, often) costs a clear and a composite of every
      // pixel, in memory freshly touched at each draw.
      if (state.maskBox.empty()) return;
      cairo_matrix_t ctm;
      cairo_get_matrix(cr, &ctm);
      cairo_save(cr);
      cairo_identity_matrix(cr);
      cairo_new_path(cr);
      cairo_rectangle(cr, state.maskBox.x0, state.maskBox.y0, state.maskBox.x1 - state.maskBox.x0,
                      state.maskBox.y1 - state.maskBox.y0);
      cairo_clip(cr);
      cairo_set_matrix(cr, &ctm);
      cairo_push_group(cr);
    }
    if (state.shadow && state.shadow->color.alpha > 0) drawShadow(op, userBounds, *state.shadow, shadowKey);
    op(cr);
    if (masked) {
      cairo_pop_group_to_source(cr);
      cairo_identity_matrix(cr);
      cairo_mask_surface(cr, state.mask.get(), 0, 0);
      cairo_restore(cr);
    }
  }

  // How far, in pixels, the blur spreads a shadow past what casts it.
  int shadowMargin(const Shadow& shadow) const {
    const double sigma = std::max(0.0, shadow.blurRadius) * scale / 2;
    return static_cast<int>(std::ceil(3 * sigma)) + 1;
  }
  // The pixels the shadow of what is drawn within `userBounds` can land on: the blurred mask's
  // box moved by the offset, a pixel of its sampling round (the offset need not be whole).
  PixelBox shadowReach(const Rect& userBounds, const Shadow& shadow) const {
    const double ox = shadow.offset.width * scale, oy = shadow.offset.height * scale;
    return deviceBoxOf(userBounds)
        .outset(shadowMargin(shadow))
        .shifted(static_cast<int>(std::floor(ox)), static_cast<int>(std::floor(oy)))
        .outset(2);
  }

  // `describe`, when given, keys what `op` draws; it makes the blurred mask reusable from the cache.
  void drawShadow(const Op& op, const std::optional<Rect>& userBounds, const Shadow& shadow,
                  const MaskKeyWriter* describe = nullptr) {
    const double sigma = std::max(0.0, shadow.blurRadius) * scale / 2;
    const int margin = shadowMargin(shadow);
    const double ox = shadow.offset.width * scale, oy = shadow.offset.height * scale;
    // The shape pixels whose shadow can land inside the clip.
    PixelBox box =
        deviceClip().shifted(static_cast<int>(std::floor(-ox)), static_cast<int>(std::floor(-oy))).outset(margin + 1);
    PixelBox whole = box;
    if (userBounds) {
      whole = deviceBoxOf(*userBounds).outset(margin);
      box = box.intersect(whole);
    }
    if (box.empty()) return;

    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // Only a mask of the whole drawing (not cut by the clip) can serve another draw.
    std::string key;
    if (describe && *describe && userBounds && box.x0 == whole.x0 && box.y0 == whole.y0 && box.x1 == whole.x1 &&
        box.y1 == whole.y1) {
      appendKey(key, sigma);
      appendKey(key, box.x1 - box.x0);
      appendKey(key, box.y1 - box.y0);
      (*describe)(key, box, ctm);
    }
    std::shared_ptr<const ShadowMask> mask = key.empty() ? nullptr : ShadowMaskCache::shared().find(key);
    if (!mask) {
      const int w = box.x1 - box.x0, h = box.y1 - box.y0;
      auto made = std::make_shared<ShadowMask>();
      made->width = w;
      made->height = h;
      made->stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
      made->pixels.assign(static_cast<std::size_t>(made->stride) * h, 0);
      cairo_surface_t* alpha = cairo_image_surface_create_for_data(made->pixels.data(), CAIRO_FORMAT_A8, w, h,
                                                                   made->stride);
      cairo_t* scratch = cairo_create(alpha);
      cairo_matrix_t shift;
      cairo_matrix_init_translate(&shift, -box.x0, -box.y0);
      cairo_matrix_t m;
      cairo_matrix_multiply(&m, &ctm, &shift);
      cairo_set_matrix(scratch, &m);
      op(scratch);
      cairo_destroy(scratch);
      cairo_surface_flush(alpha);
      cairo_surface_destroy(alpha);
      gaussianBlur(made->pixels.data(), w, h, made->stride, 1, sigma, false);
      if (!key.empty()) ShadowMaskCache::shared().insert(std::move(key), made);
      mask = std::move(made);
    }

    // The mask's bytes are only read here; a surface over them is made for this one draw.
    cairo_surface_t* alpha = cairo_image_surface_create_for_data(
        const_cast<std::uint8_t*>(mask->pixels.data()), CAIRO_FORMAT_A8, mask->width, mask->height, mask->stride);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    setSource(cr, shadow.color);
    cairo_mask_surface(cr, alpha, box.x0 + ox, box.y0 + oy);
    cairo_restore(cr);
    cairo_surface_destroy(alpha);
  }

  cairo_surface_t* surfaceFor(const Image& image) {
    const auto shared = image.sharedBitmap();
    auto it = imageCache.find(shared.get());
    if (it != imageCache.end()) return it->second.second.get();
    SurfacePtr s = ImageSurfaceCache::forThisThread().surfaceFor(shared);
    cairo_surface_t* raw = s.get();
    imageCache.emplace(shared.get(), std::make_pair(shared, std::move(s)));
    return raw;
  }

  // Where a frame of `pw` x `ph` pixels drawn over `dst` lands pixel for pixel (unscaled, at
  // whole device pixels, under a box clip) with every pixel it lands on a clear still owed; `box`
  // is what of it is written (the rows of `shownRows`, when it says the others are transparent:
  // over a clear still owed those leave the clear as it is, so they stay owed, and the bars drawn
  // over them later pay for them once, not twice). Nothing where that does not hold.
  struct OwedPlacement {
    int ix = 0, iy = 0;  // the frame's top-left corner in device pixels
    PixelBox whole;      // what of the frame shows
    PixelBox box;        // what of it is written; empty when no row of it shows
  };
  std::optional<OwedPlacement> placeOntoOwedClear(int pw, int ph, const Rect& dst,
                                                  std::optional<std::pair<int, int>> shownRows) const {
    if (owed.empty() || handedOut || !layers.empty() || state.mask || hasShadow()) return std::nullopt;
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return std::nullopt;
    const double x0 = m.xx * dst.x() + m.x0, y0 = m.yy * dst.y() + m.y0;
    const double rx = std::round(x0), ry = std::round(y0);
    constexpr double kLimit = 1 << 20;
    if (std::abs(x0 - rx) > 1e-6 || std::abs(y0 - ry) > 1e-6 || std::abs(m.xx * dst.width() - pw) > 1e-6 ||
        std::abs(m.yy * dst.height() - ph) > 1e-6 || std::abs(rx) > kLimit || std::abs(ry) > kLimit)
      return std::nullopt;
    OwedPlacement placed;
    placed.ix = static_cast<int>(rx);
    placed.iy = static_cast<int>(ry);
    const PixelBox visible = deviceClip();
    placed.whole = PixelBox{placed.ix, placed.iy, placed.ix + pw, placed.iy + ph}.intersect(visible);
    if (placed.whole.empty() || !clipIsBox(cr, visible) || !owes(placed.whole)) return std::nullopt;
    placed.box = placed.whole;
    if (shownRows) {
      const int first = std::clamp(shownRows->first, 0, ph);
      const int end = std::clamp(shownRows->first + std::max(shownRows->second, 0), first, ph);
      placed.box = placed.whole.intersect(PixelBox{placed.ix, placed.iy + first, placed.ix + pw, placed.iy + end});
    }
    return placed;
  }

  // Each pixel word of the owed clear's colour scaled by k / 255, for k of 0 ... 255.
  static std::array<std::uint32_t, 256> scaledWords(std::uint32_t pixel) {
    std::array<std::uint32_t, 256> scaled{};
    for (std::uint32_t k = 0; k < 256; ++k) {
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t t = ((pixel >> shift) & 0xFF) * k + 0x80;
        scaled[k] |= (((t >> 8) + t) >> 8) << shift;
      }
    }
    return scaled;
  }

  // A frame drawn pixel for pixel where every pixel it lands on is a clear still owed (see
  // placeOntoOwedClear): each pixel is written once, the frame's blended over the clear's
  // colour, instead of the clear painted first and the frame blended over it. The bytes are
  // those of the two steps. False when it does not apply (nothing is drawn then).
  bool blendOntoOwedClear(cairo_surface_t* source, const Rect& dst, std::optional<std::pair<int, int>> shownRows) {
    // A frame drawn onto itself would be read before the clear beneath it is painted.
    if (source == surface || cairo_image_surface_get_format(source) != CAIRO_FORMAT_ARGB32) return false;
    const int pw = cairo_image_surface_get_width(source), ph = cairo_image_surface_get_height(source);
    const auto placed = placeOntoOwedClear(pw, ph, dst, shownRows);
    if (!placed) return false;
    const PixelBox& box = placed->box;
    if (box.empty()) return true;  // nothing shown: the clear beneath is the picture
    const auto scaled = scaledWords(owedPixel);
    mark();
    cairo_surface_flush(surface);
    cairo_surface_flush(source);
    unsigned char* to = cairo_image_surface_get_data(surface);
    const unsigned char* from = cairo_image_surface_get_data(source);
    if (!to || !from) return false;
    const int toStride = cairo_image_surface_get_stride(surface), fromStride = cairo_image_surface_get_stride(source);
    for (int y = box.y0; y < box.y1; ++y) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y - placed->iy) *
                                                                         fromStride) +
                       (box.x0 - placed->ix);
      auto* out = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(y) * toStride) + box.x0;
      blendRowOverOneColour(in, out, box.x1 - box.x0, scaled);
    }
    cairo_surface_mark_dirty_rectangle(surface, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    claim(box);
    return true;
  }

  // A frame whose rows are written into the surface only when something needs them (see
  // Canvas::drawFrameLater): its box is no longer owed, and any draw, claim or flush that
  // reaches it writes it first.
  struct LaterFrame {
    PixelBox box;
    int iy = 0;               // the frame's top row in device pixels
    std::uint32_t under = 0;  // the clear's pixel it is blended over
    Canvas::FrameRowsWriter write;
  };
  std::optional<LaterFrame> laterFrame;

  bool drawFrameLater(int pw, int ph, const Rect& dst, std::optional<std::pair<int, int>> shownRows,
                      Canvas::FrameRowsWriter& write) {
    if (laterFrame || !write || pw <= 0 || ph <= 0) return false;
    const auto placed = placeOntoOwedClear(pw, ph, dst, shownRows);
    // The rows are written whole: a frame cut at its sides is drawn another way.
    if (!placed || placed->whole.x0 != placed->ix || placed->whole.x1 != placed->ix + pw) return false;
    if (placed->box.empty()) return true;
    mark();
    claim(placed->box);
    laterFrame = LaterFrame{placed->box, placed->iy, owedPixel, std::move(write)};
    return true;
  }

  void settleLaterFrame(const PixelBox& box) {
    if (laterFrame && !laterFrame->box.intersect(box).empty()) settleLaterFrame();
  }
  void settleLaterFrame() {
    if (!laterFrame) return;
    const LaterFrame frame = std::move(*laterFrame);
    laterFrame.reset();
    const PixelBox& b = frame.box;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data) return;
    const int stride = cairo_image_surface_get_stride(surface);
    const auto rowAt = [&](int y) {
      return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride) + b.x0;
    };
    const std::size_t words = static_cast<std::size_t>(stride) / 4;
    const auto scaled = scaledWords(frame.under);
    try {
      // Each band blended over the clear as it lands, while still in the cache it was read into.
      frame.write(b.y0 - frame.iy, b.y1 - b.y0, rowAt(b.y0), words, [&](std::uint32_t* rows, int count) {
        for (int y = 0; y < count; ++y) {
          std::uint32_t* row = rows + words * static_cast<std::size_t>(y);
          blendRowOverOneColour(row, row, b.x1 - b.x0, scaled);
        }
      });
    } catch (const std::exception& e) {
      // Flushing is no place to throw (a canvas flushes as it goes): the frame is left out and
      // the clear it was owed over shown there instead.
      uiLog().error("a frame could not be written onto the canvas: {}", e.what());
      for (int y = b.y0; y < b.y1; ++y) std::fill_n(rowAt(y), b.x1 - b.x0, frame.under);
    }
    cairo_surface_mark_dirty_rectangle(surface, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  }

  // Paints `source` (pixels) stretched over `dst`; `tint` paints that colour through the source's
  // alpha instead of its colours.
  void drawSurface(cairo_surface_t* source, int pw, int ph, const Rect& dst, std::optional<Rect> clip,
                   Interpolation interpolation, std::optional<Color> tint, double alpha = 1) {
    // As a transparency layer takes its alpha: not finite counts as opaque.
    alpha = std::isfinite(alpha) ? std::min(alpha, 1.0) : 1.0;
    if (pw <= 0 || ph <= 0 || dst.width() <= 0 || dst.height() <= 0 || alpha <= 0) return;
    Rect bounds = clip ? clip->intersection(dst) : dst;
    if (bounds.isEmpty()) return;
    draw(
        [&](cairo_t* c) {
          cairo_save(c);
          cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
          cairo_matrix_t m;
          cairo_matrix_init_scale(&m, pw / dst.width(), ph / dst.height());
          cairo_matrix_translate(&m, -dst.x(), -dst.y());
          cairo_pattern_set_matrix(pattern, &m);
          cairo_pattern_set_filter(pattern, toCairo(interpolation));
          cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
          cairo_new_path(c);
          cairo_rectangle(c, bounds.x(), bounds.y(), bounds.width(), bounds.height());
          if (tint) {
            cairo_clip(c);
            setSource(c, alpha < 1 ? tint->withAlpha(tint->alpha * alpha) : *tint);
            cairo_mask(c, pattern);
          } else if (alpha < 1) {
            cairo_clip(c);
            cairo_set_source(c, pattern);
            cairo_paint_with_alpha(c, alpha);
          } else {
            cairo_set_source(c, pattern);
            cairo_fill(c);
          }
          cairo_pattern_destroy(pattern);
          cairo_restore(c);
        },
        bounds);
  }

  void restoreOne() {
    cairo_restore(cr);
    state = std::move(saved.back());
    saved.pop_back();
  }
};

Canvas::Canvas(Bitmap& target, double scale) : impl_(std::make_unique<Impl>(target, scale)) {}

Canvas::Canvas(FrameBuffer& target, double scale) : impl_(std::make_unique<Impl>(target, scale)) {}

Canvas::Canvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Canvas::~Canvas() {
  while (!impl_->layers.empty()) endTransparencyLayer();
  flush();
}

void Canvas::flush() {
  Impl& d = *impl_;
  d.settleAll();
  if (d.frame) {
    cairo_surface_flush(d.surface);  // the frame's pixels are the surface's: nothing to copy
    d.dirty = false;
    return;
  }
  if (!d.target || !(d.dirty || d.handedOut)) return;
  cairo_surface_flush(d.surface);
  detail::copyFromCairoSurface(d.surface, *d.target);
  d.dirty = false;
}

double Canvas::scale() const { return impl_->scale; }

Size Canvas::size() const { return {impl_->pixelWidth() / impl_->scale, impl_->pixelHeight() / impl_->scale}; }

void Canvas::save() {
  cairo_save(impl_->cr);
  impl_->saved.push_back(impl_->state);
}

void Canvas::restore() {
  // A restore never reaches past the start of the innermost transparency layer.
  const std::size_t floor = impl_->layers.empty() ? 0 : impl_->layers.back().depth;
  if (impl_->saved.size() <= floor) return;
  impl_->restoreOne();
}

void Canvas::translate(double dx, double dy) { cairo_translate(impl_->cr, dx, dy); }
void Canvas::scaleBy(double sx, double sy) {
  if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) {
    // A degenerate transform would put Cairo into an error state for good; nothing drawn under
    // it could be seen anyway, so clip everything away instead.
    clipRect({});
    return;
  }
  cairo_scale(impl_->cr, sx, sy);
}
void Canvas::rotate(double radians) {
  if (std::isfinite(radians)) cairo_rotate(impl_->cr, radians);
}

void Canvas::concat(const AffineTransform& t) {
  if (!t.inverted()) {
    clipRect({});
    return;
  }
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(impl_->cr, &m);
}

AffineTransform Canvas::currentTransform() const {
  cairo_matrix_t m;
  cairo_get_matrix(impl_->cr, &m);
  const double s = impl_->scale;
  return {m.xx / s, m.yx / s, m.xy / s, m.yy / s, m.x0 / s, m.y0 / s};
}

Rect Canvas::clipBounds() const {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_clip_extents(impl_->cr, &x0, &y0, &x1, &y1);
  return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

void Canvas::clipRect(const Rect& r) {
  impl_->pristine = false;
  cairo_new_path(impl_->cr);
  cairo_rectangle(impl_->cr, r.minX(), r.minY(), std::max(0.0, r.maxX() - r.minX()),
                  std::max(0.0, r.maxY() - r.minY()));
  cairo_clip(impl_->cr);
}

void Canvas::clipPath(const Path& p, bool evenOdd) {
  impl_->pristine = false;
  appendPath(impl_->cr, p);
  cairo_set_fill_rule(impl_->cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(impl_->cr);
  cairo_set_fill_rule(impl_->cr, CAIRO_FILL_RULE_WINDING);
}

void Canvas::clipToMask(const Bitmap& maskPixels, const Rect& inRect) {
  impl_->pristine = false;
  Impl& d = *impl_;
  // The mask covers only the pixels `inRect` touches that can still be drawn (inside the clip, and
  // inside an enclosing mask's box): it is zero elsewhere, so a surface of the whole canvas would
  // hold zeros alone there, allocated, cleared and read through at every draw under it.
  const bool drawn = !maskPixels.isEmpty() && inRect.width() > 0 && inRect.height() > 0;
  PixelBox box = drawn ? d.deviceBoxOf(inRect).outset(1).intersect(d.deviceClip()) : PixelBox{};
  if (d.state.mask) box = box.intersect(d.state.maskBox);
  if (box.empty()) box = {};
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(box.x1 - box.x0, 1),
                                                     std::max(box.y1 - box.y0, 1));
  cairo_surface_set_device_offset(mask, -box.x0, -box.y0);
  if (drawn && !box.empty()) {
    withSurfaceOf(maskPixels, [&](cairo_surface_t* source) {
      cairo_t* mc = cairo_create(mask);
      cairo_matrix_t ctm;
      cairo_get_matrix(d.cr, &ctm);
      cairo_set_matrix(mc, &ctm);
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
      cairo_matrix_t m;
      cairo_matrix_init_scale(&m, maskPixels.width() / inRect.width(), maskPixels.height() / inRect.height());
      cairo_matrix_translate(&m, -inRect.x(), -inRect.y());
      cairo_pattern_set_matrix(pattern, &m);
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
      cairo_rectangle(mc, inRect.x(), inRect.y(), inRect.width(), inRect.height());
      cairo_set_source(mc, pattern);
      cairo_fill(mc);
      cairo_pattern_destroy(pattern);
      if (d.state.mask) {
        // Nested masks multiply.
        cairo_identity_matrix(mc);
        cairo_set_operator(mc, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(mc, d.state.mask.get(), 0, 0);
        cairo_paint(mc);
      }
      cairo_destroy(mc);
    });
  }
  cairo_surface_flush(mask);
  d.state.mask = adopt(mask);
  d.state.maskBox = box;
}

void Canvas::beginTransparencyLayer(double alpha, std::optional<Rect> within) {
  impl_->pristine = false;
  Impl& d = *impl_;
  const double a = std::clamp(std::isfinite(alpha) ? alpha : 1.0, 0.0, 1.0);
  const std::optional<Shadow> shadow = d.hasShadow() ? d.state.shadow : std::nullopt;
  d.saved.push_back(d.state);
  d.state = {};
  // Under a shadow, what lies just outside the clip (a card scrolled past the top of the screen)
  // still casts its shadow into view; a Cairo group is bounded by the surface and the clip, so
  // the layer gets a surface of its own that reaches past them by the shadow's spread.
  if (shadow && a > 0) {
    const double spread = (std::abs(shadow->offset.width) + std::abs(shadow->offset.height) +
                           2 * std::max(0.0, shadow->blurRadius)) *
                          d.scale;
    const PixelBox box = d.deviceClip().outset(static_cast<int>(std::ceil(std::min(spread, 4096.0))) + 1);
    if (!box.empty()) {
      d.touch();  // the target's pixels are in the canvas's surface before drawing moves away
      cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.x1 - box.x0, box.y1 - box.y0);
      if (cairo_surface_status(own) == CAIRO_STATUS_SUCCESS) {
        // Offset so that its device space is the canvas's.
        cairo_surface_set_device_offset(own, -box.x0, -box.y0);
        cairo_t* inner = cairo_create(own);
        cairo_matrix_t m;
        cairo_get_matrix(d.cr, &m);
        cairo_set_matrix(inner, &m);
        d.layers.push_back({a, d.saved.size(), d.cr, own});
        d.cr = inner;
        return;
      }
      cairo_surface_destroy(own);
    }
  }
  // A Cairo group is as big as the clip: a translucent label would otherwise clear and compose a
  // layer of the whole screen, every frame it fades.
  const bool cut = within && within->width() > 0 && within->height() > 0 && std::isfinite(within->x()) &&
                   std::isfinite(within->y()) && std::isfinite(within->width()) && std::isfinite(within->height());
  if (cut) {
    cairo_save(d.cr);
    cairo_new_path(d.cr);
    cairo_rectangle(d.cr, within->x(), within->y(), within->width(), within->height());
    cairo_clip(d.cr);
  }
  cairo_push_group(d.cr);
  d.layers.push_back({a, d.saved.size(), nullptr, nullptr, cut});
}

void Canvas::endTransparencyLayer() {
  Impl& d = *impl_;
  if (d.layers.empty()) return;
  const Impl::Layer layer = d.layers.back();
  d.layers.pop_back();
  while (d.saved.size() > layer.depth) d.restoreOne();
  cairo_pattern_t* group = nullptr;
  if (layer.outer) {
    cairo_destroy(d.cr);
    d.cr = layer.outer;
    cairo_surface_flush(layer.own);
    group = cairo_pattern_create_for_surface(layer.own);
    cairo_surface_destroy(layer.own);  // the pattern holds it now
    // As a popped group's: user space to the surface's (the canvas's device space).
    cairo_matrix_t m;
    cairo_get_matrix(d.cr, &m);
    cairo_pattern_set_matrix(group, &m);
  } else {
    group = cairo_pop_group(d.cr);
    if (layer.within) cairo_restore(d.cr);
  }
  d.state = std::move(d.saved.back());
  d.saved.pop_back();
  // A shadowed layer is drawn within what it holds (see layerInkBounds): blurring and compositing
  // the whole clip for one small view is most of a frame's cost.
  std::optional<Rect> ink;
  if (layer.alpha > 0 && d.state.shadow && d.state.shadow->color.alpha > 0) ink = layerInkBounds(d.cr, group);
  if (layer.alpha > 0 && !(ink && ink->width() <= 0)) {
    d.draw(
        [&](cairo_t* c) {
          cairo_save(c);
          if (ink) {
            cairo_rectangle(c, ink->x(), ink->y(), ink->width(), ink->height());
            cairo_clip(c);
          }
          cairo_set_source(c, group);
          cairo_paint_with_alpha(c, layer.alpha);
          cairo_restore(c);
        },
        ink);
  }
  cairo_pattern_destroy(group);
}

void Canvas::setShadow(const Shadow& shadow) { impl_->state.shadow = shadow; }
void Canvas::clearShadow() { impl_->state.shadow.reset(); }

void Canvas::drawShadowOf(const Path& shape, const Shadow& shadow) {
  if (shape.isEmpty() || shadow.color.alpha <= 0) return;
  impl_->touch();
  const Impl::MaskKeyWriter outline = [&](std::string& key, const PixelBox& box, const cairo_matrix_t& ctm) {
    for (const auto& e : shape.elements()) {
      appendKey(key, static_cast<int>(e.op));
      const int count = e.op == Path::Op::Cubic ? 3 : e.op == Path::Op::Quad ? 2 : e.op == Path::Op::Close ? 0 : 1;
      for (int i = 0; i < count; ++i) {
        double x = e.points[i].x, y = e.points[i].y;
        cairo_matrix_transform_point(&ctm, &x, &y);
        // 1/256 px: finer than any visible difference, coarse enough to absorb rounding.
        appendKey(key, std::round((x - box.x0) * 256) / 256);
        appendKey(key, std::round((y - box.y0) * 256) / 256);
      }
    }
  };
  impl_->drawShadow(
      [&](cairo_t* cr) {
        appendPath(cr, shape);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
      },
      shape.bounds(), shadow, &outline);
}

void Canvas::clear(const Color& c) {
  Impl& d = *impl_;
  // The first thing on an unclipped canvas: every pixel is replaced, so the target's are not
  // copied in first.
  if (d.pristine) d.loaded = true;
  if (d.oweClear(c)) return;
  d.touch();
  cairo_t* cr = d.cr;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  setSource(cr, c);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Canvas::fillRect(const Rect& r, const Color& c) { fillPath(Path::rect(r), c); }

namespace {
// The rectangle `p` outlines, when it is one with its sides along the axes (as Path::rect makes).
std::optional<Rect> axisRectOf(const Path& p) {
  const auto& e = p.elements();
  if (e.size() != 5 || e[0].op != Path::Op::Move || e[4].op != Path::Op::Close) return std::nullopt;
  for (int i = 1; i < 4; ++i) {
    if (e[static_cast<std::size_t>(i)].op != Path::Op::Line) return std::nullopt;
  }
  const Point a = e[0].points[0], b = e[1].points[0], c = e[2].points[0], d = e[3].points[0];
  if (!(a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x)) return std::nullopt;
  return Rect{std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
}
}  // namespace

void Canvas::fillPath(const Path& p, const Color& c, bool evenOdd) {
  if (p.isEmpty()) return;
  Impl& d = *impl_;
  // An opaque rectangle covers the pixels wholly inside it: a clear owed there is not painted.
  // One covering the whole canvas replaces every pixel, as a clear does: it is owed as one, so
  // that a screen's backgrounds stacked under each other (a bar's, a list's) are painted once.
  const AffineTransform t = currentTransform();
  const std::optional<Rect> r = c.alpha >= 1 && d.layers.empty() && !d.state.mask && !d.hasShadow() && t.b == 0 &&
                                        t.c == 0
                                    ? axisRectOf(p)
                                    : std::nullopt;
  bool settled = false;  // what lies beneath the rectangle's pixels is painted or claimed
  if (r) {
    double x0 = r->minX(), y0 = r->minY(), x1 = r->maxX(), y1 = r->maxY();
    cairo_user_to_device(d.cr, &x0, &y0);
    cairo_user_to_device(d.cr, &x1, &y1);
    const PixelBox inside = pixelBoxOf(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), true);
    if (inside.x0 <= 0 && inside.y0 <= 0 && inside.x1 >= d.pixelWidth() && inside.y1 >= d.pixelHeight() &&
        d.oweClear(c))
      return;
    const PixelBox visible = d.owesClear() || d.laterFrame ? d.deviceClip() : PixelBox{};
    if (!visible.empty() && clipIsBox(d.cr, visible)) {
      const PixelBox covered = inside.intersect(visible);
      // On whole device pixels the rectangle covers what it touches: no pixel round it takes
      // antialiasing, so none needs what lies beneath (a frame written later, beside a bar).
      const PixelBox outer = d.deviceBoxOf(*r);
      const bool whole = outer.x0 == inside.x0 && outer.y0 == inside.y0 && outer.x1 == inside.x1 &&
                         outer.y1 == inside.y1;
      const PixelBox touched = (whole ? outer : outer.outset(2)).intersect(visible);
      if (!covered.empty()) {
        d.settle({touched.x0, touched.y0, touched.x1, covered.y0});
        d.settle({touched.x0, covered.y1, touched.x1, touched.y1});
        d.settle({touched.x0, covered.y0, covered.x0, covered.y1});
        d.settle({covered.x1, covered.y0, touched.x1, covered.y1});
        // The clear's own colour over pixels it still owes (a list's background on the screen's
        // same background): they stay owed, and only the partly covered pixels round them are
        // drawn, clipped to that ring.
        if (c == d.owedColor && d.owes(covered)) {
          if (covered.x0 == touched.x0 && covered.y0 == touched.y0 && covered.x1 == touched.x1 &&
              covered.y1 == touched.y1)
            return;
          d.draw(
              [&](cairo_t* cr) {
                cairo_save(cr);
                cairo_matrix_t user;
                cairo_get_matrix(cr, &user);
                cairo_identity_matrix(cr);
                cairo_new_path(cr);
                cairo_rectangle(cr, touched.x0, touched.y0, touched.x1 - touched.x0, touched.y1 - touched.y0);
                cairo_rectangle(cr, covered.x0, covered.y0, covered.x1 - covered.x0, covered.y1 - covered.y0);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_clip(cr);
                cairo_set_matrix(cr, &user);
                appendPath(cr, p);
                cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
                setSource(cr, c);
                cairo_fill(cr);
                cairo_restore(cr);
              },
              p.bounds(), true);
          return;
        }
        d.claim(covered);
        settled = whole && covered.x0 == touched.x0 && covered.y0 == touched.y0 && covered.x1 == touched.x1 &&
                  covered.y1 == touched.y1;
      }
    }
  }
  d.draw(
      [&](cairo_t* cr) {
        appendPath(cr, p);
        cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        setSource(cr, c);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      },
      p.bounds(), settled);
}

void Canvas::fillPath(const Path& p, const Gradient& g, bool evenOdd) {
  if (p.isEmpty()) return;
  impl_->draw(
      [&](cairo_t* cr) {
        cairo_pattern_t* pattern = makeGradient(g);
        appendPath(cr, p);
        cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_pattern_destroy(pattern);
      },
      p.bounds());
}

namespace {
// Stroked pixels reach past the path by half the width, more at miter joins.
Rect strokeBounds(const Path& p, const StrokeStyle& s) {
  const double out = s.width / 2 * (s.join == LineJoin::Miter ? std::max(1.0, s.miterLimit) : 1.5) + 1;
  const Rect b = p.bounds();
  return {b.x() - out, b.y() - out, b.width() + 2 * out, b.height() + 2 * out};
}
}  // namespace

void Canvas::strokePath(const Path& p, const Color& c, const StrokeStyle& style) {
  if (p.isEmpty() || !(style.width > 0)) return;
  impl_->draw(
      [&](cairo_t* cr) {
        appendPath(cr, p);
        applyStroke(cr, style);
        setSource(cr, c);
        cairo_stroke(cr);
      },
      strokeBounds(p, style));
}

void Canvas::strokePath(const Path& p, const Gradient& g, const StrokeStyle& style) {
  if (p.isEmpty() || !(style.width > 0)) return;
  impl_->draw(
      [&](cairo_t* cr) {
        cairo_pattern_t* pattern = makeGradient(g);
        appendPath(cr, p);
        applyStroke(cr, style);
        cairo_set_source(cr, pattern);
        cairo_stroke(cr);
        cairo_pattern_destroy(pattern);
      },
      strokeBounds(p, style));
}

void Canvas::drawImage(const Image& image, const Rect& rect, ContentMode mode, Interpolation interpolation,
                       std::optional<Color> tint, double alpha) {
  const Bitmap& bitmap = image.bitmap();
  if (bitmap.isEmpty() || rect.width() <= 0 || rect.height() <= 0) return;
  const Size natural = image.size();
  Rect dst = rect;
  std::optional<Rect> clip;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      break;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
      const double sx = rect.width() / natural.width, sy = rect.height() / natural.height;
      const double s = mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
      const Size fitted{natural.width * s, natural.height * s};
      dst = {rect.midX() - fitted.width / 2, rect.midY() - fitted.height / 2, fitted.width, fitted.height};
      if (mode == ContentMode::AspectFill) clip = rect;
      break;
    }
    case ContentMode::Center:
    case ContentMode::Top:
    case ContentMode::Bottom:
    case ContentMode::Left:
    case ContentMode::Right:
    case ContentMode::TopLeft:
    case ContentMode::TopRight:
    case ContentMode::BottomLeft:
    case ContentMode::BottomRight: {
      // Natural size; each axis pinned to its minimum edge, centre or maximum edge.
      const auto place = [](double min, double extent, double size, int side) {
        return side < 0 ? min : side > 0 ? min + extent - size : min + (extent - size) / 2;
      };
      int sx = 0, sy = 0;
      if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft) sx = -1;
      if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight) sx = 1;
      if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight) sy = -1;
      if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight) sy = 1;
      dst = {place(rect.minX(), rect.width(), natural.width, sx), place(rect.minY(), rect.height(), natural.height, sy),
             natural.width, natural.height};
      clip = rect;
      break;
    }
  }
  const std::optional<Color> applied = image.renderingMode() == RenderingMode::Template ? tint : std::nullopt;
  impl_->drawSurface(impl_->surfaceFor(image), bitmap.width(), bitmap.height(), dst, clip, interpolation, applied,
                     alpha);
}

void Canvas::drawImageNineSlice(const Image& image, const Rect& rect, const EdgeInsets& capInsets) {
  const Bitmap& bitmap = image.bitmap();
  if (bitmap.isEmpty() || rect.width() <= 0 || rect.height() <= 0) return;
  const double s = image.scale();
  const double pw = bitmap.width(), ph = bitmap.height();
  // Caps in pixels of the image, never more than the image has.
  double left = std::clamp(capInsets.left * s, 0.0, pw), right = std::clamp(capInsets.right * s, 0.0, pw - left);
  double top = std::clamp(capInsets.top * s, 0.0, ph), bottom = std::clamp(capInsets.bottom * s, 0.0, ph - top);
  // Caps in points on the canvas, shrunk together when the rectangle is smaller than they are.
  double dl = left / s, dr = right / s, dt = top / s, db = bottom / s;
  if (dl + dr > rect.width()) {
    const double k = rect.width() / (dl + dr);
    dl *= k;
    dr *= k;
  }
  if (dt + db > rect.height()) {
    const double k = rect.height() / (dt + db);
    dt *= k;
    db *= k;
  }
  const double sx[4] = {0, left, pw - right, pw};
  const double sy[4] = {0, top, ph - bottom, ph};
  const double dx[4] = {rect.minX(), rect.minX() + dl, rect.maxX() - dr, rect.maxX()};
  const double dy[4] = {rect.minY(), rect.minY() + dt, rect.maxY() - db, rect.maxY()};
  cairo_surface_t* whole = impl_->surfaceFor(image);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const double sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
      const double dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
      if (sw < 1 || sh < 1 || dw <= 0 || dh <= 0) continue;
      // A sub-surface keeps the filter from sampling the neighbouring slice.
      cairo_surface_t* slice = cairo_surface_create_for_rectangle(whole, sx[col], sy[row], sw, sh);
      impl_->drawSurface(slice, static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh)),
                         Rect{dx[col], dy[row], dw, dh}, std::nullopt, Interpolation::High, std::nullopt);
      cairo_surface_destroy(slice);
    }
  }
}

void Canvas::drawBitmap(const Bitmap& pixels, const Rect& rect, Interpolation interpolation) {
  if (pixels.isEmpty()) return;
  withSurfaceOf(pixels, [&](cairo_surface_t* s) {
    impl_->drawSurface(s, pixels.width(), pixels.height(), rect, std::nullopt, interpolation, std::nullopt);
  });
}

void Canvas::drawFrameBuffer(const FrameBuffer& pixels, const Rect& rect, Interpolation interpolation,
                             std::optional<std::pair<int, int>> shownRows) {
  if (pixels.isEmpty()) return;
  cairo_surface_t* s = pixels.surface();
  cairo_surface_mark_dirty(s);  // written from outside since Cairo last saw it
  if (impl_->blendOntoOwedClear(s, rect, shownRows)) return;
  impl_->drawSurface(s, pixels.width(), pixels.height(), rect, std::nullopt, interpolation, std::nullopt);
}

bool Canvas::drawFrameLater(int width, int height, const Rect& rect, std::optional<std::pair<int, int>> shownRows,
                            FrameRowsWriter write) {
  return impl_->drawFrameLater(width, height, rect, shownRows, write);
}

Rect Canvas::textBounds(const TextLayout& layout, Point origin) { return detail::textInkBounds(layout, origin); }

void Canvas::drawText(const TextLayout& layout, Point origin) {
  impl_->draw([&](cairo_t* cr) { detail::renderTextLayout(layout, cr, origin); },
              detail::textInkBounds(layout, origin));
}

void Canvas::blur(Bitmap& pixels, double radiusPixels) {
  if (pixels.isEmpty() || !(radiusPixels > 0) || !std::isfinite(radiusPixels)) return;
  gaussianBlur(pixels.data(), pixels.width(), pixels.height(), static_cast<std::ptrdiff_t>(pixels.stride()), 4,
               radiusPixels / 2, true);
}

void* Canvas::nativeContext() {
  impl_->touch();
  impl_->handedOut = true;
  return impl_->cr;
}

// ---- Recordings ------------------------------------------------------------------------------

// Its members are spelled without this file's local types, which a unity build would otherwise
// flag (the struct is declared in the header).
struct CachedDrawing::Data {
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  // Rows [y0, y1) of a band whose pixels are opaque along each run [first, second) of columns
  // (device pixels of the recording's canvas): composed, they hide whatever lay beneath.
  struct OpaqueRows {
    int y0 = 0, y1 = 0;
    std::vector<std::pair<int, int>> runs;
    // The rows, from y0 on, whose pixels along the runs differ from the row above; each of the
    // others repeats the row above. A picture scaled up by whole pixels repeats most of its rows,
    // and a repeated row is composed by copying a row already in the cache.
    std::vector<int> fresh;
  };
  struct Band {
    Box box;  // in device pixels of the recording's canvas
    std::shared_ptr<cairo_surface_t> pixels;
    std::vector<OpaqueRows> opaque;  // top to bottom, apart
    int sx = 0, sy = 0;              // the device pixel at the top-left corner of `pixels`
  };
  double scale = 1;
  cairo_matrix_t matrix{};  // user to device when recorded
  Box area;                 // the device pixels recorded
  bool whole = false;       // nothing drawn lies outside `area`
  std::vector<Band> bands;
  std::size_t bytes = 0;
};

CachedDrawing::CachedDrawing() : data_(std::make_unique<Data>()) {}
CachedDrawing::~CachedDrawing() = default;

std::size_t CachedDrawing::byteSize() const { return data_->bytes; }
bool CachedDrawing::isWhole() const { return data_->whole; }

namespace {

// Rows closer than this are kept in one band: fewer, slightly larger bands compose faster than
// many thin ones.
constexpr int kBandGap = 16;

// Opaque stretches smaller than these are not worth keeping track of.
constexpr int kMinOpaqueRun = 64;
constexpr int kMinOpaqueRows = 8;

bool opaquePixel(std::uint32_t p) { return (p >> 24) == 0xFF; }

using OpaqueRuns = std::vector<std::pair<int, int>>;

// The opaque runs of one row within [x0, x1), each at least kMinOpaqueRun long.
OpaqueRuns opaqueRunsOf(const std::uint32_t* row, int x0, int x1) {
  OpaqueRuns runs;
  int x = x0;
  while (x < x1) {
    while (x < x1 && !opaquePixel(row[x])) ++x;
    const int start = x;
    while (x < x1 && opaquePixel(row[x])) ++x;
    if (x - start >= kMinOpaqueRun) runs.emplace_back(start, x);
  }
  return runs;
}

// While a stretch is shorter than kMinOpaqueRows, the opaque runs of a row may reach this far past
// those of its first row, or fall short of them, and the row still continue it: what lies between
// is blended. Each row of a rounded corner reaches a little further than the row above; once the
// stretch is tall enough, a row reaching further begins a stretch of its own.
constexpr int kRunSlack = 8;
// A stretch narrows to the runs of a row only while it is this short: a tall one would have the
// pixels it gives up blended in all its rows.
constexpr int kNarrowingRows = 16;

// Whether `runs` are opaque in this row, inside [x0, x1), and the opaque run around each reaches
// no further than `first` (the runs of the stretch's first row) widened by `slack`; with no slack,
// no further than the run itself.
bool rowKeepsRuns(const std::uint32_t* row, int x0, int x1, const OpaqueRuns& runs, const OpaqueRuns& first,
                  int slack) {
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto [a, b] = runs[i];
    std::uint32_t all = 0xFFFFFFFFu;
    for (int x = a; x < b; ++x) all &= row[x];  // branch-free, so the compiler vectorises it
    if ((all >> 24) != 0xFF) return false;
    // Opaque all the way to the first pixel past the reach: the row reaches too far.
    const int lo = (slack > 0 ? first[i].first - slack : a) - 1, hi = slack > 0 ? first[i].second + slack : b;
    if (lo >= x0) {
      int x = a - 1;
      while (x >= lo && opaquePixel(row[x])) --x;
      if (x < lo) return false;
    }
    if (hi < x1) {
      int x = b;
      while (x <= hi && opaquePixel(row[x])) ++x;
      if (x > hi) return false;
    }
  }
  return true;
}

// Whether the runs of a row (`row`) lie within the slack of those of the stretch's first row
// (`first`), reach past the stretch's own (`runs`) only if `widens`, and overlap them enough for
// the stretch to narrow to them.
bool runsNarrowStretch(const OpaqueRuns& row, const OpaqueRuns& runs, const OpaqueRuns& first, bool widens) {
  if (row.size() != runs.size()) return false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (std::abs(row[i].first - first[i].first) > kRunSlack || std::abs(row[i].second - first[i].second) > kRunSlack)
      return false;
    if (!widens && (row[i].first < runs[i].first || row[i].second > runs[i].second)) return false;
    if (std::min(row[i].second, runs[i].second) - std::max(row[i].first, runs[i].first) < kMinOpaqueRun) return false;
  }
  return true;
}

// The opaque stretches of rows [y0, y1) within columns [x0, x1) of `data`: runs of rows opaque
// along the same runs of columns, each at least kMinOpaqueRows tall.
std::vector<CachedDrawing::Data::OpaqueRows> opaqueRowsOf(const unsigned char* data, int stride, int x0, int y0, int x1,
                                                          int y1) {
  std::vector<CachedDrawing::Data::OpaqueRows> out;
  CachedDrawing::Data::OpaqueRows current;
  OpaqueRuns first;  // the runs of the stretch's first row
  const auto close = [&](int y) {
    current.y1 = y;
    if (!current.runs.empty() && current.y1 - current.y0 >= kMinOpaqueRows) out.push_back(std::move(current));
    current = {};
  };
  const auto rowAt = [&](int y) {
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
  };
  for (int y = y0; y < y1; ++y) {
    const auto* row = rowAt(y);
    const int height = y - current.y0;
    bool continues = !current.runs.empty() &&
                     rowKeepsRuns(row, x0, x1, current.runs, first, height < kMinOpaqueRows ? kRunSlack : 0);
    OpaqueRuns runs;
    if (!continues) {
      runs = opaqueRunsOf(row, x0, x1);
      if (!current.runs.empty() && height < kNarrowingRows &&
          runsNarrowStretch(runs, current.runs, first, height < kMinOpaqueRows)) {
        for (std::size_t i = 0; i < runs.size(); ++i)
          current.runs[i] = {std::max(runs[i].first, current.runs[i].first),
                             std::min(runs[i].second, current.runs[i].second)};
        continues = true;
      }
    }
    if (continues) {
      const auto* above = rowAt(y - 1);
      const bool repeats = std::all_of(current.runs.begin(), current.runs.end(), [&](const auto& run) {
        return std::memcmp(row + run.first, above + run.first,
                           static_cast<std::size_t>(run.second - run.first) * sizeof(std::uint32_t)) == 0;
      });
      if (!repeats) current.fresh.push_back(y);
      continue;
    }
    close(y);
    current.y0 = y;
    current.runs = runs;
    first = std::move(runs);
    current.fresh = {y};
  }
  close(y1);
  return out;
}

// Cuts what a recording holds into bands of rows with something in them, each as tight as its
// rows allow; transparent rows and columns are dropped.
std::vector<CachedDrawing::Data::Band> bandsOf(cairo_surface_t* surface, const PixelBox& area) {
  std::vector<CachedDrawing::Data::Band> out;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || w <= 0 || h <= 0) return out;
  // Premultiplied: a pixel with no alpha is the zero word.
  const auto rowExtent = [&](int y, int& x0, int& x1) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    int a = 0;
    while (a < w && row[a] == 0) ++a;
    if (a == w) return false;
    int b = w;
    while (row[b - 1] == 0) --b;
    x0 = a;
    x1 = b;
    return true;
  };
  std::vector<PixelBox> found;  // in the surface's pixels
  // A band that fills most of the surface keeps the surface itself rather than a copy of it.
  const auto keepsSurface = [&] {
    if (found.size() != 1) return false;
    const PixelBox& b = found.front();
    return 4 * static_cast<std::int64_t>(b.x1 - b.x0) * (b.y1 - b.y0) >= 3 * static_cast<std::int64_t>(w) * h;
  };
  const auto flush = [&](int y0, int y1, int x0, int x1, bool whole) {
    const int bw = x1 - x0, bh = y1 - y0;
    std::shared_ptr<cairo_surface_t> pixels;
    int sx = area.x0 + x0, sy = area.y0 + y0;
    if (whole) {
      pixels = adopt(cairo_surface_reference(surface));
      sx = area.x0;
      sy = area.y0;
    } else {
      cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
      if (cairo_surface_status(band) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(band);
        return;
      }
      cairo_surface_flush(band);
      unsigned char* dst = cairo_image_surface_get_data(band);
      const int dstStride = cairo_image_surface_get_stride(band);
      for (int y = y0; y < y1; ++y)
        std::memcpy(dst + static_cast<std::ptrdiff_t>(y - y0) * dstStride,
                    data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x0) * 4,
                    static_cast<std::size_t>(bw) * 4);
      cairo_surface_mark_dirty(band);
      pixels = adopt(band);
    }
    auto opaque = opaqueRowsOf(data, stride, x0, y0, x1, y1);
    for (auto& rows : opaque) {
      rows.y0 += area.y0;
      rows.y1 += area.y0;
      for (int& y : rows.fresh) y += area.y0;
      for (auto& [a, b] : rows.runs) {
        a += area.x0;
        b += area.x0;
      }
    }
    out.push_back(
        {{area.x0 + x0, area.y0 + y0, area.x0 + x1, area.y0 + y1}, std::move(pixels), std::move(opaque), sx, sy});
  };
  int bandStart = -1, lastFilled = -1, bx0 = 0, bx1 = 0;
  for (int y = 0; y < h; ++y) {
    int x0 = 0, x1 = 0;
    if (!rowExtent(y, x0, x1)) continue;
    if (bandStart >= 0 && y - lastFilled > kBandGap) {
      found.push_back({bx0, bandStart, bx1, lastFilled + 1});
      bandStart = -1;
    }
    if (bandStart < 0) {
      bandStart = y;
      bx0 = x0;
      bx1 = x1;
    } else {
      bx0 = std::min(bx0, x0);
      bx1 = std::max(bx1, x1);
    }
    lastFilled = y;
  }
  if (bandStart >= 0) found.push_back({bx0, bandStart, bx1, lastFilled + 1});
  const bool whole = keepsSurface();
  for (const PixelBox& b : found) flush(b.y0, b.y1, b.x0, b.x1, whole);
  return out;
}

// Whether something drawn reaches the edge of the recorded area: it may go on beyond it.
bool reachesEdge(const std::vector<CachedDrawing::Data::Band>& bands, const PixelBox& area) {
  if (bands.empty()) return false;
  if (bands.front().box.y0 <= area.y0 || bands.back().box.y1 >= area.y1) return true;
  return std::any_of(bands.begin(), bands.end(),
                     [&](const CachedDrawing::Data::Band& b) { return b.box.x0 <= area.x0 || b.box.x1 >= area.x1; });
}

// The parts of `band`, its pixels moved by (ix, iy), within `b` (device pixels of the canvas),
// top to bottom: `blended` gets the boxes whose pixels are blended, `covered` the boxes its opaque
// stretches hide whole, with their stretch. The boxes do not overlap; some may be empty.
template <typename Blended, typename Covered>
void forEachPartOf(const CachedDrawing::Data::Band& band, const PixelBox& b, int ix, int iy, Blended&& blended,
                   Covered&& covered) {
  int y = b.y0;
  for (const auto& rows : band.opaque) {
    const int y0 = std::max(rows.y0 + iy, b.y0), y1 = std::min(rows.y1 + iy, b.y1);
    if (y1 <= y0) continue;
    blended(PixelBox{b.x0, y, b.x1, y0});
    int x = b.x0;
    for (const auto& [a, e] : rows.runs) {
      const int x0 = std::max(a + ix, b.x0), x1 = std::min(e + ix, b.x1);
      if (x1 <= x0) continue;
      blended(PixelBox{x, y0, x0, y1});
      covered(PixelBox{x0, y0, x1, y1}, rows);
      x = x1;
    }
    blended(PixelBox{x, y0, b.x1, y1});
    y = y1;
  }
  blended(PixelBox{b.x0, y, b.x1, b.y1});
}

// Copies the pixels of `band` an opaque stretch `rows` of it hides inside `box` (device pixels of
// `target`, the band moved by (ix, iy)): over them a blend gives the same pixels. A row repeating
// the one above is copied from the row it repeats, so a picture scaled up reads each of its rows
// once.
void copyCovered(cairo_surface_t* target, const CachedDrawing::Data::Band& band,
                 const CachedDrawing::Data::OpaqueRows& rows, const PixelBox& box, int ix, int iy) {
  unsigned char* to = cairo_image_surface_get_data(target);
  const unsigned char* from = cairo_image_surface_get_data(band.pixels.get());
  if (!to || !from || box.empty()) return;
  const std::ptrdiff_t toStride = cairo_image_surface_get_stride(target);
  const std::ptrdiff_t fromStride = cairo_image_surface_get_stride(band.pixels.get());
  const std::size_t bytes = static_cast<std::size_t>(box.x1 - box.x0) * sizeof(std::uint32_t);
  const std::ptrdiff_t fromX = static_cast<std::ptrdiff_t>(box.x0 - ix - band.sx) * 4;
  // The fresh row each recorded row repeats: the last at or above it (the stretch's first row is
  // always fresh).
  auto next = std::upper_bound(rows.fresh.begin(), rows.fresh.end(), box.y0 - iy);
  int source = *std::prev(next);
  for (int y = box.y0; y < box.y1; ++y) {
    while (next != rows.fresh.end() && *next <= y - iy) source = *next++;
    std::memcpy(to + y * toStride + static_cast<std::ptrdiff_t>(box.x0) * 4,
                from + static_cast<std::ptrdiff_t>(source - band.sy) * fromStride + fromX, bytes);
  }
  cairo_surface_mark_dirty_rectangle(target, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

bool sameLinearPart(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  const auto same = [](double x, double y) { return std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x)); };
  return same(a.xx, b.xx) && same(a.yx, b.yx) && same(a.xy, b.xy) && same(a.yy, b.yy);
}

}  // namespace

std::shared_ptr<const CachedDrawing> Canvas::record(const std::function<void(Canvas&)>& paint,
                                                    const std::optional<Rect>& extent) {
  Impl& d = *impl_;
  // A shadow in force would fall from each draw of the recording, not from the composed whole.
  if (d.hasShadow()) return nullptr;
  // A pixel of room around the extent, so that a drawing that keeps within it never touches the
  // edge that tells one that does not.
  const bool whole = extent.has_value() && !d.deviceBoxOf(*extent).empty();
  const PixelBox area = whole ? d.deviceBoxOf(*extent).outset(1) : d.deviceClip();
  if (area.empty()) return nullptr;
  cairo_matrix_t m;
  cairo_get_matrix(d.cr, &m);
  auto impl = std::make_unique<Impl>(area.x1 - area.x0, area.y1 - area.y0, d.scale);
  if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  // The recording's pixels are the canvas's own pixels of `area`: the same transform, moved.
  cairo_matrix_t shifted = m;
  shifted.x0 -= area.x0;
  shifted.y0 -= area.y0;
  cairo_set_matrix(impl->cr, &shifted);
  auto drawing = std::make_shared<CachedDrawing>();
  {
    Canvas offscreen(std::move(impl));
    paint(offscreen);
    while (!offscreen.impl_->layers.empty()) offscreen.endTransparencyLayer();
    offscreen.impl_->settleAll();  // a clear owed (a background filling the whole recording) is in its pixels
    cairo_surface_flush(offscreen.impl_->surface);
    auto& data = *drawing->data_;
    data.scale = d.scale;
    data.matrix = m;
    data.area = {area.x0, area.y0, area.x1, area.y1};
    data.bands = bandsOf(offscreen.impl_->surface, area);
    if (whole && reachesEdge(data.bands, area)) return record(paint);
    data.whole = whole;
    for (const auto& band : data.bands)
      data.bytes += static_cast<std::size_t>(cairo_image_surface_get_stride(band.pixels.get())) *
                    static_cast<std::size_t>(cairo_image_surface_get_height(band.pixels.get()));
  }
  return drawing;
}

bool Canvas::drawCached(const CachedDrawing& drawing, Point moved) {
  if (impl_->hasShadow()) return false;
  return compose(drawing, moved);
}

bool Canvas::drawCachedCastingShadow(const CachedDrawing& drawing) { return compose(drawing, {}, impl_->hasShadow()); }

bool Canvas::compose(const CachedDrawing& drawing, Point moved, bool castsShadow) {
  Impl& d = *impl_;
  const CachedDrawing::Data& r = *drawing.data_;
  if (r.scale != d.scale) return false;
  cairo_matrix_t m;
  cairo_get_matrix(d.cr, &m);
  if (!sameLinearPart(m, r.matrix)) return false;
  // Moved by whole pixels at most: the transform's move and the drawing's own, in device pixels.
  const double dx = m.x0 - r.matrix.x0 + m.xx * moved.x + m.xy * moved.y;
  const double dy = m.y0 - r.matrix.y0 + m.yx * moved.x + m.yy * moved.y;
  const double rx = std::round(dx), ry = std::round(dy);
  constexpr double kLimit = 1 << 20;
  if (std::abs(dx - rx) > 1e-6 || std::abs(dy - ry) > 1e-6 || std::abs(rx) > kLimit || std::abs(ry) > kLimit)
    return false;
  const int ix = static_cast<int>(rx), iy = static_cast<int>(ry);
  const PixelBox visible = d.deviceClip();
  if (visible.empty()) return true;
  // Whatever can be seen now must have been recorded (a whole drawing holds all there is).
  const PixelBox wanted = visible.shifted(-ix, -iy);
  if (!r.whole && (wanted.x0 < r.area.x0 || wanted.y0 < r.area.y0 || wanted.x1 > r.area.x1 || wanted.y1 > r.area.y1))
    return false;
  if (r.bands.empty()) return true;
  if (castsShadow) {
    // Drawn in user space, so that the shadow's mask (made on a surface of its own, under the
    // same transform) holds the bands too, those outside the clip included: the shadow falls
    // from the drawing as a whole, as from a transparency layer holding it.
    cairo_matrix_t toUser = m;
    if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) return false;
    const auto corners = [&](const PixelBox& b) {
      std::array<std::pair<double, double>, 4> p{{{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}}};
      for (auto& [x, y] : p) cairo_matrix_transform_point(&toUser, &x, &y);
      return p;
    };
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const auto& band : r.bands) {
      for (const auto& [x, y] : corners(PixelBox{band.box.x0, band.box.y0, band.box.x1, band.box.y1}.shifted(ix, iy))) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    const Rect bounds{x0, y0, x1 - x0, y1 - y0};
    // The bands are drawn at whole pixels, unscaled: the mask holds their alpha where they lie.
    const Impl::MaskKeyWriter alphaOfBands = [&](std::string& key, const PixelBox& box, const cairo_matrix_t&) {
      // A screen-wide drawing's key holds a million alpha bytes or more: they are written in
      // place, a row at a time, rather than appended one by one.
      std::size_t bytes = key.size();
      for (const auto& band : r.bands)
        bytes += 4 * sizeof(int) + static_cast<std::size_t>(std::max(0, band.box.x1 - band.box.x0)) *
                                       static_cast<std::size_t>(std::max(0, band.box.y1 - band.box.y0));
      key.reserve(bytes);
      for (const auto& band : r.bands) {
        const PixelBox b = PixelBox{band.box.x0, band.box.y0, band.box.x1, band.box.y1};
        appendKey(key, b.x0 + ix - box.x0);
        appendKey(key, b.y0 + iy - box.y0);
        appendKey(key, b.x1 - b.x0);
        appendKey(key, b.y1 - b.y0);
        if (b.x1 <= b.x0) continue;
        cairo_surface_t* pixels = band.pixels.get();
        const unsigned char* data = cairo_image_surface_get_data(pixels);
        const int stride = cairo_image_surface_get_stride(pixels);
        const std::size_t width = static_cast<std::size_t>(b.x1 - b.x0);
        for (int y = b.y0; y < b.y1; ++y) {
          const auto* row = reinterpret_cast<const std::uint32_t*>(data +
                                                                   static_cast<std::ptrdiff_t>(y - band.sy) * stride) +
                            (b.x0 - band.sx);
          const std::size_t at = key.size();
          key.resize(at + width);
          char* out = key.data() + at;
          for (std::size_t x = 0; x < width; ++x) out[x] = static_cast<char>(row[x] >> 24);
        }
      }
    };
    d.draw(
        [&](cairo_t* c) {
          for (const auto& band : r.bands) {
            const PixelBox b = PixelBox{band.box.x0, band.box.y0, band.box.x1, band.box.y1}.shifted(ix, iy);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(band.pixels.get());
            cairo_matrix_t toBand = m;
            toBand.x0 -= band.sx + ix;
            toBand.y0 -= band.sy + iy;
            cairo_pattern_set_matrix(pattern, &toBand);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
            cairo_set_source(c, pattern);
            const auto p = corners(b);
            cairo_move_to(c, p[0].first, p[0].second);
            for (int i = 1; i < 4; ++i) cairo_line_to(c, p[i].first, p[i].second);
            cairo_close_path(c);
            cairo_fill(c);
            cairo_pattern_destroy(pattern);
          }
        },
        bounds, false, &alphaOfBands);
    return true;
  }
  // Drawn straight onto the surface under a box clip, a drawing's opaque stretches are copied
  // rather than blended (the pixels are the same), and a clear still owed (see Canvas::clear) is
  // never painted beneath them: those pixels are written once. The rest is blended, over the
  // clear painted where it lies.
  const bool direct = d.layers.empty() && !d.state.mask && clipIsBox(d.cr, visible);
  const auto bandBox = [&](const CachedDrawing::Data::Band& band) {
    return PixelBox{band.box.x0, band.box.y0, band.box.x1, band.box.y1}.shifted(ix, iy).intersect(visible);
  };
  if (!direct) {
    d.settleAll();
  } else {
    d.mark();  // a bitmap's pixels are loaded before any is written
    cairo_surface_flush(d.surface);
    // The parts never overlap, so their order does not matter: those clear of a frame still to be
    // written go first, and only the rest wait for it (a screen's bars while its board is drawn).
    const std::optional<PixelBox> later = d.laterFrame ? std::optional(d.laterFrame->box) : std::nullopt;
    const auto reachesLater = [&](const PixelBox& part) { return later && !later->intersect(part).empty(); };
    for (const bool reaching : {false, true}) {
      if (reaching && !later) break;
      for (const auto& band : r.bands) {
        const PixelBox b = bandBox(band);
        if (b.empty()) continue;
        forEachPartOf(
            band, b, ix, iy,
            [&](const PixelBox& part) {
              if (reachesLater(part) == reaching) d.settle(part);
            },
            [&](const PixelBox& part, const auto& rows) {
              if (reachesLater(part) != reaching) return;
              d.claim(part);
              copyCovered(d.surface, band, rows, part, ix, iy);
            });
      }
    }
  }
  d.draw(
      [&](cairo_t* c) {
        cairo_save(c);
        cairo_identity_matrix(c);
        for (const auto& band : r.bands) {
          const PixelBox b = bandBox(band);
          if (b.empty()) continue;
          cairo_set_source_surface(c, band.pixels.get(), band.sx + ix, band.sy + iy);
          if (direct) {
            forEachPartOf(
                band, b, ix, iy,
                [&](const PixelBox& part) {
                  if (!part.empty()) cairo_rectangle(c, part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0);
                },
                [](const PixelBox&, const auto&) {});
          } else {
            cairo_rectangle(c, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
          }
          cairo_fill(c);
        }
        cairo_restore(c);
      },
      std::nullopt, true);
  return true;
}

void releaseKeptDrawingMemory() {
  SurfacePool::forThisThread().clear();
  detail::releaseKeptPixels();
}

}  // namespace platform::ui
