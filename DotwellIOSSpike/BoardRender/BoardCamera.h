#pragma once
// `BoardCamera`: where the board is seen from — zoom, the board point at the view's centre line,
// the height of that line — and how that moves: pan and pinch with their gliding after release,
// and eased focus moves. A value: it knows the board's size but not the board, and takes the
// time as an argument, so copies are independent and tests drive it without a GPU.
//
// Conventions: `center` is a board fraction (0 ... 1 each way, kept within it); `viewCenterY` a
// fraction of the view's height; zoom 1 shows the board at its layout width (half the view's
// width on a tall phone). Gestures zoom between kMinZoom and maxZoom(); framing a finished
// picture may go below.
//
// A plain value, usable on any thread; the renderer keeps its one on the main loop.
#include <BoardModel/BoardCell.h>

#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace dotwell {

/// Two floats (a board fraction, a per-frame step). A pure value.
struct BoardVec {
  float x = 0;
  float y = 0;
  friend bool operator==(const BoardVec&, const BoardVec&) = default;
};

/// The board rectangle at zoom 1, in view points. A pure value.
struct BoardLayout {
  double boardW = 0;
  double boardH = 0;
  double originX = 0;
  double originY = 0;
};

class BoardCamera {
 public:
  static constexpr float kMinZoom = 0.85f;

  /// Where the camera stands, without motion. The default is the opening view: zoomed out, the
  /// board's middle on a centre line at 0.4 of the view's height.
  struct Pose {
    float zoom = kMinZoom;
    BoardVec center{0.5f, 0.5f};
    float viewCenterY = 0.4f;
    friend bool operator==(const Pose&, const Pose&) = default;
  };

  /// A camera on a board of `cols` × `rows` cells, standing at `pose` (the opening view when not
  /// given), still.
  BoardCamera(std::int64_t cols, std::int64_t rows);
  BoardCamera(std::int64_t cols, std::int64_t rows, Pose pose);

  std::int64_t cols() const { return cols_; }
  std::int64_t rows() const { return rows_; }
  Pose pose() const { return {zoom_, center_, viewCenterY_}; }
  float zoom() const { return zoom_; }
  BoardVec center() const { return center_; }
  float viewCenterY() const { return viewCenterY_; }

  /// Largest zoom of gestures: max(cols / 10, 1).
  float maxZoom() const;
  /// At or past the geometric middle of the gesture range.
  bool isZoomedIn() const;
  /// 1 zoomed fully out, 0 at the limit, clamped to 0 ... 1.
  double zoomedOutFactor() const;

  // ---- geometry ----------------------------------------------------------------------------------

  BoardLayout layout(platform::ui::Size viewSize) const;
  platform::ui::Point cellScreenPoint(std::int64_t col, std::int64_t row, platform::ui::Size viewSize) const;
  /// A view point in cell units (x in columns, y in rows); (−1, −1) for an empty view.
  BoardVec boardPoint(platform::ui::Point p, platform::ui::Size viewSize) const;
  std::optional<BoardCell> hitCell(platform::ui::Point p, platform::ui::Size viewSize) const;
  /// The cell under the centre (floor of the centre in cells); may lie off the board at its edge.
  BoardCell centerCell() const;

  // ---- gestures ----------------------------------------------------------------------------------

  /// Moves the board with a finger's step of `translation` points. Cancels a focus move and any
  /// glide; false (nothing moved) for an empty view.
  bool pan(platform::ui::Point translation, platform::ui::Size viewSize);
  /// Pinches by `scale` about the view point `point`, within the gesture range; the board point
  /// under `point` stays put unless a limit stops the zoom.
  void zoomBy(float scale, platform::ui::Point point, platform::ui::Size viewSize);
  /// A released pan glides on with its last step, slowing each frame.
  void releasePan();
  /// A released pinch glides on at `scalePerFrame` about `point`, easing back to 1 each frame.
  void glideZoom(float scalePerFrame, platform::ui::Point point);
  /// One frame of gliding; true when the view changed.
  bool stepInertia(platform::ui::Size viewSize);
  /// A touch stops every motion: focus moves and glides.
  void stop();

  BoardVec panInertia() const { return panInertia_; }
  float zoomInertia() const { return zoomInertia_; }

  // ---- focus moves -------------------------------------------------------------------------------

  /// Eases from the current pose to the target over `duration` seconds from `now` (cosine ease;
  /// zoom interpolated geometrically). Stops any glide.
  void focus(Pose target, double duration, double now);
  /// Zooms to the limit onto a cell in a quarter second.
  void focusOnCell(std::int64_t col, std::int64_t row, double now);
  /// Frames the cells (and, unless `tight`, what is on screen now). False (nothing started) for
  /// no cells or an empty board.
  bool focusOnCells(const std::vector<BoardCell>& cells, bool tight, double duration, double now);
  /// Zoomed in: out to the whole board, remembering where. Zoomed out: back in to that place, to
  /// the limit for a secret picture, else to 0.9 of it.
  void toggleZoom(bool secret, double now);
  /// Shows a finished picture in the top part of the view, 300 points wide on a tall phone (0.6 of
  /// the width otherwise; a quarter larger during onboarding), in half a second.
  void frameResult(platform::ui::Size viewSize, double topInset, bool onboarding, double now);
  /// One frame of a focus move; true while one runs (the view changes).
  bool stepFocus(double now);
  /// Puts the centre line at `y` unless a focus move runs; true when it moved.
  bool followViewCenterY(float y);

  bool isFocusing() const { return focusActive_; }
  /// Where the running (or last) focus move ends.
  Pose focusTarget() const { return focusTarget_; }

  /// Still: no focus move, no glide.
  bool isStill() const;

 private:
  void clampCenter();

  std::int64_t cols_;
  std::int64_t rows_;
  float zoom_;
  BoardVec center_;
  float viewCenterY_;

  bool focusActive_ = false;
  double focusStart_ = 0;
  double focusDuration_ = 0.25;
  Pose focusFrom_;
  Pose focusTarget_;
  BoardVec previousZoomedInCenter_{0.5f, 0.5f};

  BoardVec panInertia_;
  BoardVec lastPanDelta_;
  float zoomInertia_ = 1;
  platform::ui::Point lastZoomPoint_;
};

}  // namespace dotwell
