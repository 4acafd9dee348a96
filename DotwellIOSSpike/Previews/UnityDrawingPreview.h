#pragma once
// `UnityDrawingPreview`: the live GPU preview of one post's drawing: a GPU view whose delegate (the
// coordinator) is a DrawingPreviewRenderer. It runs at 30 frames a second only while previews
// are active for its place in the tree (`drawingPreviewsActive`, true by default), the registry
// is not paused, its tile texture animates and "-QRZStaticPreviews" is absent; otherwise it is
// paused and drawn once after each change or resume.
//
// The declarative layer has no environment values yet, so the owner passes
// `drawingPreviewsActive` to the constructor and to every `update`.
//
// Lives on the main run loop.
#include <Previews/PreviewPost.h>
#include <Previews/PreviewSaveState.h>

#include <cstdint>
#include <memory>

namespace platform::gpu {
class GPUView;
}

namespace dotwell {

class DrawingPreviewDisplayLinks;
class DrawingPreviewRenderer;
class PreviewGPU;

class UnityDrawingPreview {
 public:
  /// Makes the coordinator and its view (drawable size zero until laid out) and registers the
  /// view with `links`. `textureIndex` outside the tile table is clamped for the frame rate and
  /// draws nothing.
  UnityDrawingPreview(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret,
                      bool drawingPreviewsActive);
  UnityDrawingPreview(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret,
                      bool drawingPreviewsActive, PreviewGPU& gpu, DrawingPreviewDisplayLinks& links);
  ~UnityDrawingPreview();
  UnityDrawingPreview(const UnityDrawingPreview&) = delete;
  UnityDrawingPreview& operator=(const UnityDrawingPreview&) = delete;

  /// New values from the owner: copies them into the coordinator and re-applies the frame rate
  /// when something changed, then asks a paused view for one frame; keeps the view paused while
  /// previews are inactive or the registry is paused.
  void update(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret,
              bool drawingPreviewsActive);

  const std::shared_ptr<platform::gpu::GPUView>& view() const { return view_; }
  const std::shared_ptr<DrawingPreviewRenderer>& coordinator() const { return coordinator_; }

 private:
  DrawingPreviewDisplayLinks& links_;
  std::shared_ptr<DrawingPreviewRenderer> coordinator_;
  std::shared_ptr<platform::gpu::GPUView> view_;
};

}  // namespace dotwell
