/*
 * Keeps the constant tile texture table and the picker's sample colours, and turns the player's
 * stored choice into a row number that can be indexed. The stored value is a bare row position, so
 * reordering or inserting rows would silently give players another texture; new rows belong at the
 * end. Reading the choice falls back to the default row when no integer is stored, and otherwise
 * passes through the same clamp that other callers can use.
 */
#include <BoardModel/TileTextureDef.h>

#include <BoardModel/BoardModelLog.h>
#include <Platform/Storage/UserDefaults.h>

#include <algorithm>

namespace dotwell {
namespace {

// Names for the two bool columns, so that they stand out among the numbers in the positional rows
// below.
constexpr bool off = false;
constexpr bool on = true;

// id, file, grid, frames, applyOnZoomOut, offset, minFps, maxFps, gyroFactor, sparkle,
// randomness, displace, noiseScale, noiseSpeed.
constexpr std::array<TileTextureDef, TileTextureDef::kCount> kTable{{
    {"origami", "tile_origami", 1, 1, 0.25f, off, 0, 0, 0, off, 0.05f, 0.05f, 2, 0},
    {"jelly_bubble", "tile_bubble", 1, 1, 0.2f, off, 0, 0, 0, off, 0.05f, 0.075f, 2, 0.5f},
    {"puzzle_piece", "tile_puzzle", 2, 4, 0, on, 0, 0, 0, off, 0.025f, 0.075f, 1, 0},
    {"gems_ruby", "tile_gems_ruby", 4, 16, 1, off, 0.4f, 0.6f, 5, off, 0.05f, 0.05f, 2, 0},
    {"cross_stitch", "tile_cross-stitch4", 1, 1, 0.1f, off, 0, 0, 0, off, 0.05f, 0.075f, 2, 0},
    {"mediterranean", "tiles_mediterranean", 4, 16, 0.1f, off, 0, 0, 0, off, 0.05f, 0.075f, 1, 0},
    {"classic", "tile_square", 1, 1, 0.1f, off, 0, 0, 0, off, 0.005f, 0.025f, 2, 0},
    {"water", "tile_square_border", 1, 1, 0.1f, off, 0, 0, 0, off, 0.1f, 0.5f, 5, 0.5f},
    {"gems_diamond", "tile_gems_diamond", 4, 16, 1, off, 0.4f, 0.6f, 5, off, 0.05f, 0.05f, 2, 0},
    // The image of "classic" with the sparkle variant; cycling skips it.
    {"classic_sparkle", "tile_square", 1, 1, 0.1f, off, 0, 0, 0, on, 0.005f, 0.025f, 2, 0},
    {"parquet", "tiles_parquet", 2, 2, 0.1f, off, 0, 0, 0, off, 0.01f, 0.025f, 1, 0},
    {"pool_tile", "tile_tile", 1, 1, 0.1f, off, 0, 0, 0, off, 0.075f, 0.025f, 2, 0},
    {"gems_heart", "tile_gems_heart", 4, 16, 1, off, 0.4f, 0.6f, 5, off, 0.05f, 0.05f, 2, 0},
    {"spinning_star", "tiles_stars", 4, 9, 0.1f, off, 12.5f, 17.5f, 0, off, 0.05f, 0, 1, 0},
    {"flower", "tile_flower", 1, 1, 0.25f, off, 0, 0, 0, off, 0.03f, 0.075f, 0.1f, 0},
    {"gems_wall", "tile_gems_wall", 4, 16, 1, off, 0.4f, 0.6f, 5, off, 0.05f, 0.05f, 2, 0},
    {"honeycomb", "tile_rock", 1, 1, 0.1f, on, 0, 0, 0, off, 0.025f, 0.075f, 1, 0},
    {"exploding_hearts", "tiles_hearts", 4, 256, 0.1f, off, 10, 15, 0, off, 0.05f, 0, 1, 0},
    {"building_block", "tile_lego", 1, 1, 1, off, 0, 0, 0, off, 0, 0, 2, 0},
    {"weave", "tiles_weave", 2, 4, 0, on, 0, 0, 0, off, 0.025f, 0.075f, 1, 0},
}};

// Channels run from 0 to 1. There are fewer colours than textures, so they repeat: row 13 takes
// entry 13 mod 9 = 4, the orange one.
constexpr std::array<TileTextureDef::PreviewColor, 9> kPreviewColors{{
    {0, 0.1f, 0.9f},
    {0.5f, 0.1f, 0.9f},
    {0.9f, 0.1f, 0.9f},
    {1, 0.1f, 0.3f},
    {1, 0.5f, 0},
    {1, 0.8f, 0},
    {0.1f, 0.8f, 0.2f},
    {0, 0.9f, 0.9f},
    {0, 0.5f, 0.9f},
}};

// Looked up by id so that the default follows its row if the table changes; it is row 0 now.
// Should the id disappear, row 0 still gives a valid index.
std::int64_t defaultIndex() {
  const auto& table = kTable;
  const auto it = std::find_if(table.begin(), table.end(), [](const TileTextureDef& d) { return d.id == "origami"; });
  return it == table.end() ? 0 : static_cast<std::int64_t>(it - table.begin());
}

}  // namespace

const std::array<TileTextureDef, TileTextureDef::kCount>& TileTextureDef::all() { return kTable; }

const std::array<TileTextureDef::PreviewColor, 9>& TileTextureDef::previewColors() { return kPreviewColors; }

// With 20 rows, -3 becomes 0 and 20 becomes 19. The count is cast before 1 is subtracted, which
// keeps the arithmetic signed.
std::int64_t TileTextureDef::clampIndex(std::int64_t index) {
  return std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(kCount) - 1);
}

// The type is tested first because a stored 0 is a real choice and must stay distinct from nothing
// stored. That fallback logs nothing, while an out-of-range number does.
std::int64_t TileTextureDef::storedIndex(const platform::UserDefaults& defaults) {
  if (!defaults.isInteger(kStoredIndexKey)) return defaultIndex();
  const std::int64_t stored = defaults.integer(kStoredIndexKey);
  const std::int64_t index = clampIndex(stored);
  // The corrected index is not written back, so the warning repeats on each read until another
  // choice is stored.
  if (index != stored) {
    boardModelLog().warning("stored tile texture index {} is outside the table; using {}", stored, index);
  }
  return index;
}

}  // namespace dotwell
