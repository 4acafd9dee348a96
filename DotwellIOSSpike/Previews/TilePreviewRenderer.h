#pragma once
// `TilePreviewRenderer`: draws the live swatch of one tile texture, tinted with a colour the
// caller picks, for the texture choice of the colouring screen: the tile shader
// ("pixel_preview_simple_frag") over the whole view, three cells across. The view that owns it
// is TilePreviewView.
//
// Lives on the main run loop.
#include <Platform/GPU/GPUView.h>

#include <cstdint>
#include <memory>

namespace dotwell {

class PreviewGPU;

/// A tint, channels in 0 … 1. A pure value.
struct TileTint {
  float red = 1;
  float green = 1;
  float blue = 1;
  friend bool operator==(const TileTint&, const TileTint&) = default;
};

class TilePreviewRenderer : public platform::gpu::GPUViewDelegate {
 public:
  TilePreviewRenderer(PreviewGPU& gpu, std::int64_t index, TileTint color) : gpu_(gpu), index_(index), color_(color) {}

  std::int64_t index() const { return index_; }
  TileTint color() const { return color_; }
  void setIndex(std::int64_t index) { index_ = index; }
  void setColor(TileTint color) { color_ = color; }

  /// A paused view draws once at its new size.
  void drawableSizeWillChange(platform::gpu::GPUView& view, platform::ui::Size size) override;
  /// Draws nothing for an index outside the tile table.
  void draw(platform::gpu::GPUView& view) override;

 private:
  PreviewGPU& gpu_;
  std::int64_t index_;
  TileTint color_;
};

}  // namespace dotwell
