// What the editor canvas draws on every redraw, in order: the grid image over its checkerboard
// (nearest neighbour), the grid lines, the selection, footprint and colour-highlight outlines,
// a pending resize frame, and the handles of the pending preview. Lines are filled rectangles and
// each outline one shape of rectangles; what lies outside the view is skipped. The selection
// outline is skipped past 4000 segments and minor grid lines fade out below 21 device pixels a
// cell and go at 15.
#include <Editor/PixelEditorCanvasUIView.h>

#include <Editor/Engine/PixelEditorSession.h>

#include <Platform/UI/Graphics/Canvas.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Rect;

namespace {

Color checkerColor(const std::uint8_t (&rgb)[3]) { return {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1}; }
const Color kCheckerLight = checkerColor(PixelEditorCanvasUIView::kCheckerLightBytes);
const Color kCheckerDark = checkerColor(PixelEditorCanvasUIView::kCheckerDarkBytes);
const Color kMajorLine{0.518, 0.843, 1.0, 1};
const Color kOutline{0.294, 0.294, 0.294, 0.95};
const Color kAddedArea{0.55, 0.57, 0.6, 1};
const Color kCutArea{0.9, 0.3, 0.3, 0.45};
const Color kHandleRing{0.11, 0.69, 0.96, 1};
constexpr std::size_t kMaxSelectionSegments = 4000;

// Zoomed in, most of the grid lies outside the view: what lies wholly outside the clip (with a
// point to spare for antialiasing) is not drawn at all, rather than handed to Cairo to clip away.
void fillVisible(Canvas& canvas, const Rect& seen, const Rect& rect, const Color& colour) {
  if (rect.intersects(seen)) canvas.fillRect(rect, colour);
}

// An outline is one shape, its segments filled together: a corner where two meet, or the seam
// between neighbours, is covered once rather than darkened by each, and thousands of segments cost
// one fill instead of one each.
void fillSegments(Canvas& canvas, const Rect& seen, const Rect& r, double c,
                  const std::vector<PixelSelectionModel::BoundarySegment>& segments, const Color& colour) {
  const double t = 0.15 * c;
  platform::ui::Path outline;
  for (const auto& s : segments) {
    const double x = r.minX() + c * static_cast<double>(s.col);
    const double y = r.minY() + c * static_cast<double>(s.row);
    Rect part;
    switch (s.side) {
      case PixelSelectionModel::Side::top:
        part = {x, y, c, t};
        break;
      case PixelSelectionModel::Side::bottom:
        part = {x, y + c - t, c, t};
        break;
      case PixelSelectionModel::Side::left:
        part = {x, y, t, c};
        break;
      case PixelSelectionModel::Side::right:
        part = {x + c - t, y, t, c};
        break;
    }
    if (part.intersects(seen)) outline.addRect(part);
  }
  canvas.fillPath(outline, colour);
}

Rect seenPart(const Canvas& canvas) { return canvas.clipBounds().insetBy(-1, -1); }

}  // namespace

