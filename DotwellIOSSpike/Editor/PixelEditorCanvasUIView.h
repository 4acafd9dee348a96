#pragma once
// `PixelEditorCanvasUIView`: the pixel editor's drawing surface. A retained view that shows the
// square grid of one editing session and turns raw touches into session and tool calls: one
// finger taps (it does nothing until it lifts or moves 10 points) or strokes with the active
// tool; two fingers pinch to zoom and drag to pan; a second finger rolls a stroke back. Zoom and
// pan are view state only and return to their start whenever the session signals a grid resize
// (a resize applied, an undo or redo).
//
// It holds the session strongly; the session's signals and its two timers (the 1.5 s brush
// footprint removal and the 4 × 125 ms colour-highlight flash) hold the view weakly. The grid
// image, and the same image over its checkerboard, are rebuilt only on the session's signals,
// never per frame; what is drawn over them (grid lines, outlines, resize frame, handles) is drawn
// on every redraw, the parts outside the view skipped.
//
// A mouse drives it through the hosts' desktop input, which turns the wheel and a control-drag
// into a pinch about the pointer and a right-drag into a two-finger pan.
//
// Lives on the main loop.
#include <Editor/Engine/PixelEditorRenderer.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Views/View.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dotwell {

class PixelEditorSession;

class PixelEditorCanvasUIView : public platform::ui::View, public platform::ui::Responder {
 public:
  static constexpr double kTapSlop = 10;
  static constexpr double kMinZoom = 0.1;
  static constexpr double kMaxZoom = 60;
  static constexpr double kFootprintSeconds = 1.5;
  static constexpr double kFlashStepSeconds = 0.125;
  /// Device pixels a handle's grab radius covers, and the handle's diameter.
  static constexpr double kGrabDevicePixels = 60;
  static constexpr double kHandleDevicePixels = 44;
  /// The checkerboard's light and dark squares (red, green, blue).
  static constexpr std::uint8_t kCheckerLightBytes[3] = {235, 237, 242};
  static constexpr std::uint8_t kCheckerDarkBytes[3] = {214, 218, 226};

  /// Made with its session; subscribes to the session's signals and renders once.
  static std::shared_ptr<PixelEditorCanvasUIView> make(std::shared_ptr<PixelEditorSession> session);
  explicit PixelEditorCanvasUIView(std::shared_ptr<PixelEditorSession> session);
  ~PixelEditorCanvasUIView() override;

  // ---- State ----------------------------------------------------------------------------------
  const std::shared_ptr<PixelEditorSession> session;
  PixelEditorRenderer renderer;
  bool gridVisible = true;
  double zoom = 1.0;
  platform::ui::Point pan{};
  bool strokeActive = false;
  /// The finger tracked for a tap or stroke, by its id.
  std::optional<std::uint64_t> strokeTouch;
  platform::ui::Point touchStartPoint{};
  bool tapDeferred = false;
  double lastPinchDistance = 0;
  platform::ui::Point lastPinchFocal{};
  bool pinching = false;
  /// The grid image of the renderer's last buffer (premultiplied).
  std::optional<platform::ui::Image> canvasImage;
  double highlightAlpha = 1.0;

  // ---- Geometry -------------------------------------------------------------------------------
  /// The square the grid fills, in view coordinates.
  platform::ui::Rect canvasRect() const;
  /// Device pixels per cell.
  double devicePixelsPerCell() const;
  /// Pixels per point of the device's own screen (the device profile's scale), whatever window shows it.
  double screenScale() const;
  /// (row, col) under a point, not clamped.
  std::pair<std::int64_t, std::int64_t> cellAt(platform::ui::Point point) const;

  /// One grid line as drawn: its index (0 … n), major or minor, and its alpha.
  struct GridLine {
    std::int64_t index = 0;
    bool major = false;
    double alpha = 1;
    friend bool operator==(const GridLine&, const GridLine&) = default;
  };
  /// The lines of n cells at p device pixels a cell, in drawing order: every line but the
  /// skipped minor ones (faded out at 15 device pixels or less), then the centre lines again.
  static std::vector<GridLine> gridLines(std::int64_t n, double p);

  // ---- Operations -----------------------------------------------------------------------------
  /// With a resize preview pending: centres the new frame at three quarters of the shorter side.
  void fitResizeFrame();
  void setGridVisible(bool visible);
  /// Zooms by `factor` about `focal` (view coordinates), held to 0.1…60, then clamps the pan.
  void zoomBy(double factor, platform::ui::Point focal);
  void clampPan();
  /// Rebuilds the grid images from the session and marks the view for redraw.
  void rerender();

  // ---- Tasks (tests) ---------------------------------------------------------------------------
  bool footprintClearPending() const { return footprintClearTask_.isValid() && !footprintClearTask_.isDone(); }
  bool highlightFlashRunning() const { return highlightAnimator_.isValid() && !highlightAnimator_.isDone(); }

  // ---- View ----------------------------------------------------------------------------------
  void touchesBegan(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;
  void touchesMoved(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;
  void touchesEnded(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;
  void touchesCancelled(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;
  void draw(platform::ui::Canvas& canvas, const platform::ui::Rect& dirty) override;
  bool drawsContent() const override { return true; }

 private:
  void connectSignals();
  void startPinch(const platform::ui::TouchSet& onView);
  void cancelStrokeIfActive();
  void flashHighlight();
  void restartFootprintTimer();
  void drawGridLines(platform::ui::Canvas& canvas, const platform::ui::Rect& r, double c, double p) const;
  void drawResizeFrame(platform::ui::Canvas& canvas, const platform::ui::Rect& r, double c) const;
  void drawHandles(platform::ui::Canvas& canvas, const platform::ui::Rect& r, double c) const;

  // Each task with the flag that tells it, after an interrupted sleep, that it was cancelled on
  // purpose (an interrupted wait otherwise counts as finished).
  /// The grid image composed over the checkerboard, one opaque pixel a cell.
  std::optional<platform::ui::Image> checkeredImage_;
  platform::TaskHandle<void> footprintClearTask_;
  std::shared_ptr<bool> footprintCancelled_;
  platform::TaskHandle<void> highlightAnimator_;
  std::shared_ptr<bool> flashCancelled_;
};

}  // namespace dotwell
