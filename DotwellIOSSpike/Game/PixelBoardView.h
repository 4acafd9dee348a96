#pragma once
// `PixelBoardView`: the board of the game screen, a declarative value that hosts the retained
// `BoardMTKView` (through `Hosted`) with the board renderer drawing `model` into it and a
// coordinator turning touches into strokes, pans and zooms. The game screen places it full screen,
// under the HUD:
//
//   PixelBoardView(model, {.renderer = {.tools = services}, .onRendererReady = keep})
//
// The view, its coordinator and the renderer are made once per identity of the value and live
// as long as it is shown. The board reports input through the model only: `inputCompleteToken`
// when a touch sequence ends, `boardMovedToken` once per touch that moves the board, the finger
// state (`paintTouching`, `magicTouching` and their points) and `refillRequest` / `retryRequest`
// from the renderer's booster callbacks.
//
// When the renderer cannot be made, "renderer init failed" is logged under "board", the view
// shows the board's CPU picture (`BoardRenderer::makeFallbackSource`) and touches do nothing.
//
// Lives on the main run loop.
#include <BoardRender/BoardRenderer.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dotwell {

class BoardMTKView;
class BoardModel;

struct PixelBoardViewOptions {
  /// The renderer's resources, cues and tool services (the stock and wallet the boosters use).
  BoardRenderer::Options renderer = {};
  /// Told once, when the renderer has been made (never when it could not be): the screen asks
  /// the board through it (replays, the result framing, the colour pick of the first touch).
  std::function<void(const std::shared_ptr<BoardRenderer>&)> onRendererReady = {};
  /// Opaque views over the board, in window coordinates (`BoardMTKView::setCoveringFrames`).
  std::optional<std::vector<platform::ui::Rect>> coveringFrames = std::nullopt;
};

class PixelBoardView : public platform::ui::decl::View<PixelBoardView> {
 public:
  /// Turns the board view's touches and gestures into board actions (PixelBoardViewCoordinator.h).
  class Coordinator;

  explicit PixelBoardView(std::shared_ptr<BoardModel> model, PixelBoardViewOptions options = {});

  platform::ui::decl::AnyView body() const;

  /// A new coordinator, as the view's identity is made.
  static std::shared_ptr<Coordinator> makeCoordinator();
  /// The configured board view with its renderer, gestures and callbacks (the bare view, showing
  /// the fallback picture, when the renderer cannot be made).
  std::shared_ptr<BoardMTKView> makeUIView(Coordinator& coordinator) const;

 private:
  // The retained view and its coordinator, kept for the value's identity.
  struct Slot;

  std::shared_ptr<BoardModel> model_;
  PixelBoardViewOptions options_;
  platform::ui::decl::State<std::shared_ptr<Slot>> slot_;
};

}  // namespace dotwell
