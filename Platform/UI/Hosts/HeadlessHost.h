#pragma once
// The host without a screen: draws the window stack (or one window) into a bitmap the size of the
// device's screen, in pixels (points × scale), and writes it as PNG. `dotwell --headless` (and the
// app when no display can be opened) runs on it, as do UI tests and screenshot tools.
//
// Frames are paced like a display's: once started, a DisplayLink at 60 frames per second (armed
// through `Clock::shared()`, so the virtual clock drives it in tests) draws a frame whenever the
// window stack needs display (a layer changed, an animation runs, someone asked). `renderFrame`
// draws one at once, paced or not.
//
// The host owns nothing global: the windows belong to `WindowStack::shared()`, the screen to the
// device profile.
//
// Lives on the main run loop.
#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {

class DisplayLink;
class Window;

class HeadlessHost {
 public:
  /// Without a profile the host follows `DeviceProfile::current()` at every frame.
  explicit HeadlessHost(std::optional<DeviceProfile> profile = std::nullopt);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  /// The profile frames are drawn for.
  DeviceProfile profile() const;
  /// The screen in points and the pixels per point of the frames.
  Size screenSize() const;
  double scale() const;
  /// The frame size in pixels: the screen size times the scale, rounded.
  int pixelWidth() const;
  int pixelHeight() const;

  /// What shows where no window draws (black, as a phone's screen); opaque by default.
  const Color& backgroundColor() const { return background_; }
  void setBackgroundColor(const Color& c) { background_ = c; }

  /// Lays out and draws every shown window, bottom to top, and marks the stack as drawn. The frame
  /// is the host's own, in the canvas's pixel layout, drawn over in place by the next frame of the
  /// same size, so a frame costs no copy and no new buffer; copy it to keep it past the next one.
  const FrameBuffer& drawFrame();
  /// `drawFrame()`, then the frame as a bitmap: the host's own (`lastFrame()`), reused by the next
  /// frame of the same size.
  const Bitmap& renderFrame();
  /// Lays out and draws one window alone, at its frame on the screen, without the windows above
  /// or below it (a hidden window draws nothing, as everywhere); the stack's display state is left
  /// alone.
  Bitmap renderFrame(Window& window);
  /// Draws a frame of the stack and writes it as PNG (atomically). Throws std::runtime_error
  /// when the file cannot be written.
  void writePNG(const std::filesystem::path& path);

  // ---- Pacing --------------------------------------------------------------------------------
  /// Starts the 60 fps display link; the first tick draws (the stack starts out needing display).
  void start();
  /// Stops the link (it can be started again).
  void stop();
  bool isRunning() const;

  /// Called with each frame the display link draws (not with `renderFrame`'s own).
  void setFrameHandler(std::function<void(const Bitmap&)> handler) { frameHandler_ = std::move(handler); }
  /// Called after each frame the display link draws, without the frame: costs no conversion, so it
  /// may watch every frame (the first frame of a screen) without slowing them.
  void setFrameShownHandler(std::function<void()> handler) { frameShownHandler_ = std::move(handler); }
  /// The last frame drawn by the link, `drawFrame()` or `renderFrame()` (empty before the first),
  /// as a bitmap: converted from the frame buffer when first asked for after a frame.
  const Bitmap& lastFrame() const;
  /// The same frame as the host drew it.
  const FrameBuffer& frameBuffer() const { return frame_; }
  /// How many frames the link has drawn.
  std::uint64_t pacedFrameCount() const { return pacedFrames_; }

  /// Starts the link if needed and lets `duration` pass: with a virtual shared clock by advancing
  /// it (draining the main loop after every timer, as a test loop does); with the real clock by
  /// running the main loop for that long (so call it from outside the loop, as `main` does).
  /// Then draws a final frame when one is pending.
  void runFor(Nanoseconds duration);

 private:
  void tick();
  void draw(FrameBuffer& frame, const std::function<void(class Canvas&)>& paint);

  std::optional<DeviceProfile> profile_;
  Color background_ = Color::black();
  std::unique_ptr<DisplayLink> link_;
  std::function<void(const Bitmap&)> frameHandler_;
  std::function<void()> frameShownHandler_;
  FrameBuffer frame_;
  // `frame_` as a bitmap, when `lastFrameCurrent_`.
  mutable Bitmap lastFrame_;
  mutable bool lastFrameCurrent_ = true;
  std::uint64_t pacedFrames_ = 0;
};

}  // namespace platform::ui
