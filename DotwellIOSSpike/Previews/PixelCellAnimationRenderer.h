#pragma once
// `PixelCellAnimationRenderer`: draws one drawing with its cell animation playing. The drawing's
// matrix becomes a small RGBA texture, one texel per cell (texture row 0 holds the last matrix
// row); each frame of the animation changes the texels of the cells it names, and the frames step
// by their durations in an endless loop. The texture is drawn with the drawing-preview shader,
// which lays the chosen tile texture over the cells.
//
// Cell texels for colour key k (the drawing's values and the frames' diffs alike):
//   0         255, 255, 255, alpha 0 when shown completed, else 64
//   k > 0     colour of k (grey when not completed), alpha 191
//   k < 0     colour of −k (grey when not completed), alpha 64
//   unknown   the texel is left as it is
// A channel x in 0 … 1 becomes round(min(x, 1) · 255), halves away from zero, 0 when negative;
// grey is 0.299 R + 0.587 G + 0.114 B in all three channels.
//
// Frames are not cumulative: stepping restores the old frame's cells from the drawing's own
// texels and applies the new frame's. At most one step happens per draw and the next deadline
// counts from the draw that made it, so a stall never makes frames rush to catch up. Time is
// `Clock::shared().mediaTime()`.
//
// Lives in Previews rather than beside the animation format in Board because it draws through
// the preview GPU objects, which themselves build on Board.
//
// Lives on the main run loop.
#include <CellAnimation/CellAnimationFile.h>

#include <Previews/PreviewPost.h>

#include <Platform/GPU/GPUView.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::gpu {
class Texture;
}

namespace dotwell {

class PreviewGPU;

class PixelCellAnimationRenderer : public platform::gpu::GPUViewDelegate {
 public:
  /// Three channels in 0 … 1. A pure value.
  struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
  };

  PixelCellAnimationRenderer(PreviewPost post, std::shared_ptr<const PixelCellAnimation> animation,
                             bool renderCompleted, std::int64_t textureIndex, bool secret);
  PixelCellAnimationRenderer(PreviewPost post, std::shared_ptr<const PixelCellAnimation> animation,
                             bool renderCompleted, std::int64_t textureIndex, bool secret, PreviewGPU& gpu);

  /// Written by the owning view between draws; an index outside the tile table skips draws.
  void setTextureIndex(std::int64_t index) { textureIndex_ = index; }
  void setSecret(bool secret) { secret_ = secret; }
  std::int64_t textureIndex() const { return textureIndex_; }
  bool secret() const { return secret_; }

  /// Builds the cell texture on first use; does nothing once built or without cells.
  void buildTextureIfNeeded();
  /// Steps the frame cycle as the clock reads `now` (seconds of media time).
  void stepFrames(double now);

  const std::shared_ptr<platform::gpu::Texture>& texture() const { return texture_; }
  const std::vector<std::uint8_t>& baseBuffer() const { return baseBuffer_; }
  const std::vector<std::uint8_t>& workingBuffer() const { return workingBuffer_; }
  int appliedFrame() const { return appliedFrame_; }
  double nextFrameAt() const { return nextFrameAt_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  std::uint64_t uploadCount() const { return uploads_; }

  // platform::gpu::GPUViewDelegate
  void drawableSizeWillChange(platform::gpu::GPUView& view, platform::ui::Size size) override;
  void draw(platform::gpu::GPUView& view) override;

 private:
  void writeTexel(std::vector<std::uint8_t>& buffer, std::size_t offset, std::int64_t key) const;
  bool inBounds(const PixelCellAnimationDiff& diff) const;
  std::size_t offsetOf(std::int64_t row, std::int64_t col) const;
  void applyFrame(int index);
  void restoreFrame(int index);
  void upload();
  double durationOf(int index) const;

  PreviewPost post_;
  std::shared_ptr<const PixelCellAnimation> animation_;
  bool renderCompleted_;
  std::int64_t textureIndex_;
  bool secret_;
  PreviewGPU& gpu_;
  std::shared_ptr<platform::gpu::Texture> texture_;
  std::vector<std::uint8_t> baseBuffer_;
  std::vector<std::uint8_t> workingBuffer_;
  int appliedFrame_ = -1;
  double nextFrameAt_ = 0;
  int rows_ = 0;
  int cols_ = 0;
  std::unordered_map<std::int64_t, RGB> lookup_;
  std::uint64_t uploads_ = 0;
};

}  // namespace dotwell
