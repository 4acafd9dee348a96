#pragma once
// When a preview's GPU view runs: a tile texture that animates (atlas frames with a frame rate,
// sparkle, tilt or noise that moves) runs at 30 frames a second; a static one, or every preview
// when the app was launched with "-QRZStaticPreviews", is paused and drawn on demand.
//
// Tile indices outside the table are clamped into it here, so a caller's bad index picks a real
// row instead of reading past the table.
#include <cstdint>
#include <span>
#include <string>

namespace platform::gpu {
class GPUView;
}

namespace dotwell {

struct TileTextureDef;

/// The rate animated previews prefer.
inline constexpr int kPreviewFramesPerSecond = 30;

/// Atlas frames above 1 with a minimum rate above 0, sparkle, tilt or moving noise.
bool tileTextureAnimates(const TileTextureDef& tile);

/// True when the launch arguments hold "-QRZStaticPreviews".
bool launchArgumentsRequestStaticPreviews(std::span<const std::string> arguments);
/// The process-wide switch, set once at start from the launch arguments. Any thread.
void setStaticPreviewsForced(bool forced);
bool staticPreviewsForced();

/// Pauses `view` (drawn on request) or runs it continuously at 30 frames a second, as above.
/// Main loop.
void applyPreviewFrameRate(platform::gpu::GPUView& view, std::int64_t textureIndex);

/// The row of the tile texture "classic", 0 when there is none; found once.
std::int64_t classicTileTextureIndex();

}  // namespace dotwell
