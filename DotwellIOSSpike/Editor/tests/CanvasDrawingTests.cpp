// What the editor canvas draws: the grid lines per grid size and cell size, the outline limit, and
// goldens of the resize frame (grown and shrunk on every side) and of the handles at scales 2 and 3.
#include "EditorTestSupport.h"

#include <Editor/Engine/PixelEditorSession.h>
#include <Editor/PixelEditorCanvasUIView.h>

#include <Platform/UI/Graphics/DisplayScale.h>

namespace dotwell::test {
namespace {

using GridLine = PixelEditorCanvasUIView::GridLine;

std::vector<std::int64_t> majorIndices(const std::vector<GridLine>& lines) {
  std::vector<std::int64_t> out;
  for (const auto& l : lines)
    if (l.major && (out.empty() || l.index > out.back())) out.push_back(l.index);
  return out;
}

TEST(CanvasGridLines, MajorLinesRepeatEveryEightCellsFromTheCentre) {
  struct Case {
    std::int64_t n;
    std::vector<std::int64_t> majors;
    std::vector<std::int64_t> centre;
  };
  const Case cases[] = {
      {7, {0, 3, 4, 7}, {3, 4}},
      {8, {0, 4, 8}, {4}},
      {40, {0, 4, 12, 20, 28, 36, 40}, {20}},
  };
  for (const auto& c : cases) {
    const auto lines = PixelEditorCanvasUIView::gridLines(c.n, 30);
    EXPECT_EQ(majorIndices(lines), c.majors) << c.n;
    std::vector<std::int64_t> last;
    for (auto it = lines.end() - static_cast<std::ptrdiff_t>(c.centre.size()); it != lines.end(); ++it)
      last.push_back(it->index);
    EXPECT_EQ(last, c.centre) << c.n << ": the centre lines are drawn again last";
  }
}

TEST(CanvasGridLines, MinorLinesFadeInFromFifteenToTwentyOneDevicePixels) {
  struct Case {
    double p;
    std::optional<double> minorAlpha;
  };
  for (const auto& c : {Case{15, std::nullopt}, Case{12, std::nullopt}, Case{18, 0.4}, Case{21, 0.8}, Case{40, 0.8}}) {
    for (const std::int64_t n : {7, 8, 40}) {
      std::optional<double> alpha;
      for (const auto& l : PixelEditorCanvasUIView::gridLines(n, c.p))
        if (!l.major) alpha = l.alpha;
      if (c.minorAlpha) {
        ASSERT_TRUE(alpha) << n << " at " << c.p;
        EXPECT_NEAR(*alpha, *c.minorAlpha, 1e-9) << n << " at " << c.p;
      } else {
        EXPECT_FALSE(alpha) << n << " at " << c.p;
      }
    }
  }
}

/// A 10 × 10 session on a 200-point canvas, drawn at a screen scale.
class CanvasGoldenTest : public ::testing::Test {
 protected:
  void show(double scale, const std::function<void(PixelEditorSession&)>& setUp) {
    driver.emplace(loop, platform::ui::TestDriver::customDevice({200, 200}, scale));
    session = std::make_shared<PixelEditorSession>(
        PixelRows(10, std::vector<std::int64_t>(10, 0)),
        std::vector<RGBA32>{{255, 255, 255, 255}, {30, 30, 30, 255}, {230, 60, 60, 255}});
    for (std::int64_t i = 0; i < 10; ++i)
      session->grid.pixels[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 3;
    session->grid.pixels[2][7] = -2;
    canvas = PixelEditorCanvasUIView::make(session);
    driver->install(canvas);
    driver->settle();
    setUp(*session);
    canvas->rerender();
    driver->settle();
  }
  platform::test::TestLoop loop;
  std::optional<platform::ui::TestDriver> driver;
  std::shared_ptr<PixelEditorSession> session;
  std::shared_ptr<PixelEditorCanvasUIView> canvas;
};

TEST_F(CanvasGoldenTest, ResizeFrameGrownAndShrunkOnEverySide) {
  show(2, [](PixelEditorSession& s) {
    s.beginResize();
    s.preview = std::make_unique<ResizePreview>(10, -2, -2, 12, 12);
  });
  canvas->fitResizeFrame();
  driver->settle();
  EXPECT_TRUE(matchesEditorGolden(driver->render(), "canvas_resize_grown"));
  show(2, [](PixelEditorSession& s) {
    s.beginResize();
    s.preview = std::make_unique<ResizePreview>(10, 2, 2, 8, 8);
  });
  EXPECT_TRUE(matchesEditorGolden(driver->render(), "canvas_resize_shrunk"));
}

TEST_F(CanvasGoldenTest, HandlesKeepThePhonesSizeInAWindowOfOnePixelAPoint) {
  // A desktop window shows the phone's screen (scale 3) at one pixel a point. The handle of a
  // selection keeps the phone's 44 device pixels, about 15 points, instead of 44 points that
  // would cover two cells each way of this 20-point grid.
  show(3, [](PixelEditorSession& s) {
    s.selectTool(PixelEditorToolType::select);
    s.addToSelection({{4, 4}, {4, 5}, {5, 4}, {5, 5}});
  });
  ASSERT_TRUE(platform::ui::DisplayScale::setHostScale(1));
  canvas->rerender();
  driver->settle();
  const auto shot = driver->render();
  platform::ui::DisplayScale::setHostScale(std::nullopt);
  const double scale = static_cast<double>(shot.width()) / 200;
  // The handle sits on the selection's centre cell (5, 5): its white disc across that cell's row.
  const int y = static_cast<int>(110 * scale);
  int white = 0;
  for (int x = 0; x < shot.width(); ++x) {
    const auto p = shot.pixel(x, y);
    if (p.r == 255 && p.g == 255 && p.b == 255) ++white;
  }
  // The disc inside its 2-point ring: 0.84 of 44 / 3 points less the ring's width.
  EXPECT_NEAR(white / scale, 44.0 / 3 * 0.84 - 2, 3) << "white across the handle, in points";
  EXPECT_EQ(session->handleGrabCellRadius, 1) << "60 device pixels are one 20-point cell at scale 3";
}

TEST_F(CanvasGoldenTest, HandlesKeepTheirDevicePixelSizeAtScalesTwoAndThree) {
  for (const double scale : {2.0, 3.0}) {
    show(scale, [](PixelEditorSession& s) {
      s.selectTool(PixelEditorToolType::line);
      s.setPreview(std::make_unique<LinePreview>(1, 1, 8, 6));
    });
    EXPECT_TRUE(
        matchesEditorGolden(driver->render(), "canvas_handles_scale" + std::to_string(static_cast<int>(scale))));
  }
}

TEST(CanvasCheckerboard, ShowsThroughClearAndHalfClearCellsOnly) {
  // One square of the checkerboard a cell, dark where row + column is odd; a half-clear cell
  // shows its colour over the square beneath it and an opaque one hides it.
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({200, 200}, 2));
  PixelRows pixels(4, std::vector<std::int64_t>(4, 0));
  pixels[1][1] = 1;
  pixels[1][2] = 1;
  pixels[2][2] = 2;
  auto session = std::make_shared<PixelEditorSession>(std::move(pixels),
                                                      std::vector<RGBA32>{{20, 20, 20, 128}, {230, 40, 40, 255}});
  auto canvas = PixelEditorCanvasUIView::make(session);
  canvas->setGridVisible(false);
  driver.install(canvas);
  driver.settle();
  const auto shot = driver.render();
  const auto over = [](int colour, int under) { return (colour * 128 + under * (255 - 128) + 127) / 255; };
  struct Case {
    int row, col;
    int r, g, b;
  };
  const Case cases[] = {
      {0, 0, 235, 237, 242},
      {0, 1, 214, 218, 226},
      {3, 2, 214, 218, 226},
      {1, 1, over(20, 235), over(20, 237), over(20, 242)},
      {1, 2, over(20, 214), over(20, 218), over(20, 226)},
      {2, 2, 230, 40, 40},
  };
  for (const Case& c : cases) {
    // The middle of the cell, in device pixels: 50 points a cell at scale 2.
    const auto px = shot.pixel(c.col * 100 + 50, c.row * 100 + 50);
    EXPECT_NEAR(px.r, c.r, 2) << c.row << ", " << c.col;
    EXPECT_NEAR(px.g, c.g, 2) << c.row << ", " << c.col;
    EXPECT_NEAR(px.b, c.b, 2) << c.row << ", " << c.col;
    EXPECT_EQ(px.a, 255) << c.row << ", " << c.col;
  }
}

}  // namespace
}  // namespace dotwell::test
