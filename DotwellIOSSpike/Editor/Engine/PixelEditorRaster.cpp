/*
 * Computes which cells a tool touches, without writing to a grid. Lines run a one-cell-wide
 * segment through the brush footprint, shapes are built from an inclusive box, and both collect
 * into an ordered set, so overlapping stamps count once. The flood reads the grid values and
 * returns its cells in the order they were reached, through a fast path for square matrices of
 * moderate size and a general path for the rest. Apart from scratch buffers kept per thread in the
 * fast path, no state outlives a call.
 */
#include <Editor/Engine/PixelEditorRaster.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace dotwell {

std::vector<PixelCell> segmentCells(PixelCell from, PixelCell to) {
  auto [r0, c0] = from;
  const auto [r1, c1] = to;
  const std::int64_t dr = std::llabs(r1 - r0);
  const std::int64_t dc = std::llabs(c1 - c0);
  // Equal coordinates give a step of -1, which is harmless: with no distance to cover on that
  // axis, its branch below is never taken before the end is reached.
  const std::int64_t sr = r0 < r1 ? 1 : -1;
  const std::int64_t sc = c0 < c1 ? 1 : -1;
  std::int64_t error = dc - dr;
  std::vector<PixelCell> cells;
  // Every pass advances along the longer axis, so this is the exact cell count and the vector
  // never regrows.
  cells.reserve(static_cast<std::size_t>(std::max(dr, dc) + 1));
  for (;;) {
    cells.emplace_back(r0, c0);
    if (r0 == r1 && c0 == c1) break;
    // Both tests must use this one value, taken before either branch changes the error; that is
    // what allows a diagonal step. From (0, 0) to (1, 2) the error starts at 1: doubled is 2, so
    // only the column moves and the error becomes 0; then doubled is 0, both branches run, and the
    // walk lands on (1, 2).
    const std::int64_t doubled = 2 * error;
    if (doubled > -dr) {
      error -= dr;
      c0 += sc;
    }
    if (doubled < dc) {
      error += dc;
      r0 += sr;
    }
  }
  return cells;
}

void addBrushFootprint(PixelCellSet& cells, PixelCell cell, std::int64_t size) {
  if (size <= 1) {
    cells.insert(cell);
    return;
  }
  // Size 3 gives half 1 and covers offsets -1 to 1; size 4 also gives half 1 but covers -1 to 2.
  const std::int64_t half = (size - 1) / 2;
  for (std::int64_t r = cell.first - half; r < cell.first - half + size; ++r) {
    for (std::int64_t c = cell.second - half; c < cell.second - half + size; ++c) cells.emplace(r, c);
  }
}

