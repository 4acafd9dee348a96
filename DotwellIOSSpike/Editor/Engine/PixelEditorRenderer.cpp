// The grid renderer: base picture, pending preview, selection tint, brush footprint, in that order.
#include <Editor/Engine/PixelEditorRenderer.h>

#include <Editor/Engine/PixelEditorSession.h>

#include <algorithm>
#include <array>

namespace dotwell {

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Colour numbers start at 1, so number 1 is entry 0. Zero or a number past the palette's end gives
// a transparent pixel instead of an out-of-range read.
Pixel colourOf(std::uint64_t number, const std::vector<RGBA32>& colours) {
  if (number < 1 || number > colours.size()) return {0, 0, 0, 0};
  const auto& c = colours[number - 1];
  return {c.r, c.g, c.b, c.a};
}

/// c + (t − c) × f per channel, limited to 0…255 and truncated.
void moveToward(std::uint8_t* p, const Pixel& target, double f) {
  for (int i = 0; i < 4; ++i) {
    const double v = p[i] + (static_cast<double>(target[static_cast<std::size_t>(i)]) - p[i]) * f;
    p[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
  }
}

}  // namespace

// Returns a reference to the renderer's own buffer, so the next call overwrites the picture.
const std::vector<std::uint8_t>& PixelEditorRenderer::render(const PixelEditorSession& session) {
  const auto n = std::max<std::int64_t>(session.grid.size, 0);
  const auto bytes = static_cast<std::size_t>(n * n * 4);
  // Old pixels needn't be cleared when the size is unchanged, because the base pass writes every
  // cell.
  if (buffer.size() != bytes) buffer.assign(bytes, 0);
  const auto& palette = session.paletteStorage;
  const auto at = [&](std::int64_t row, std::int64_t col) { return buffer.data() + (row * n + col) * 4; };
  const auto put = [](std::uint8_t* p, const Pixel& c) { std::copy(c.begin(), c.end(), p); };

  const auto mode = session.viewMode;
  for (std::int64_t row = 0; row < n; ++row) {
    const auto& line = session.grid.pixels[static_cast<std::size_t>(row)];
    for (std::int64_t col = 0; col < n; ++col) {
      // A row shorter than the grid reads as empty cells.
      const auto v = col < static_cast<std::int64_t>(line.size()) ? line[static_cast<std::size_t>(col)] : 0;
      auto c = v == 0 ? Pixel{0, 0, 0, 0} : colourOf(pixel_cell::magnitude(v), palette);
      const bool inactive = (mode == PixelEditorViewMode::background && v > 0) ||
                            (mode == PixelEditorViewMode::foreground && v < 0);
      // Only alpha is reduced, so an opaque cell of the other layer goes from 255 to 89 and keeps
      // its colour channels.
      if (inactive) c[3] = static_cast<std::uint8_t>(c[3] * 0.35);
      put(at(row, col), c);
    }
  }

  if (const auto* preview = session.preview.get()) {
    // Clearing comes before stamping, so a cell in both lists ends up with its preview value.
    for (const auto& [row, col] : preview->clearedCells)
      if (session.grid.contains(row, col)) put(at(row, col), {0, 0, 0, 0});
    const auto* overlay = dynamic_cast<const OverlayPreview*>(preview);
    // An overlay's cell values number its own source colours, not the session's palette.
    const auto& colours = overlay ? overlay->sourceColors : palette;
    for (const auto& cell : preview->cells)
      if (session.grid.contains(cell.row, cell.col))
        put(at(cell.row, cell.col),
            cell.value == 0 ? Pixel{0, 0, 0, 0} : colourOf(pixel_cell::magnitude(cell.value), colours));
  }

  if (!session.selection.isEmpty()) {
    static constexpr Pixel kTint{64, 156, 255, 255};
    for (const auto index : session.selection.indices) {
      // Indices run row by row at the selection's own grid size: with size 16, index 35 is row 2,
      // column 3. The lower limit of 1 prevents division by zero.
      const auto row = index / std::max<std::int64_t>(session.selection.gridSize, 1);
      const auto col = index % std::max<std::int64_t>(session.selection.gridSize, 1);
      // Alpha moves too, so the tint also shows on empty cells, at alpha 89.
      if (session.grid.contains(row, col)) moveToward(at(row, col), kTint, 0.35);
    }
  }

  if (const auto* footprint = session.brushFootprint.get()) {
    // Blended last, over the preview and tint, with two fifths of what lies beneath still showing.
    for (const auto& cell : footprint->cells)
      if (session.grid.contains(cell.row, cell.col))
        moveToward(at(cell.row, cell.col), colourOf(pixel_cell::magnitude(cell.value), palette), 0.6);
  }
  return buffer;
}

}  // namespace dotwell
