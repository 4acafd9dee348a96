#pragma once
// A view that shows the frames of a GPU content source, stretched over its bounds (or fitted
// into them, keeping the frame's proportions), above its background and below its subviews, so the GPU picture takes the view's place in the tree
// (frame, transform, opacity, clipping and z-order all apply). A frame that covers as many device
// pixels as it has is composed pixel for pixel on whole device pixels, as a layer's contents are
// on the screen, even where the view's frame falls between pixels. Lives on the main run loop.
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Views/GPUContentSource.h>
#include <Platform/UI/Views/View.h>

namespace platform::ui {

class GPUContentView : public View {
 public:
  GPUContentView() = default;
  explicit GPUContentView(const Rect& frame) : View(frame) {}

  const std::shared_ptr<GPUContentSource>& source() const { return source_; }
  void setSource(std::shared_ptr<GPUContentSource> source);
  /// How frames are scaled when their pixel size differs from the view's; High by default.
  Interpolation interpolation() const { return interpolation_; }
  void setInterpolation(Interpolation i) { interpolation_ = i; }
  /// Stretch (the default: sources render at the view's own size) or fit: the whole frame,
  /// centred, at the largest size that keeps its proportions.
  enum class ContentMode { ScaleToFill, ScaleAspectFit };
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);

  void draw(Canvas& canvas, const Rect& dirty) override;
  bool drawsContent() const override { return source_ != nullptr; }

 private:
  std::shared_ptr<GPUContentSource> source_;
  Interpolation interpolation_ = Interpolation::High;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
};

}  // namespace platform::ui