namespace {

/// The flood over a square matrix: a flat visited table, rows looked up once, and a queue of
/// 32-bit cells with room for every cell, read through a moving index, so each cell costs a few
/// loads and compares.
std::vector<PixelCell> floodSquareRegion(const PixelRows& pixels, std::int32_t row, std::int32_t col) {
  // The caller has already checked that the matrix is square, at most 1024 a side, and holds the
  // start cell; the narrow integers and unchecked row pointers depend on that.
  const auto n = static_cast<std::int32_t>(pixels.size());
  const auto side = static_cast<std::size_t>(n);
  std::vector<const std::int64_t*> rows(side);
  for (std::size_t r = 0; r < side; ++r) rows[r] = pixels[r].data();
  const std::int64_t target = rows[static_cast<std::size_t>(row)][col];
  struct QueuedCell {
    std::int32_t row, col;
  };
  // Scratch kept per thread: a fill on every tap would otherwise allocate (and the allocator
  // return to the system) tens of kilobytes each time.
  thread_local std::vector<std::uint8_t> visited;
  thread_local std::vector<QueuedCell> queue;
  // The marks of the previous fill on this thread must be cleared here. The queue needs no
  // clearing, because only entries below the tail are ever read.
  visited.assign(side * side, 0);
  if (queue.size() < side * side) queue.resize(side * side);
  std::size_t head = 0;
  std::size_t tail = 0;
  // A cell is marked when it is queued, not when it is taken out, so it enters at most once and
  // the tail can't pass side × side.
  const auto visit = [&](std::int32_t r, std::int32_t c) {
    const std::size_t index = static_cast<std::size_t>(r) * side + static_cast<std::size_t>(c);
    if (visited[index] || rows[static_cast<std::size_t>(r)][c] != target) return;
    visited[index] = 1;
    queue[tail++] = {r, c};
  };
  visited[static_cast<std::size_t>(row) * side + static_cast<std::size_t>(col)] = 1;
  queue[tail++] = {row, col};
  while (head < tail) {
    const QueuedCell cell = queue[head++];
    if (cell.row > 0) visit(cell.row - 1, cell.col);
    if (cell.row + 1 < n) visit(cell.row + 1, cell.col);
    if (cell.col > 0) visit(cell.row, cell.col - 1);
    if (cell.col + 1 < n) visit(cell.row, cell.col + 1);
  }
  // Entries already read stay in the queue, so the first tail entries are the whole region in
  // breadth-first order. They are copied out because the next fill reuses the scratch.
  std::vector<PixelCell> region;
  region.reserve(tail);
  for (std::size_t i = 0; i < tail; ++i) region.emplace_back(queue[i].row, queue[i].col);
  return region;
}

}  // namespace

std::vector<PixelCell> floodRegion(const PixelRows& pixels, std::int64_t row, std::int64_t col) {
  const auto n = static_cast<std::int64_t>(pixels.size());
  // A ragged row (not expected of a square matrix) ends where its cells end.
  const auto inside = [&pixels, n](std::int64_t r, std::int64_t c) {
    // Columns at or past n are refused even in a longer row, which keeps r × n + c unique and
    // within the visited table.
    return r >= 0 && r < n && c >= 0 && c < n &&
           c < static_cast<std::int64_t>(pixels[static_cast<std::size_t>(r)].size());
  };
  std::vector<PixelCell> region;
  if (!inside(row, col)) return region;
  const bool square = n <= 1024 && std::all_of(pixels.begin(), pixels.end(),
                                               [n](const auto& r) { return static_cast<std::int64_t>(r.size()) == n; });
  if (square) return floodSquareRegion(pixels, static_cast<std::int32_t>(row), static_cast<std::int32_t>(col));
  const std::int64_t target = pixels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  std::vector<bool> visited(static_cast<std::size_t>(n * n), false);
  region.emplace_back(row, col);
  visited[static_cast<std::size_t>(row * n + col)] = true;
  // The result is the queue itself, read through a moving index.
  for (std::size_t next = 0; next < region.size(); ++next) {
    // The pair is copied, not referenced, since appending to the region below may reallocate it.
    const auto [r, c] = region[next];
    const PixelCell neighbours[4] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
    for (const auto& [nr, nc] : neighbours) {
      if (!inside(nr, nc)) continue;
      const auto index = static_cast<std::size_t>(nr * n + nc);
      if (visited[index] || pixels[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)] != target) continue;
      visited[index] = true;
      region.emplace_back(nr, nc);
    }
  }
  return region;
}

PixelCellSet lineCells(PixelCell start, PixelCell end, std::int64_t brushSize) {
  PixelCellSet cells;
  for (const auto& cell : segmentCells(start, end)) addBrushFootprint(cells, cell, brushSize);
  return cells;
}

