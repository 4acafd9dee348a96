#pragma once
// The host with a screen: an SDL window the size of the device's screen in points that shows the
// window stack and feeds it the user's input.
//
// - Drawing: each frame the stack is drawn into a bitmap at the window's pixel density (the
//   drawable's pixels per window point, times the zoom that fits the device screen into the
//   window, kept in proportion and centred when the window is resized) and blitted as a texture.
//   A frame is drawn only when the stack needs display or the window changed.
// - Pixel scale: the frames' pixels per device point is published as `DisplayScale` while the
//   host lives (what GPU views, web pages and pictures drawn ahead size their pixels by); when it
//   changes (a resize, a move to a screen of another density) the stack is drawn once more.
// - Pacing: a 60 Hz display link on the main run loop (armed through `Clock::shared()`) polls
//   SDL's events without waiting and draws; presenting does not wait for vertical sync, so the
//   loop never blocks on the host.
// - No dead screen: a frame that cannot reach the window (a texture that cannot be made or
//   filled, a renderer that lost its textures) is drawn again at the next tick on a new texture;
//   and a `FrameWatchdog` draws a frame, and logs it, when the stack changed and no frame was
//   drawn for a second, making the display link again when it has stopped ticking.
// - Touches: touchscreen fingers are touches with ids kept from down to up; the mouse, its wheel
//   and a touchpad's pinch become the touches `DesktopInput` maps them to (a left drag one
//   finger, a right or middle drag a two-finger pan, the wheel and the touchpad a pinch about
//   the pointer); a touchpad's own fingers are not touches of the screen.
// - Keyboard: text typed goes to what holds the focus and takes keys (a text field, a web view);
//   backspace deletes backwards, return is the return key, left and right arrows move the cursor,
//   Home and End go to the text's start and end, control-A, -C, -X and -V select all, copy, cut
//   and paste (the desktop's clipboard); other keys (Escape, control-Z) go to the registered
//   `KeyShortcuts`.
// - Closing the window (or SDL's quit) calls the close handler; without one the main loop stops.
// - Prompts: while the host runs, the tracking authorization's prompt is an alert in the window
//   (`TrackingPromptAlert`), answered by the person.
//
// `isAvailable()` tells whether a window can be shown at all (a video driver that reaches a
// display); callers fall back to `HeadlessHost` when it cannot. The window asks SDL for the driver
// `chooseDisplay` names (x11 or wayland when a display is set), never letting SDL fall back to its
// offscreen driver, where a window would come up invisibly; a display that does not answer at
// once is tried again for a moment before the host gives up with the reason. SDL stays inside the
// .cpp.
//
// Lives on the main run loop.
#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Image.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class WindowHost {
 public:
  struct Options {
    /// Installed as the current device profile for the host's life when set (the phone by
    /// default; `DeviceProfile::pad()` for a tablet); otherwise the current profile is shown.
    std::optional<DeviceProfile> device;
    std::string title = "Dotwell";
    /// Extra zoom of the window over the screen's size in points (for small or large monitors);
    /// the window is made smaller still when the display cannot hold it.
    double zoom = 1;
    Color background = Color::black();
  };

  /// Whether SDL can open a video driver that reaches a display (not the dummy or offscreen
  /// drivers). Leaves SDL's video as it found it.
  static bool isAvailable();

  /// The video driver a window asks SDL for, and why there is none.
  struct DisplayChoice {
    /// Empty when nothing in the environment names a display.
    std::string driver;
    std::string reason;
  };
  /// Reads a variable of the environment; none when it is unset or empty.
  using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;
  /// The driver SDL_VIDEODRIVER names when it reaches a display; else "x11" when DISPLAY is set;
  /// else "wayland" when WAYLAND_DISPLAY is set; else none. A SDL_VIDEODRIVER without a display
  /// (dummy, offscreen) gives none.
  static DisplayChoice chooseDisplay(const EnvironmentReader& environment);
  /// The same over the process's environment.
  static DisplayChoice chooseDisplay();

  /// Call first in main, before any thread starts (it may change the environment). Without a
  /// session bus, the D-Bus use SDL's video starts would have libdbus fork a bus launcher while
  /// other threads run, and a forked child that allocates can wait for ever on an allocator lock
  /// one of them held at the fork (the sanitizers' allocator has no fork handling): the app then
  /// never shows its window. With no session bus SDL has nothing to reach over D-Bus, so the
  /// launcher is turned off (DBUS_SESSION_BUS_ADDRESS "disabled:"); a set address is kept.
  static void prepareProcess();

  /// Opens the window on the chosen driver. Throws std::runtime_error (saying why) when there is
  /// no display, when the display still does not answer after a few tries, or when SDL cannot
  /// create the window.
  explicit WindowHost(Options options);
  WindowHost();
  /// Stops, closes the window and restores the device profile it replaced.
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  /// Starts polling events and drawing on the main loop; `stop` pauses both.
  void start();
  void stop();
  bool isRunning() const;

  /// Called on the main loop when the user closes the window. The handler must not destroy the
  /// host (it runs inside the host's frame): stop the loop and let the host go after it returns.
  void setCloseHandler(std::function<void()> handler);
  /// Called on the main loop after each frame the window presents (the first frame of a screen
  /// is watched with it). The handler must not destroy the host either.
  void setFrameShownHandler(std::function<void()> handler);

  /// Polls pending events and draws a frame if one is due, now (what each display-link tick does).
  void pumpOnce();

  /// The window's drawable size in pixels and the pixels per device point of the frames.
  Size drawableSize() const;
  double pixelScale() const;
  /// Where the device's screen lies in the drawable, in pixels.
  Rect screenRectInPixels() const;
  /// Window coordinates (SDL's, in window points) to device screen points.
  Point screenPointFromWindow(Point windowPoint) const;

  /// The last frame shown (the device screen at `pixelScale`), written as PNG.
  void writeScreenshot(const std::filesystem::path& path) const;
  const Bitmap& lastFrame() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
