#pragma once
// What a GPU view hands the view layer: its latest finished frame as an RGBA bitmap (premultiplied,
// as Bitmap holds it) and the pixel size it renders at. The GPU module implements it for each of
// its render targets; `GPUContentView` shows the frame at its own frame and z-order. Tests fill
// a bitmap themselves.
//
// `currentFrame` is called on the main run loop while drawing; an implementation that renders on
// another thread hands over finished frames only (a frame is never changed once returned).
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform::ui {

class FrameBuffer;

class GPUContentSource {
 public:
  virtual ~GPUContentSource() = default;
  /// The latest finished frame, or nullptr before the first one.
  virtual std::shared_ptr<const Bitmap> currentFrame() = 0;
  /// The same frame in the canvas's own pixel layout, for a source that can hand it over without
  /// a conversion (the view then draws it as it is); nullptr from sources that cannot, and
  /// before the first frame.
  virtual std::shared_ptr<const FrameBuffer> currentFrameBuffer() { return nullptr; }
  /// The rows of the last `currentFrameBuffer` (first, count) outside which every pixel is
  /// transparent, when the source knows them (a view drawing only between opaque bars).
  virtual std::optional<std::pair<int, int>> currentFrameBufferShownRows() const { return std::nullopt; }
  /// The newest frame asked for (drawn or still being drawn), to be read straight into a
  /// canvas's rows once they are needed (Canvas::drawFrameLater): its size, the rows outside
  /// which it is transparent when known, and what writes its rows (waiting for the frame; as
  /// Canvas::FrameRowsWriter).
  struct LaterFrame {
    int width = 0;
    int height = 0;
    std::optional<std::pair<int, int>> shownRows;
    std::function<void(int first, int count, std::uint32_t* out, std::size_t stride,
                       const std::function<void(std::uint32_t* rows, int count)>& eachBand)>
        write;
  };
  /// Only from a source whose frames a canvas composes every time it draws; nullopt from the
  /// others and before the first frame (the view then draws `currentFrameBuffer`).
  virtual std::optional<LaterFrame> laterFrame() { return std::nullopt; }
  /// The size in pixels the source renders at (the view's size times the screen scale, normally).
  virtual Size pixelSize() const = 0;
};

}  // namespace platform::ui
