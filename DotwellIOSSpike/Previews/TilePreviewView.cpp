/*
 * Joins a GPU view to the renderer that draws it, and picks between a running and a paused view
 * from the tile's table entry. Later updates go to the renderer, which the view calls as its
 * delegate.
 */
#include <Previews/TilePreviewView.h>

#include <Previews/PreviewFrameRate.h>
#include <Previews/PreviewGPU.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/GPUView.h>

namespace dotwell {

namespace gpu = platform::gpu;

TilePreviewView::TilePreviewView(std::int64_t index, TileTint color)
    : TilePreviewView(index, color, PreviewGPU::shared()) {}

TilePreviewView::TilePreviewView(std::int64_t index, TileTint color, PreviewGPU& gpu) {
  platform::assertOnMainLoop();
  coordinator_ = std::make_shared<TilePreviewRenderer>(gpu, index, color);
  view_ = gpu::GPUView::make(&gpu.device());
  view_->setDelegate(coordinator_);
  view_->setClearColor({0, 0, 0, 0});
  // Unlike drawing previews, the swatch ignores the static-previews launch switch.
  const auto& tile = TileTextureDef::all()[static_cast<std::size_t>(TileTextureDef::clampIndex(index))];
  if (tileTextureAnimates(tile)) {
    view_->setPreferredFramesPerSecond(kPreviewFramesPerSecond);
    view_->setPaused(false);
  } else {
    view_->setPaused(true);
    view_->setNeedsDisplay();  // drawn once when first shown
  }
}

void TilePreviewView::update(std::int64_t index, TileTint color) {
  platform::assertOnMainLoop();
  coordinator_->setIndex(index);
  coordinator_->setColor(color);
  // A running view needs no request, because its next frame reads the new values anyway.
  if (view_->isPaused()) view_->setNeedsDisplay();
}

}  // namespace dotwell