void PixelEditorCanvasUIView::draw(Canvas& canvas, const Rect&) {
  const auto n = session->grid.size;
  if (n < 1) return;
  const Rect r = canvasRect();
  if (r.width() <= 0) return;
  const double c = r.width() / static_cast<double>(n);
  const double p = devicePixelsPerCell();

  const Rect seen = seenPart(canvas);
  if (checkeredImage_) {
    // 1 and 2. The grid image over its checkerboard, composed once per change of the grid.
    canvas.drawImage(*checkeredImage_, r, platform::ui::ContentMode::ScaleToFill, platform::ui::Interpolation::None);
  } else {
    // 1. Checkerboard, its squares on the cells.
    canvas.fillRect(r, kCheckerLight);
    canvas.save();
    canvas.clipRect(r);
    const auto rows = static_cast<std::int64_t>(std::ceil(r.height() / c));
    const auto cols = static_cast<std::int64_t>(std::ceil(r.width() / c));
    for (std::int64_t row = 0; row < rows; ++row)
      for (std::int64_t col = (row % 2 == 0) ? 1 : 0; col < cols; col += 2)
        fillVisible(canvas, seen,
                    {r.minX() + c * static_cast<double>(col), r.minY() + c * static_cast<double>(row), c, c},
                    kCheckerDark);
    canvas.restore();

    // 2. The grid image.
    if (canvasImage)
      canvas.drawImage(*canvasImage, r, platform::ui::ContentMode::ScaleToFill, platform::ui::Interpolation::None);
  }

  // 3. Grid lines.
  if (gridVisible) drawGridLines(canvas, r, c, p);

  // 4. Selection outline.
  const auto& segments = session->selection.boundarySegments();
  if (!segments.empty() && segments.size() <= kMaxSelectionSegments)
    fillSegments(canvas, seen, r, c, segments, kOutline);

  // 5. Brush footprint outline.
  if (const auto* footprint = session->brushFootprint.get()) {
    std::vector<PixelCell> cells;
    cells.reserve(footprint->cells.size());
    for (const auto& cell : footprint->cells) cells.push_back({cell.row, cell.col});
    fillSegments(canvas, seen, r, c, PixelSelectionModel::boundarySegmentsOfCells(cells), kOutline);
  }

  // 6. Colour highlight, both layers.
  if (const auto k = session->highlightedColorIndex; k >= 0) {
    std::vector<PixelCell> cells;
    for (std::int64_t row = 0; row < n; ++row) {
      const auto& line = session->grid.pixels[static_cast<std::size_t>(row)];
      for (std::int64_t col = 0; col < static_cast<std::int64_t>(line.size()); ++col) {
        const auto v = line[static_cast<std::size_t>(col)];
        if (v != 0 && pixel_cell::magnitude(v) == static_cast<std::uint64_t>(k) + 1) cells.push_back({row, col});
      }
    }
    fillSegments(canvas, seen, r, c, PixelSelectionModel::boundarySegmentsOfCells(cells),
                 kOutline.withAlpha(0.95 * highlightAlpha));
  }

  // 7. Resize frame.
  if (session->pendingPreview<ResizePreview>()) drawResizeFrame(canvas, r, c);

  // 8. Handles.
  drawHandles(canvas, r, c);
}

std::vector<PixelEditorCanvasUIView::GridLine> PixelEditorCanvasUIView::gridLines(std::int64_t n, double p) {
  std::vector<GridLine> lines;
  if (n < 1) return lines;
  const double fade = std::clamp((p - 15) / 6, 0.0, 1.0);
  const auto h = n / 2;
  for (std::int64_t i = 0; i <= n; ++i) {
    bool major = i == 0 || i == n;
    if (!major) {
      // Major lines repeat every 8 cells outwards from the centre.
      const auto m = i <= h ? h - i : i - h - (n % 2);
      major = m % 8 == 0;
    }
    if (major) {
      lines.push_back({i, true, 1});
    } else if (fade > 0) {
      lines.push_back({i, false, 0.8 * fade});
    }
  }
  // The centre lines again, so no minor line covers them.
  lines.push_back({h, true, 1});
  if (n % 2 == 1) lines.push_back({h + 1, true, 1});
  return lines;
}

void PixelEditorCanvasUIView::drawGridLines(Canvas& canvas, const Rect& r, double c, double p) const {
  const Color minor{0.843, 0.949, 1.0, 1};
  const Rect seen = seenPart(canvas);
  for (const auto& line : gridLines(session->grid.size, p)) {
    const double w = (line.major ? 0.1 : 0.04) * c;
    const Color colour = line.major ? kMajorLine : minor.withAlpha(line.alpha);
    const double at = c * static_cast<double>(line.index) - w / 2;
    fillVisible(canvas, seen, {r.minX() + at, r.minY(), w, r.height()}, colour);
    fillVisible(canvas, seen, {r.minX(), r.minY() + at, r.width(), w}, colour);
  }
}

