#pragma once
// `UnityDrawingPreview`: the live GPU preview of one post's drawing: a GPU view whose delegate (the
// coordinator) is a DrawingPreviewRenderer. It runs at 30 frames a second only while previews
// are active for its place in the tree (`drawingPreviewsActive`, true by default), the registry
// is not paused, its tile texture animates and "-QRZStaticPreviews" is absent; otherwise it is
// paused and drawn once after each change or resume.
//
// With a cell animation the view switches to a second renderer that plays it at 60 frames a
// second, and back to the still picture when the animation goes. An animation renderer is made
// once per renderer key, so an update that changes only the tile texture or the secret flag keeps
// the animation where it is in its loop.
//
// The owner passes `drawingPreviewsActive` to the constructor and to every `update`.
//
// Lives on the main run loop.
#include <CellAnimation/CellAnimationFile.h>
#include <Previews/PreviewPost.h>
#include <Previews/PreviewSaveState.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::gpu {
class GPUView;
}

namespace dotwell {

class DrawingPreviewDisplayLinks;
class DrawingPreviewRenderer;
class PixelCellAnimationRenderer;
class PreviewGPU;

/// The rate a playing cell animation asks for.
inline constexpr int kCellAnimationFramesPerSecond = 60;

/// A cell animation to play instead of the still picture.
struct CellAnimationInput {
  std::shared_ptr<const PixelCellAnimation> animation;
  /// The renderer is made again only when this changes.
  std::string rendererKey;
  /// Shown in colour rather than in grey.
  bool renderCompleted = false;
};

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
  /// when something changed, then asks a paused view for one frame unless the last one it was
  /// given shows these values already (activity turned on again always asks); keeps the view
  /// paused while previews are inactive or the registry is paused.
  void update(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret,
              bool drawingPreviewsActive);
  /// The same, playing `animation` when one is given and showing the still picture otherwise.
  void update(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret,
              bool drawingPreviewsActive, std::optional<CellAnimationInput> animation);

  /// Whether the view's delegate is the animation renderer.
  bool isShowingAnimation() const;
  /// The animation renderer (kept after the animation goes), or null.
  std::shared_ptr<PixelCellAnimationRenderer> animationRenderer() const;

  const std::shared_ptr<platform::gpu::GPUView>& view() const { return view_; }
  const std::shared_ptr<DrawingPreviewRenderer>& coordinator() const { return coordinator_; }

 private:
  struct Mode;

  DrawingPreviewDisplayLinks& links_;
  PreviewGPU& gpu_;
  std::shared_ptr<Mode> mode_;
  std::shared_ptr<DrawingPreviewRenderer> coordinator_;
  std::shared_ptr<platform::gpu::GPUView> view_;
};

}  // namespace dotwell
