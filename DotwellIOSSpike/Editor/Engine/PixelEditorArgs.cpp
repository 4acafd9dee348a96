// The checks that make a copied drawing editable, and its colour list.
#include <Editor/Engine/PixelEditorArgs.h>

#include <BoardModel/PaletteKey.h>

#include <algorithm>
#include <string_view>

namespace dotwell::pixel_editor_open {

std::vector<RGBA32> colorsFromTable(const std::map<std::string, std::string>& table) {
  std::vector<std::pair<std::string_view, RGBA32>> readable;
  for (const auto& [key, text] : table) {
    if (const auto colour = RGBA32::parseHex(text)) readable.emplace_back(key, *colour);
  }
  // As many colours as readable entries; a key past that count names no colour. A list longer
  // than the editor holds is refused later by checkedDrawing.
  const auto count = static_cast<std::int64_t>(readable.size());
  std::vector<RGBA32> colours(readable.size(), RGBA32::opaque(255, 255, 255));
  for (const auto& [key, colour] : readable) {
    const auto k = parsePaletteKey(key);
    if (k && *k >= 1 && *k <= count) colours[static_cast<std::size_t>(*k - 1)] = colour;
  }
  return colours;
}

std::optional<CheckedDrawing> checkedDrawing(const PixelRows& pixels, const std::vector<RGBA32>& colors) {
  if (colors.size() > kMaxDrawingColors) return std::nullopt;
  std::size_t widest = 0;
  for (const auto& row : pixels) widest = std::max(widest, row.size());
  // Rows without a single cell are as empty as no rows.
  const std::size_t side = std::max(widest, pixels.size());
  if (widest == 0 || side > static_cast<std::size_t>(kMaxDrawingSide)) return std::nullopt;
  CheckedDrawing checked{PixelRows(side, std::vector<std::int64_t>(side, pixel_cell::kEmpty)), colors};
  const auto count = static_cast<std::uint64_t>(colors.size());
  for (std::size_t r = 0; r < pixels.size(); ++r)
    for (std::size_t c = 0; c < pixels[r].size(); ++c) {
      const auto v = pixels[r][c];
      if (v != 0 && pixel_cell::magnitude(v) <= count) checked.pixels[r][c] = v;
    }
  return checked;
}

}  // namespace dotwell::pixel_editor_open
