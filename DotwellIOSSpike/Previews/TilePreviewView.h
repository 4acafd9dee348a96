#pragma once
// `TilePreviewView`: the swatch view of one tile texture, a GPU view whose delegate (the
// coordinator) is a TilePreviewRenderer. An animated tile runs at 30 frames a second; a static one
// is paused and drawn once when shown and after each update. The mode chosen at creation stays:
// an update to an animated tile redraws once but keeps a paused swatch paused.
//
// Lives on the main run loop.
#include <Previews/TilePreviewRenderer.h>

#include <cstdint>
#include <memory>

namespace platform::gpu {
class GPUView;
}

namespace dotwell {

class PreviewGPU;

class TilePreviewView {
 public:
  /// An index outside the table is clamped when choosing the view's mode and draws nothing.
  TilePreviewView(std::int64_t index, TileTint color);
  TilePreviewView(std::int64_t index, TileTint color, PreviewGPU& gpu);

  /// Copies the values into the coordinator and asks a paused view for one frame.
  void update(std::int64_t index, TileTint color);

  const std::shared_ptr<platform::gpu::GPUView>& view() const { return view_; }
  const std::shared_ptr<TilePreviewRenderer>& coordinator() const { return coordinator_; }

 private:
  std::shared_ptr<TilePreviewRenderer> coordinator_;
  std::shared_ptr<platform::gpu::GPUView> view_;
};

}  // namespace dotwell
