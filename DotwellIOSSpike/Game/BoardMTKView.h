#pragma once
// `BoardMTKView`: the retained view the board is drawn in. It shows the frames of its own GPU
// view (transparent, redrawing continuously at 60 frames a second), keeps that view's drawable at
// its own size times the screen scale, and hands every touch it gets to its touch handler.
//
// Where opaque views cover the board whole across (the HUD's bars), its GPU frames are not drawn,
// only cleared: those rows are never seen, and a software rasteriser pays for every pixel it
// shades. A cover that hides more rows than before takes effect at once only the first time; after
// the covering views were hidden or while they move, it waits `kCoverSettle` seconds, until they
// have faded in or come to rest.
//
// Touches near the screen's furniture never reach the board: a point less than 52 points below
// the top safe-area inset, or less than 150 points above the bottom one, is not the board's (the
// top bar and the palette lie there). `inTouchBand` is the same band without its edges, which the
// gesture recognizers use.
//
// Lives on the main run loop.
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Views/GPUContentView.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::gpu {
class GPUView;
}

namespace dotwell {

class BoardTouchHandler;

class BoardMTKView final : public platform::ui::GPUContentView, public platform::ui::Responder {
 public:
  static constexpr double kTopBand = 52;
  static constexpr double kBottomBand = 150;
  /// Longer than any fade of the HUD's bars.
  static constexpr double kCoverSettle = 0.35;

  /// A view with its GPU view (on the shared device), not yet sized.
  static std::shared_ptr<BoardMTKView> make();
  BoardMTKView();
  ~BoardMTKView() override;

  const std::shared_ptr<platform::gpu::GPUView>& gpuView() const { return gpu_; }
  /// Receives every touch the view gets; held weakly.
  std::weak_ptr<BoardTouchHandler> touchHandler;
  /// Told the size in points whenever the bounds change size (the renderer's view size).
  std::function<void(platform::ui::Size)> onSizeChange;
  /// Told when the part of the drawable that is drawn changes (the frame must be drawn again).
  std::function<void()> onDrawnAreaChange;

  /// Opaque views over the board, in window coordinates: nullopt while they are not known yet, an
  /// empty list while they are hidden. Only those spanning the view's width from its top or its
  /// bottom edge count; rows they cover in part are still drawn.
  void setCoveringFrames(std::optional<std::vector<platform::ui::Rect>> frames);

  /// Strictly inside the band where touches are the board's (bounds space).
  bool inTouchBand(platform::ui::Point p) const;

  platform::ui::View* hitTest(platform::ui::Point p, const platform::ui::Event* event = nullptr) override;
  void layoutSubviews() override;
  void draw(platform::ui::Canvas& canvas, const platform::ui::Rect& dirty) override;

  void touchesBegan(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;
  void touchesMoved(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;
  void touchesEnded(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;
  void touchesCancelled(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;

 private:
  /// The drawable follows the bounds (points × screen scale).
  void syncDrawableSize();
  /// Sets the GPU view's drawn area from the covering frames, unless a returning cover is still
  /// settling.
  void syncDrawnArea();

  std::shared_ptr<platform::gpu::GPUView> gpu_;
  platform::ui::Size reportedSize_{-1, -1};
  std::optional<std::vector<platform::ui::Rect>> coveringFrames_;
  std::optional<double> settleFrom_;  // media time the covering views were last hidden or moved
  platform::ui::Size areaPixels_;     // the drawable's size when the drawn area was last set
  bool settleCheckPending_ = false;   // a timer will look at a settling cover again
};

}  // namespace dotwell
