// The board view value: the retained board view made once per identity, hosted in the tree.
#include <Game/PixelBoardView.h>

#include <Game/BoardMTKView.h>
#include <Game/BoardViewLog.h>
#include <Game/PixelBoardViewCoordinator.h>

#include <BoardModel/BoardModel.h>

#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>
#include <Platform/UI/Input/PinchGestureRecognizer.h>

namespace dotwell {

namespace decl = platform::ui::decl;

struct PixelBoardView::Slot {
  std::shared_ptr<BoardModel> model;
  std::shared_ptr<Coordinator> coordinator;
  std::shared_ptr<BoardMTKView> view;
};

PixelBoardView::PixelBoardView(std::shared_ptr<BoardModel> model, PixelBoardViewOptions options)
    : model_(std::move(model)), options_(std::move(options)), slot_(std::make_shared<Slot>()) {}

decl::AnyView PixelBoardView::body() const {
  Slot& slot = **slot_;
  if (!slot.view || slot.model != model_) {
    // Made once for the identity (a rebuild keeps them); a new board gets a new view.
    slot.model = model_;
    slot.coordinator = makeCoordinator();
    slot.view = makeUIView(*slot.coordinator);
  }
  slot.view->setCoveringFrames(options_.coveringFrames);
  return decl::Hosted(slot.view);
}

std::shared_ptr<PixelBoardView::Coordinator> PixelBoardView::makeCoordinator() {
  return std::make_shared<Coordinator>();
}

std::shared_ptr<BoardMTKView> PixelBoardView::makeUIView(Coordinator& coordinator) const {
  auto view = BoardMTKView::make();
  if (!model_) return view;
  auto renderer = BoardRenderer::make(model_, *view->gpuView(), options_.renderer);
  if (!renderer) {
    boardViewLog().error("renderer init failed");
    // No delegate, gestures or touch handler: the board shows its CPU picture and stays inert.
    view->setSource(BoardRenderer::makeFallbackSource(model_));
    // The picture keeps its proportions, so its cells stay square on any screen.
    view->setContentMode(platform::ui::GPUContentView::ContentMode::ScaleAspectFit);
    view->gpuView()->setPaused(true);
    return view;
  }
  view->gpuView()->setDelegate(renderer);
  view->onSizeChange = [weakRenderer = std::weak_ptr<BoardRenderer>(renderer)](platform::ui::Size points) {
    if (auto r = weakRenderer.lock()) r->setViewSize(points);
  };
  // Rows that come out from under a bar must be drawn; the frame shown now left them clear.
  view->onDrawnAreaChange = [weakRenderer = std::weak_ptr<BoardRenderer>(renderer)] {
    if (auto r = weakRenderer.lock()) r->requestRedraw();
  };
  coordinator.renderer = renderer;
  coordinator.view = view;
  coordinator.model = model_;
  // The particles fly above the board's GPU drawing, in the view's points.
  coordinator.installEmitters(view->layer());
  auto self = coordinator.shared_from_this();
  view->touchHandler = self;
  std::weak_ptr<Coordinator> weak = self;

  auto pan = std::make_shared<platform::ui::PanGestureRecognizer>();
  pan->addTarget([weak](platform::ui::GestureRecognizer& g) {
    if (auto c = weak.lock()) c->onPan(static_cast<platform::ui::PanGestureRecognizer&>(g));
  });
  pan->setMinimumNumberOfTouches(2);
  pan->setMaximumNumberOfTouches(2);
  auto pinch = std::make_shared<platform::ui::PinchGestureRecognizer>();
  pinch->addTarget([weak](platform::ui::GestureRecognizer& g) {
    if (auto c = weak.lock()) c->onPinch(static_cast<platform::ui::PinchGestureRecognizer&>(g));
  });
  for (const std::shared_ptr<platform::ui::GestureRecognizer>& g :
       {std::static_pointer_cast<platform::ui::GestureRecognizer>(pan),
        std::static_pointer_cast<platform::ui::GestureRecognizer>(pinch)}) {
    g->setDelegate(self);
    platform::ui::addGestureRecognizer(*view, g);
  }

  renderer->onTilesPainted = [weak](const std::vector<PaintedTileParticleEvent>& events) {
    if (auto c = weak.lock()) c->spawnPaintParticles(events);
  };
  renderer->onFirework = [weak](platform::ui::Point p) {
    if (auto c = weak.lock()) c->fireworkBurst(p);
  };
  std::weak_ptr<BoardModel> weakModel = model_;
  renderer->onBonusNotAvailable = [weakModel](BoardTool tool) {
    if (auto m = weakModel.lock()) m->refillRequest.set(tool);
  };
  renderer->onBonusBlocked = [weakModel](BoardTool tool) {
    if (auto m = weakModel.lock()) m->retryRequest.set(tool);
  };
  if (options_.onRendererReady) options_.onRendererReady(renderer);
  return view;
}

}  // namespace dotwell
