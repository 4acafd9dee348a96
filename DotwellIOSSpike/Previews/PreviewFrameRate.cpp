/*
 * Decides whether a preview's GPU view runs continuously or waits to be asked for frames, from its
 * tile's properties and one process-wide switch. The switch is read only when a rate is applied,
 * so changing it later leaves views already set up as they are.
 */
#include <Previews/PreviewFrameRate.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/GPU/GPUView.h>

#include <algorithm>
#include <atomic>

namespace dotwell {
namespace {

std::atomic<bool> gStaticPreviews{false};

}  // namespace

bool tileTextureAnimates(const TileTextureDef& tile) {
  return (tile.frames > 1 && tile.minFps > 0) || tile.sparkle || tile.gyroFactor > 0 || tile.noiseSpeed > 0;
}

bool launchArgumentsRequestStaticPreviews(std::span<const std::string> arguments) {
  return std::find(arguments.begin(), arguments.end(), "-QRZStaticPreviews") != arguments.end();
}

void setStaticPreviewsForced(bool forced) { gStaticPreviews.store(forced); }

bool staticPreviewsForced() { return gStaticPreviews.load(); }

void applyPreviewFrameRate(platform::gpu::GPUView& view, std::int64_t textureIndex) {
  // Clamping has to come before the cast, as a negative index would become a huge `size_t`.
  const auto& tile = TileTextureDef::all()[static_cast<std::size_t>(TileTextureDef::clampIndex(textureIndex))];
  if (staticPreviewsForced() || !tileTextureAnimates(tile)) {
    view.setPaused(true);
    return;
  }
  // The rate is set before the view is unpaused, so it already applies when the view starts
  // running.
  view.setPreferredFramesPerSecond(kPreviewFramesPerSecond);
  view.setPaused(false);
}

std::int64_t classicTileTextureIndex() {
  static const std::int64_t index = [] {
    const auto& all = TileTextureDef::all();
    const auto it = std::find_if(all.begin(), all.end(), [](const TileTextureDef& t) { return t.id == "classic"; });
    return it == all.end() ? std::int64_t{0} : static_cast<std::int64_t>(it - all.begin());
  }();
  return index;
}

}  // namespace dotwell
