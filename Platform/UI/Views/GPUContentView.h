#pragma once
// A view that shows the frames of a GPU content source, stretched over its bounds (or fitted
// into them, keeping the frame's proportions), above its background and below its subviews, so the GPU picture takes the view's place in the tree
// (frame, transform, opacity, clipping and z-order all apply). A frame that covers as many device
// pixels as it has is composed pixel for pixel on whole device pixels, as a layer's contents are
// on the screen, even where the view's frame falls between pixels. Lives on the main run loop.
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Views/GPUContentSource.h>
#include <Platform/UI/Views/View.h>

#include <functional>
#include <memory>

namespace platform::ui {

class GPUContentView : public View {
 public:
  GPUContentView() = default;
  explicit GPUContentView(const Rect& frame) : View(frame) {}

  const std::shared_ptr<GPUContentSource>& source() const { return source_; }
  void setSource(std::shared_ptr<GPUContentSource> source);
  /// How frames are scaled when their pixel size differs from the view's; High by default.
  Interpolation interpolation() const { return interpolation_; }
  void setInterpolation(Interpolation i);
  /// Stretch (the default: sources render at the view's own size) or fit: the whole frame,
  /// centred, at the largest size that keeps its proportions.
  enum class ContentMode { ScaleToFill, ScaleAspectFit };
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);

  /// The source presented a new frame: redisplays and tells the change handler.
  void frameDidChange();
  /// Told whenever what the view shows changes by itself: a new frame, source, content mode or
  /// interpolation. One handler (a new one replaces the old); the declarative tree sets it to keep
  /// a drawing that holds the view until the next change.
  void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }
  /// Whether nothing but the changes above alters what the view shows for now (no subviews, no
  /// layer animations, no property set from outside), so a drawing of it may be kept and
  /// composed again until the change handler is told. False here; a view whose source is paused
  /// between frames says so.
  virtual bool showsOnlyToldChanges() const { return false; }

  /// Whether a frame of a source has been drawn here (more than the background): what a screen
  /// waits for before it counts as shown with its pictures.
  bool hasShownFrame() const { return shownFrame_; }

  void draw(Canvas& canvas, const Rect& dirty) override;
  bool drawsContent() const override { return source_ != nullptr; }

 private:
  void contentDidChange();

  std::shared_ptr<GPUContentSource> source_;
  std::function<void()> changeHandler_;
  Interpolation interpolation_ = Interpolation::High;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  bool shownFrame_ = false;
};

}  // namespace platform::ui