namespace {

// Ring k lies k cells inside the box edge, and a negative k lies outside it. A ring that has
// shrunk past the middle adds nothing, so a thick border on a small box simply fills it: in a 3 ×
// 3 box, ring 1 is the single centre cell and ring 2 is empty.
void addRectangleRing(PixelCellSet& cells, const ShapeBox& box, std::int64_t k) {
  const std::int64_t top = box.minRow + k;
  const std::int64_t bottom = box.maxRow - k;
  const std::int64_t left = box.minCol + k;
  const std::int64_t right = box.maxCol - k;
  if (bottom < top || right < left) return;
  for (std::int64_t c = left; c <= right; ++c) {
    cells.emplace(top, c);
    cells.emplace(bottom, c);
  }
  for (std::int64_t r = top; r <= bottom; ++r) {
    cells.emplace(r, left);
    cells.emplace(r, right);
  }
}

// Squared distance from the centre in units of the radius; the row and column terms sum to 1 on
// the curve. The radius must not be zero.
double ellipseTerm(std::int64_t v, double centre, double radius) {
  const double d = (static_cast<double>(v) - centre) / radius;
  return d * d;
}

}  // namespace

// The border is split into an outward and an inward part. Rectangle rings run from -out to in - 1,
// always as many as the thickness: thickness 4 gives rings 0 to 3 inside, -1 to 2 centered and -3
// to 0 outside. Filled shapes cover the box itself and ignore both thickness and border mode.
PixelCellSet shapeCells(const ShapeBox& box, bool isEllipse, const ShapeOptions& options) {
  PixelCellSet cells;
  const std::int64_t thickness = std::max<std::int64_t>(options.thickness, 1);
  std::int64_t out = 0;
  std::int64_t in = thickness;
  switch (options.borderMode) {
    case ShapeBorderMode::inside:
      break;
    case ShapeBorderMode::centered:
      out = (thickness - 1) / 2;
      in = thickness - out;
      break;
    case ShapeBorderMode::outside:
      out = thickness - 1;
      in = 1;
      break;
  }

  if (!isEllipse) {
    if (options.filled) {
      for (std::int64_t r = box.minRow; r <= box.maxRow; ++r) {
        for (std::int64_t c = box.minCol; c <= box.maxCol; ++c) cells.emplace(r, c);
      }
      return cells;
    }
    for (std::int64_t k = -out; k < in; ++k) addRectangleRing(cells, box, k);
    return cells;
  }

  const double cy = static_cast<double>(box.minRow + box.maxRow) / 2;
  const double cx = static_cast<double>(box.minCol + box.maxCol) / 2;
  // The extra 1 counts whole cells: rows 0 to 3 have centre 1.5 and radius 2, so the outermost
  // rows sit 1.5 from the centre, within the curve.
  const double ry = static_cast<double>(box.maxRow - box.minRow + 1) / 2;
  const double rx = static_cast<double>(box.maxCol - box.minCol + 1) / 2;
  if (options.filled) {
    for (std::int64_t r = box.minRow; r <= box.maxRow; ++r) {
      for (std::int64_t c = box.minCol; c <= box.maxCol; ++c) {
        if (ellipseTerm(r, cy, ry) + ellipseTerm(c, cx, rx) <= 1) cells.emplace(r, c);
      }
    }
    return cells;
  }
  const double outerY = ry + static_cast<double>(out);
  const double outerX = rx + static_cast<double>(out);
  if (outerY <= 0 || outerX <= 0) return cells;
  // An inner radius of zero means the border has met in the middle, so there is no hole and the
  // inner test, which would divide by zero, is skipped. A 4-cell box with an inside border of 2
  // comes out solid.
  const double innerY = std::max(ry - static_cast<double>(in), 0.0);
  const double innerX = std::max(rx - static_cast<double>(in), 0.0);
  const bool hole = innerY > 0 && innerX > 0;
  for (std::int64_t r = box.minRow - out; r <= box.maxRow + out; ++r) {
    for (std::int64_t c = box.minCol - out; c <= box.maxCol + out; ++c) {
      if (ellipseTerm(r, cy, outerY) + ellipseTerm(c, cx, outerX) > 1) continue;
      // A cell exactly on the inner curve belongs to the hole.
      if (hole && ellipseTerm(r, cy, innerY) + ellipseTerm(c, cx, innerX) <= 1) continue;
      cells.emplace(r, c);
    }
  }
  return cells;
}

}  // namespace dotwell
