#pragma once
// `PixelBoardView::Coordinator`: turns the board view's touches into board actions.
//
// - One finger that starts on a cell the current tool can paint paints along its path (a stroke).
// - One finger that starts anywhere else drags the board once it has moved more than 5 points
//   (the first step covers the whole distance from the start), and applies the current tool at
//   its end point when it is lifted without having moved that far (a tap).
// - Two fingers pan the board; a pinch zooms it about the pinch point; both leave a glide.
// - A second finger during a stroke ends the stroke (completed); fingers that land together end
//   nothing; a complete board starts no stroke and ignores the two-finger gestures; while the
//   model blocks input (a fireworks sequence) everything is ignored and a running stroke ends,
//   not completed, at its next move.
//
// It never decides which cells are painted or how the board moves: it asks the renderer and
// reports through the model's published fields. The paint particles and bursts
// (PixelBoardViewParticles.cpp) are two emitter layers and short-lived burst layers above the
// board's GPU drawing, in the view's points.
//
// Holds the renderer strongly and the view and the model weakly; every callback it installs on
// the renderer holds it or the model weakly, and so does the finger emitter's delayed stop.
// Lives on the main run loop.
#include <Game/BoardTouchHandler.h>
#include <Game/PixelBoardView.h>

#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Input/GestureRecognizer.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class RandomSource;
}
namespace platform::ui {
class EmitterLayer;
class Layer;
class PanGestureRecognizer;
class PinchGestureRecognizer;
}  // namespace platform::ui

namespace dotwell {

/// What the primary touch is doing.
enum class StrokeMode { Painting, Undecided, Panning };

const char* toString(StrokeMode mode);

class PixelBoardView::Coordinator final : public BoardTouchHandler,
                                          public platform::ui::GestureRecognizerDelegate,
                                          public std::enable_shared_from_this<PixelBoardView::Coordinator> {
 public:
  static constexpr double kSlideSlop = 5;

  /// Lets go of the cached tinted particle sprites, which only a board on screen draws, and of the
  /// drawing memory kept for frames of the board's sizes.
  ~Coordinator() override;

  std::shared_ptr<BoardRenderer> renderer;
  std::weak_ptr<BoardMTKView> view;
  std::weak_ptr<BoardModel> model;
  StrokeMode strokeMode = StrokeMode::Undecided;
  /// The one touch that owns the current stroke.
  std::optional<platform::ui::Touch::Id> primaryTouch;
  platform::ui::Point strokeStart;
  platform::ui::Point lastPanPoint;
  double slideSlop = kSlideSlop;
  bool reportedBoardMove = false;
  /// The pinch's last incremental factor and point, handed to the renderer as its glide.
  float lastZoomScale = 1;
  platform::ui::Point lastZoomPoint;
  // The particles' state.
  /// The finger emitter (cell "p") and the firework emitter (cell "f"), sublayers of the view's.
  std::shared_ptr<platform::ui::EmitterLayer> emitter;
  std::shared_ptr<platform::ui::EmitterLayer> fireworkEmitter;
  std::string particleKey;
  bool fingerEmitterActive = false;
  std::optional<BoardRGB> lastPaintParticleColor;
  /// Burst layers that may still be alive; pruned at each spawn and by the scheduled clean-up.
  std::vector<std::shared_ptr<platform::ui::Layer>> activePaintParticles;
  bool paintParticleCleanupScheduled = false;
  std::size_t maxActivePaintParticles = 1000;
  std::vector<platform::ui::Color> fireworkHues;
  /// Where the bursts' and hues' draws come from; null: the process-wide source.
  std::shared_ptr<platform::RandomSource> particleRandom;

  // ---- BoardTouchHandler ----------------------------------------------------------------------
  void boardTouchesBegan(const platform::ui::TouchSet& touches, const platform::ui::Event* event,
                         BoardMTKView& view) override;
  void boardTouchesMoved(const platform::ui::TouchSet& touches, const platform::ui::Event* event,
                         BoardMTKView& view) override;
  void boardTouchesEnded(const platform::ui::TouchSet& touches, const platform::ui::Event* event,
                         BoardMTKView& view) override;
  void boardTouchesCancelled(const platform::ui::TouchSet& touches, const platform::ui::Event* event,
                             BoardMTKView& view) override;

  // ---- the two-finger gestures ----------------------------------------------------------------
  void onPan(platform::ui::PanGestureRecognizer& recognizer);
  void onPinch(platform::ui::PinchGestureRecognizer& recognizer);
  bool shouldRecognizeSimultaneouslyWith(platform::ui::GestureRecognizer&, platform::ui::GestureRecognizer&) override {
    return true;
  }
  /// Only touches strictly inside the board's band (all of them once the view is gone).
  bool shouldReceiveTouch(platform::ui::GestureRecognizer& recognizer, const platform::ui::Touch& touch) override;

  /// Ends the stroke's finger feedback; a completed stroke ends a touch sequence.
  void endStroke(bool completed);
  /// The event's touches (all of them, not only the view's) that have neither ended nor been
  /// cancelled; 0 without an event.
  static int activeTouchCount(const platform::ui::Event* event);
  /// The model is alive, has cells to paint and all of them are painted.
  bool boardComplete() const;

  // ---- particles ------------------------------------------------------------------------------
  void updateFingerEmitter(platform::ui::Point p);
  void stopFingerEmitter();
  void spawnPaintParticles(const std::vector<PaintedTileParticleEvent>& events);
  void fireworkBurst(platform::ui::Point p);
  void schedulePaintParticleCleanup();
  void prunePaintParticles();
  /// Makes both emitters and adds them to `layer` (the board view's), off.
  void installEmitters(platform::ui::Layer& layer);

 private:
  const platform::ui::Touch* primaryIn(const platform::ui::TouchSet& touches) const;
  bool inputBlocked() const;
  platform::RandomSource& particleRandomSource();
};

}  // namespace dotwell
