#pragma once
// A view's GPU render target: two textures of the drawable size, one drawn into and one showing
// the last presented frame. A DisplayLink on the main run loop asks the delegate to draw at the
// preferred rate (60 or 30 a second); a paused view draws only after `setNeedsDisplay`, on the
// main loop's next turn. The view is the GPUContentSource of a GPUContentView, which shows the
// presented frames (read back, rows top first) at its place in the tree; each presented frame
// is told to that view (`GPUContentView::frameDidChange`), which redisplays. Lives on the main run loop (frames are presented from the GPU
// thread).
#include <Platform/GPU/RenderPassDescriptor.h>
#include <Platform/UI/Views/GPUContentSource.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {
class RunLoop;
}

namespace platform::ui {
class DisplayLink;
class GPUContentView;
}  // namespace platform::ui

namespace platform::gpu {

class Device;
class Drawable;
class GPUView;
class Texture;

/// Told about a GPU view's size and asked for its frames. Lives on the main run loop.
class GPUViewDelegate {
 public:
  virtual ~GPUViewDelegate() = default;
  virtual void drawableSizeWillChange(GPUView& view, ui::Size size) = 0;
  virtual void draw(GPUView& view) = 0;
};

class GPUView : public ui::GPUContentSource, public std::enable_shared_from_this<GPUView> {
 public:
  /// A view on `device` (the shared one when null), its drawable size zero, running at 60.
  static std::shared_ptr<GPUView> make(Device* device = nullptr);
  explicit GPUView(Device& device);
  ~GPUView() override;
  GPUView(const GPUView&) = delete;
  GPUView& operator=(const GPUView&) = delete;

  Device& device() const { return device_; }
  void setDelegate(std::weak_ptr<GPUViewDelegate> delegate) { delegate_ = std::move(delegate); }

  /// In pixels; tells the delegate when it changes. Negative sizes count as zero.
  void setDrawableSize(ui::Size size);
  ui::Size drawableSize() const { return drawableSize_; }

  void setPreferredFramesPerSecond(int fps);
  int preferredFramesPerSecond() const;
  void setPaused(bool paused);
  bool isPaused() const { return paused_; }
  /// While paused: draw once on the main loop's next turn (requests in between coalesce).
  void setNeedsDisplay();
  /// A draw asked for by `setNeedsDisplay` that has not run yet runs now instead (once).
  void displayIfNeeded();

  /// The part of the drawable that shows, in pixels from its top-left corner (the rest lies under
  /// opaque views): passes from `currentRenderPassDescriptor` draw only there and clear the rest.
  /// nullopt (the default): the whole drawable. A frame drawn with the area and clear colour of
  /// the frame read before it is read again only inside the area.
  void setDrawnArea(std::optional<ScissorRect> pixels) { drawnArea_ = pixels; }
  const std::optional<ScissorRect>& drawnArea() const { return drawnArea_; }

  /// Frames kept in the canvas's byte order (`TextureDescriptor::canvasOrder`), for a view whose
  /// frames a canvas composes every time it draws (a phone-sized board): its read-back becomes a
  /// copy. Off by default: a software rasteriser may compute some shaders' output for such
  /// storage with a precision of its own, so the view's pictures can differ by a few steps
  /// (checked exact for the board's shaders; the previews' tile layers differ). Takes effect with
  /// the next textures made (at once for a view that has none yet, else at its next resize).
  void setKeepsCanvasOrder(bool keeps) { keepsCanvasOrder_ = keeps; }
  bool keepsCanvasOrder() const { return keepsCanvasOrder_; }

  const ClearColor& clearColor() const { return clearColor_; }
  void setClearColor(const ClearColor& c) { clearColor_ = c; }

  /// The texture to draw this frame into, or nullptr when the size is zero or both textures
  /// are still waiting on the GPU (then the frame is skipped).
  std::shared_ptr<Drawable> currentDrawable();
  /// A pass clearing to the clear colour into the current drawable; nullopt without one.
  std::optional<RenderPassDescriptor> currentRenderPassDescriptor();

  /// Asks the delegate for one frame now.
  void draw();

  /// The content view shown for this view; told of every presented frame (`frameDidChange`).
  void setContentView(std::weak_ptr<ui::GPUContentView> view) { contentView_ = std::move(view); }
  /// Makes a content view with this view as its source (and remembers it as above).
  std::shared_ptr<ui::GPUContentView> makeContentView();

  std::uint64_t presentedFrameCount() const;

  // ui::GPUContentSource
  std::shared_ptr<const ui::Bitmap> currentFrame() override;
  /// Read straight into the canvas's layout, right way up (no conversion on either side).
  std::shared_ptr<const ui::FrameBuffer> currentFrameBuffer() override;
  /// The drawn area's rows, when the rest of the frame is a transparent clear.
  std::optional<std::pair<int, int>> currentFrameBufferShownRows() const override;
  /// For a view keeping the canvas's order: the frame last committed (a read of it waits until
  /// it is drawn), so a screen composed after a draw shows that draw.
  std::optional<LaterFrame> laterFrame() override;
  ui::Size pixelSize() const override { return drawableSize_; }

 private:
  struct Frames;
  /// The newest presented texture and how many frames were presented up to it.
  std::pair<std::shared_ptr<Texture>, std::uint64_t> frontTexture() const;

  Device& device_;
  RunLoop* loop_;
  std::weak_ptr<GPUViewDelegate> delegate_;
  std::unique_ptr<ui::DisplayLink> link_;
  ui::Size drawableSize_{0, 0};
  bool paused_ = false;
  bool keepsCanvasOrder_ = false;
  bool displayRequested_ = false;
  ClearColor clearColor_;
  std::optional<ScissorRect> drawnArea_;
  std::shared_ptr<Texture> textures_[2];
  std::weak_ptr<Drawable> handedOut_[2];  // alive while a command buffer still holds it
  // What each texture's pass drew into, when it drew only an area: the rest of it is the clear
  // colour alone, so a frame read like the last one needs only the area's rows read again.
  struct PassArea {
    ScissorRect area;
    ClearColor clear;
    friend bool operator==(const PassArea&, const PassArea&) = default;
  };
  std::optional<PassArea> passArea_[2];
  // The texture of the frame last committed (a command buffer presenting it), while it is kept.
  std::optional<int> committed_;
  std::shared_ptr<Frames> frames_;           // shared with the GPU thread's present hooks
  std::shared_ptr<Drawable> frameDrawable_;  // the drawable handed out during the current draw
  bool drawing_ = false;
  std::weak_ptr<ui::GPUContentView> contentView_;
  std::shared_ptr<const ui::Bitmap> frame_;
  // frame_'s pixels, read into again when nobody but the view holds them.
  std::shared_ptr<ui::Bitmap> frameStorage_;
  std::uint64_t frameOfBitmap_ = 0;
  std::shared_ptr<const ui::FrameBuffer> pixels_;
  std::shared_ptr<ui::FrameBuffer> pixelsStorage_;  // as frameStorage_, for pixels_
  std::optional<PassArea> pixelsArea_;              // the pass area of the frame last read into it
  std::uint64_t frameOfPixels_ = 0;
};

}  // namespace platform::gpu
