#pragma once
// Drawing into a bitmap or a frame buffer, in points: the canvas maps points to pixels with the
// target's scale and keeps a current transform, clip, opacity and shadow, saved and restored as a
// stack. Cairo and Pango do the work underneath (kept out of this header). The drawing reaches a
// target bitmap when `flush()` is called and when the canvas is destroyed; a frame buffer is
// drawn into directly. One canvas is used by one thread at a time.
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Graphics/Path.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::ui {

class FrameBuffer;
class TextLayout;

struct GradientStop {
  double location = 0;  // 0 … 1
  Color color;
};

struct Gradient {
  enum class Kind { Linear, Radial };
  Kind kind = Kind::Linear;
  std::vector<GradientStop> stops;
  Point start;  // linear: the start point; radial: the centre
  Point end;    // linear: the end point
  double startRadius = 0;
  double endRadius = 0;
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct StrokeStyle {
  double width = 1;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  double miterLimit = 10;
  std::vector<double> dashes;  // on, off, … in points; empty for a solid line
  double dashPhase = 0;
};

struct Shadow {
  Size offset;
  double blurRadius = 0;
  Color color = Color::black().withAlpha(0.33);
};

enum class Interpolation { None, Low, High };

/// The phone's content modes, with its numbers (0 to 12): the scaling modes, then the modes that
/// keep the image's natural size and pin it to a side or corner of the rectangle (clipped to it).
/// Redraw draws like ScaleToFill.
enum class ContentMode {
  ScaleToFill = 0,
  AspectFit = 1,
  AspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

/// A drawing kept as pixels, composed again instead of drawn again while what it shows stays the
/// same (the declarative tree keeps one for a subtree that holds still from frame to frame).
/// It is recorded for one placement on a canvas's pixel grid: the canvas's scale, its transform
/// and the area of the canvas that could be seen then. It composes into any canvas that places it
/// alike (the same scale and linear transform, moved by whole pixels at most) and whose visible
/// area lies within the recorded one; the picture is then the one drawing it again would give,
/// up to rounding. A drawing recorded whole (see `Canvas::record`) holds all it draws, seen then
/// or not, and composes wherever its visible area lies. Only the bands of rows that hold
/// something are kept, so a screen-sized drawing of a header and a footer costs the header and
/// the footer. Immutable once recorded.
class CachedDrawing {
 public:
  CachedDrawing();
  ~CachedDrawing();
  CachedDrawing(const CachedDrawing&) = delete;
  CachedDrawing& operator=(const CachedDrawing&) = delete;

  /// Bytes of pixels kept.
  std::size_t byteSize() const;
  /// Whether it holds everything it draws, not only what could be seen when it was recorded.
  bool isWhole() const;

  struct Data;

 private:
  friend class Canvas;
  std::unique_ptr<Data> data_;
};

class Canvas {
 public:
  /// Draws into `target`, whose pixels are `scale` per point.
  Canvas(Bitmap& target, double scale);
  /// Draws straight into the frame's pixels (no copy in or out); the frame must outlive the canvas.
  Canvas(FrameBuffer& target, double scale);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  double scale() const;
  Size size() const;  // in points

  /// Copies what has been drawn so far into the target bitmap (the destructor does it too).
  void flush();

  void save();
  void restore();

  void translate(double dx, double dy);
  void scaleBy(double sx, double sy);
  void rotate(double radians);
  void concat(const AffineTransform& t);
  AffineTransform currentTransform() const;

  void clipRect(const Rect& r);
  void clipPath(const Path& p, bool evenOdd = false);
  /// The bounds, in user space, of all the clip lets through (the canvas's edges included); an
  /// empty rectangle when nothing drawn can show.
  Rect clipBounds() const;
  /// Masks the draws that follow (until restore) by the alpha of `maskPixels` stretched over `inRect`.
  void clipToMask(const Bitmap& maskPixels, const Rect& inRect);

  /// Draws the next group (up to `endTransparencyLayer`) into its own layer and composites it once
  /// with `alpha`, as a view's opacity applies to the view and its children together. A group that
  /// draws only inside `within` (user space) gets a layer that big instead of the whole clip's;
  /// under a shadow the layer reaches as far as the shadow needs, whatever `within` says.
  void beginTransparencyLayer(double alpha, std::optional<Rect> within = std::nullopt);
  void endTransparencyLayer();

  /// Applies to the draws that follow, until restore.
  void setShadow(const Shadow& shadow);
  void clearShadow();
  /// Draws only the shadow that filling `shape` would cast (as a layer's shadow under contents
  /// drawn separately); offset and blur as `setShadow`.
  void drawShadowOf(const Path& shape, const Shadow& shadow);

  /// Every pixel the clip allows becomes `c`. A clear of the whole canvas is painted lazily,
  /// only where what follows needs it (see README); the picture is the same.
  void clear(const Color& c);
  void fillRect(const Rect& r, const Color& c);
  void fillPath(const Path& p, const Color& c, bool evenOdd = false);
  void fillPath(const Path& p, const Gradient& g, bool evenOdd = false);
  void strokePath(const Path& p, const Color& c, const StrokeStyle& style);
  void strokePath(const Path& p, const Gradient& g, const StrokeStyle& style);

  /// Draws `image` into `rect` fitted by `mode`; template images are tinted with `tint`. `alpha`
  /// fades the one image as a transparency layer around it would, without the layer's cost.
  void drawImage(const Image& image, const Rect& rect, ContentMode mode = ContentMode::ScaleToFill,
                 Interpolation interpolation = Interpolation::High, std::optional<Color> tint = std::nullopt,
                 double alpha = 1);
  /// Nine-slice: the `capInsets` (in image points) keep their size; the middle stretches.
  void drawImageNineSlice(const Image& image, const Rect& rect, const EdgeInsets& capInsets);
  void drawBitmap(const Bitmap& pixels, const Rect& rect, Interpolation interpolation = Interpolation::High);
  /// As drawBitmap, from pixels already in the canvas's layout: drawn as they are, nothing copied.
  /// `shownRows` (first row, count), when given, says that every pixel of the other rows is
  /// transparent: those rows are then left alone where nothing needs them.
  void drawFrameBuffer(const FrameBuffer& pixels, const Rect& rect, Interpolation interpolation = Interpolation::High,
                       std::optional<std::pair<int, int>> shownRows = std::nullopt);
  /// Writes rows [first, first + count) of a frame, top first, in the canvas's layout, into
  /// `out`: row `first` there, each next one `stride` words further on; calls `eachBand(rows, n)`
  /// for each band of rows as it lands, top to bottom, all of them once (on any thread, while the
  /// canvas's waits), so the canvas's pass over them finds them in the cache they were written to.
  using FrameBand = std::function<void(std::uint32_t* rows, int count)>;
  using FrameRowsWriter =
      std::function<void(int first, int count, std::uint32_t* out, std::size_t stride, const FrameBand& eachBand)>;
  /// As drawFrameBuffer, for a frame of `width` x `height` pixels not read yet (one a GPU may
  /// still be drawing), where it lands pixel for pixel, its rows whole, on a clear still owed:
  /// `write` puts its rows straight into the canvas's pixels, blended over the clear there, only
  /// once something drawn later reaches them or the canvas is flushed, so what is drawn in the
  /// meantime does not wait for the frame. False where it cannot (nothing is drawn then).
  bool drawFrameLater(int width, int height, const Rect& rect, std::optional<std::pair<int, int>> shownRows,
                      FrameRowsWriter write);

  /// Text laid out by `layout`, its top-left corner at `origin`.
  void drawText(const TextLayout& layout, Point origin);
  /// Where `drawText(layout, origin)` can leave ink, in user space.
  static Rect textBounds(const TextLayout& layout, Point origin);

  /// Gaussian-like blur of a whole bitmap in place (radius in pixels); used for blurred shadows and
  /// blur effects.
  static void blur(Bitmap& pixels, double radiusPixels);

  /// For platform code that draws with Cairo directly (a cairo_t*).
  void* nativeContext();

  /// Draws `paint` into a recording made for this canvas's present placement (nothing is drawn
  /// into this canvas). nullptr when the canvas cannot take one: a shadow in force (it would fall
  /// from each draw, not from the composed whole) or nothing visible. With an `extent` (user
  /// space) that what `paint` draws lies within, the recording covers the extent instead of what
  /// can be seen now, so it still serves once hidden parts come into view (content moved under a
  /// clip); it is whole unless something drawn reaches the extent's edge, and is then made again
  /// as without one.
  std::shared_ptr<const CachedDrawing> record(const std::function<void(Canvas&)>& paint,
                                              const std::optional<Rect>& extent = std::nullopt);
  /// Composes `drawing` where it was recorded (moved by whole pixels as the transform moved, and
  /// by `moved`, user space, when what it shows has moved since); false, drawing nothing, when
  /// this canvas does not place it alike (see CachedDrawing).
  bool drawCached(const CachedDrawing& drawing, Point moved = {});
  /// As drawCached where it was recorded, under the shadow in force (none: as drawCached): the
  /// shadow falls from the drawing as a whole, its parts outside the clip too, as it falls from a
  /// transparency layer holding the same draws.
  bool drawCachedCastingShadow(const CachedDrawing& drawing);

 private:
  struct Impl;
  explicit Canvas(std::unique_ptr<Impl> impl);
  bool compose(const CachedDrawing& drawing, Point moved, bool castsShadow = false);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
