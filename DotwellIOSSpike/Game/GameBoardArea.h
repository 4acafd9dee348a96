#pragma once
// `GameBoardSurface` and `GameBoardArea`: the board layer of the game screen until the board view
// with its gestures and touch feedback lands. A retained GPU content view draws the board through
// its renderer (or, when the renderer cannot be made, the renderer's CPU picture with touches
// inert). One finger paints when it lands on a cell the current tool would paint, else pans the
// board; a second finger ends the stroke and pinches. The end of every touch sequence advances
// the board's `inputCompleteToken`, which the screen's observers watch.
//
// Lives on the main loop.
#include <BoardModel/BoardModel.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Input/Touch.h>
#include <Platform/UI/Views/GPUContentView.h>

#include <memory>
#include <optional>

namespace platform::gpu {
class GPUView;
}

namespace dotwell {

class BoardRenderer;
class GameContent;

class GameBoardSurface : public platform::ui::GPUContentView, public platform::ui::Responder {
 public:
  /// Makes the renderer for `model` (logs "renderer init failed" and shows the CPU picture when
  /// it cannot be made).
  explicit GameBoardSurface(std::shared_ptr<BoardModel> model, std::weak_ptr<GameContent> content = {});
  ~GameBoardSurface() override;

  const std::shared_ptr<BoardRenderer>& renderer() const { return renderer_; }
  /// A view-sized frame now (benchmarks and tests).
  void renderNow();

  void layoutSubviews() override;
  void touchesBegan(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;
  void touchesMoved(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;
  void touchesEnded(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;
  void touchesCancelled(const platform::ui::TouchSet& touches, const platform::ui::Event& event) override;

 private:
  enum class Mode { Idle, Painting, Panning, Pinching, Inert };
  void endSequence();
  platform::ui::Size viewSize() const;

  std::shared_ptr<BoardModel> model_;
  std::shared_ptr<platform::gpu::GPUView> gpuView_;
  std::shared_ptr<BoardRenderer> renderer_;
  Mode mode_ = Mode::Idle;
  int fingers_ = 0;
  platform::ui::Point last_;
  double pinchDistance_ = 0;
  bool moved_ = false;
};

/// The board layer for a screen's content: one surface per content, kept while it lives.
platform::ui::decl::AnyView GameBoardArea(const std::shared_ptr<GameContent>& content);

}  // namespace dotwell
