// A board composed into a headless window of the UI layer and coloured through the host's input
// path: touches go in through the test driver, the renderer paints, and the composed screen's
// pixels come out changed at the touched cells.
#include "BoardRendererFixture.h"

#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Input/Touch.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/UI/Views/Window.h>

namespace dotwell::test {
namespace {

using platform::ui::Bitmap;
using platform::ui::Point;

// The game screen's board view reduced to what the test needs: one finger strokes the board.
class StrokingBoardView final : public platform::ui::GPUContentView, public platform::ui::Responder {
 public:
  std::shared_ptr<BoardRenderer> renderer;
  void touchesBegan(const platform::ui::TouchSet& touches, const platform::ui::Event&) override {
    for (const auto& t : touches) renderer->beginTouch(t->locationIn(this), bounds().size);
  }
  void touchesMoved(const platform::ui::TouchSet& touches, const platform::ui::Event&) override {
    for (const auto& t : touches) renderer->continueStroke(t->locationIn(this), bounds().size);
  }
};

TEST_F(BoardRendererTest, TouchesThroughTheHostPaintThePictureOnScreen) {
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({200, 400}, 1));
  // An 8 × 4 board of two colours: the left half colour 1, the right half colour 2.
  const std::vector<std::int64_t> line{1, 1, 1, 1, 2, 2, 2, 2};
  makeRenderer(drawing({line, line, line, line}, {"#E01010", "#1010E0"}), {200, 400});
  renderer->setAutoSelectPending(false);
  model->setTileTextureIndex(6);
  const std::int64_t left = model->value(0, 0);
  model->selectedIndex.set(left);

  auto board = platform::ui::View::make<StrokingBoardView>();
  board->renderer = renderer;
  board->setSource(view);
  view->setContentView(board);
  board->setFrame({0, 0, 200, 400});
  auto root = platform::ui::View::make<platform::ui::View>();
  root->setBackgroundColor(platform::ui::Color::whiteColor());
  root->addSubview(board);
  driver.install(root);
  frame();
  loop.runUntilIdle();

  const Point leftTop = cellCentre(0, 0);
  const Point rightTop = cellCentre(7, 0);
  const auto before = driver.pixel(leftTop.x, leftTop.y);
  EXPECT_EQ(before.r, before.g) << "unpainted: grey";

  // A stroke down the left column paints colour 1 where it passes; a tap on colour 2 does not.
  driver.drag(cellCentre(0, 0), cellCentre(0, 3), 0.2, 6);
  driver.tap(rightTop);
  frame();
  loop.runUntilIdle();
  EXPECT_TRUE(model->isPainted(0, 0));
  EXPECT_TRUE(model->isPainted(0, 3));
  EXPECT_FALSE(model->isPainted(7, 0));
  EXPECT_FALSE(model->isPainted(3, 0)) << "colour 1 is not finished, so it stays selected";
  for (std::int64_t row = 0; row < 4; ++row) {
    const auto c = cellCentre(0, row);
    const auto p = driver.pixel(c.x, c.y);
    EXPECT_GT(p.r, 170) << "row " << row;
    EXPECT_LT(p.b, 60) << "row " << row;
  }
  const auto right = driver.pixel(rightTop.x, rightTop.y);
  EXPECT_EQ(right.r, right.b) << "still grey";
}

}  // namespace
}  // namespace dotwell::test