void PixelEditorCanvasUIView::drawResizeFrame(Canvas& canvas, const Rect& r, double c) const {
  const auto* resize = session->pendingPreview<ResizePreview>();
  const auto f = resize->originalSize;
  const auto rowLo = std::max<std::int64_t>(resize->minRow, 0);
  const auto rowHi = std::min<std::int64_t>(f, resize->maxRow);
  const auto colLo = std::max<std::int64_t>(resize->minCol, 0);
  const auto colHi = std::min<std::int64_t>(f, resize->maxCol);
  // Columns [a, b) over rows [r1, r2).
  const auto span = [&](std::int64_t a, std::int64_t b, std::int64_t r1, std::int64_t r2, const Color& colour) {
    canvas.fillRect({r.minX() + c * static_cast<double>(a), r.minY() + c * static_cast<double>(r1),
                     c * static_cast<double>(b - a), c * static_cast<double>(r2 - r1)},
                    colour);
  };
  if (rowLo < rowHi && colLo < colHi) {
    if (resize->minRow < rowLo) span(resize->minCol, resize->maxCol, resize->minRow, rowLo, kAddedArea);
    if (rowHi < resize->maxRow) span(resize->minCol, resize->maxCol, rowHi, resize->maxRow, kAddedArea);
    if (resize->minCol < colLo) span(resize->minCol, colLo, rowLo, rowHi, kAddedArea);
    if (colHi < resize->maxCol) span(colHi, resize->maxCol, rowLo, rowHi, kAddedArea);
    if (resize->minRow > 0) span(0, f, 0, rowLo, kCutArea);
    if (resize->maxRow < f) span(0, f, rowHi, f, kCutArea);
    if (resize->minCol > 0) span(0, colLo, rowLo, rowHi, kCutArea);
    if (resize->maxCol < f) span(colHi, f, rowLo, rowHi, kCutArea);
  } else {
    span(resize->minCol, resize->maxCol, resize->minRow, resize->maxRow, kAddedArea);
  }
  const Rect frame{r.minX() + c * static_cast<double>(resize->minCol),
                   r.minY() + c * static_cast<double>(resize->minRow),
                   c * static_cast<double>(resize->maxCol - resize->minCol),
                   c * static_cast<double>(resize->maxRow - resize->minRow)};
  platform::ui::StrokeStyle style;
  style.width = 0.16 * c;
  style.dashes = {0.6 * c, 0.45 * c};
  style.dashPhase = 0;
  canvas.strokePath(platform::ui::Path::rect(frame), kMajorLine, style);
}

void PixelEditorCanvasUIView::drawHandles(Canvas& canvas, const Rect& r, double c) const {
  std::vector<PreviewHandle> handles;
  if (session->preview) {
    handles = session->preview->handles();
  } else if (!session->selection.isEmpty() && session->activeTool &&
             session->activeTool->type() == PixelEditorToolType::select) {
    const auto centre = session->selection.centerCell();
    handles.push_back({PreviewHandleType::center, centre.first, centre.second});
  }
  const double d = kHandleDevicePixels / screenScale();
  for (const auto& handle : handles) {
    const bool corner = handle.type == PreviewHandleType::cornerTopLeft ||
                        handle.type == PreviewHandleType::cornerTopRight ||
                        handle.type == PreviewHandleType::cornerBottomLeft ||
                        handle.type == PreviewHandleType::cornerBottomRight;
    const double o = corner ? 0 : 0.5;
    const double x = r.minX() + c * (static_cast<double>(handle.col) + o);
    const double y = r.minY() + c * (static_cast<double>(handle.row) + o);
    const Rect disc{x - d / 2, y - d / 2, d, d};
    canvas.fillPath(platform::ui::Path::ellipse(disc), Color::whiteColor());
    platform::ui::StrokeStyle ring;
    ring.width = std::max(0.12 * d, 2.0);
    const double inset = 0.08 * d;
    canvas.strokePath(platform::ui::Path::ellipse({disc.x() + inset, disc.y() + inset, d - 2 * inset, d - 2 * inset}),
                      kHandleRing, ring);
  }
}

}  // namespace dotwell
