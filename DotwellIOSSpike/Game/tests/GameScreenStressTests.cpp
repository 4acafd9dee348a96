// The game screen under a storm of input on the virtual clock, as a person at a desktop would give
// it: random taps (the HUD's buttons among them), drags and two-finger pans over the board, wheel
// turns over the board and the palette, the panels and sheets opened and closed, time passing,
// and the back arrow's interstitial, which takes time. After every step the screen, changed or not, must be drawn within one frame by
// the paced host, and the HUD must still answer at the end: a lost frame request or a tree that
// stops rebuilding would leave a dead screen behind.
#include <Game/tests/GameTestFixture.h>

#include <Game/BoardMTKView.h>
#include <Game/GameView.h>

#include <Platform/GPU/Device.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/DesktopInput.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/WindowStack.h>

#include <array>
#include <random>
#include <string>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;
using platform::ui::Point;

// A 16 × 16 drawing of four colours in bands, so drags cross colours and the palette has a few.
DrawingRaw stressDrawing() {
  std::vector<std::vector<std::int64_t>> rows(16, std::vector<std::int64_t>(16, 1));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 16; ++c) rows[r][c] = static_cast<std::int64_t>(1 + (r / 4 + c / 8) % 4);
  return drawing(rows, {"#E63946", "#1D3557", "#F1FAEE", "#A8DADC"}, "stress-ai");
}

class GameScreenStressTest : public GameTest {
 protected:
  GameScreenStressTest() { BoardSaveStore::setShared(saves); }
  ~GameScreenStressTest() override {
    platform::gpu::Device::shared().waitUntilIdle();
    loop.runUntilIdle();
    BoardSaveStore::setShared(nullptr);
  }
};

TEST_F(GameScreenStressTest, EveryChangeIsDrawnWithinAFrameThroughRandomInput) {
  ads->showSeconds = 0.6;
  platform::ui::TestDriver driver(loop);
  auto game = GameContent::make({.drawing = stressDrawing(),
                                 .source = Analytics::DrawingStartedSource::aiGeneration,
                                 .aiPrompt = std::string("a fox in the snow")},
                                nullptr);
  auto host = std::make_shared<decl::HostingView>(decl::AnyView(GameContentView(game)));
  driver.install(host);
  auto& paced = driver.host();
  paced.start();
  driver.advance(0.5);

  const auto screen = driver.device();
  const double width = screen.screenWidth, height = screen.screenHeight;
  std::mt19937 random(20261229);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  const auto anywhere = [&] { return Point{uniform(5, width - 5), uniform(5, height - 5)}; };
  const auto overBoard = [&] { return Point{uniform(20, width - 20), uniform(height * 0.25, height * 0.65)}; };
  const auto centreOf = [&](const char* id) -> std::optional<Point> {
    const auto* node = host->findNode(id);
    if (!node) return std::nullopt;
    const auto f = host->windowFrame(*node);
    return Point{f.x() + f.width() / 2, f.y() + f.height() / 2};
  };
  constexpr std::array kButtons = {"topbar.settings", "topbar.music", "tool.textureMenu", "tool.zoom",
                                   "tool.textureWand", "panel.close",  "sheet.scrim",      "texturePanel.close",
                                   "swatch.1",         "swatch.2",     "swatch.3",         "hud.skip"};

  for (int step = 0; step < 60; ++step) {
    std::string what;
    switch (std::uniform_int_distribution<int>(0, 7)(random)) {
      case 0: {
        const auto p = anywhere();
        what = "tap";
        driver.tap(p);
        break;
      }
      case 1:
      case 2: {
        const auto from = overBoard(), to = overBoard();
        what = "drag";
        driver.drag(from, to, uniform(0.05, 0.4), 8);
        break;
      }
      case 3: {
        const auto p = std::uniform_int_distribution<int>(0, 1)(random) ? overBoard() : centreOf("palette");
        what = "wheel";
        if (p) {
          driver.desktop().wheel(*p, std::uniform_int_distribution<int>(0, 1)(random) ? 1 : -1);
          driver.advance(0.05);
          driver.desktop().wheel(*p, 1);
        }
        break;
      }
      case 4: {
        const auto from = overBoard();
        what = "right-drag";
        driver.desktop().buttonDown(platform::ui::DesktopInput::Button::Right, from);
        for (int i = 1; i <= 6; ++i) {
          driver.advance(0.02);
          driver.desktop().pointerMoved(from + Point{i * uniform(-12, 12), i * uniform(-12, 12)});
        }
        driver.desktop().buttonUp(platform::ui::DesktopInput::Button::Right, from + Point{30, 10});
        break;
      }
      case 5:
      case 6: {
        const char* id = kButtons[std::uniform_int_distribution<std::size_t>(0, kButtons.size() - 1)(random)];
        what = std::string("button ") + id;
        if (const auto p = centreOf(id)) driver.tap(*p);
        break;
      }
      case 7:
        // Time passes: the gift and save ticks, the tutorial's and the panels' timers.
        what = "wait";
        driver.advance(uniform(0.5, 2));
        break;
    }
    driver.advance(uniform(0.0, 0.3));
    // Whatever the step left to show reaches the screen at the next frame.
    const bool pending = platform::ui::WindowStack::shared().needsDisplay();
    const auto frames = paced.pacedFrameCount();
    driver.advance(1.0 / 60);
    if (pending) {
      ASSERT_GT(paced.pacedFrameCount(), frames) << "step " << step << " (" << what << ") was not drawn";
    }
  }

  // Everything closed, the HUD shows again and still takes a tap: the palette picks colour 2.
  driver.advance(3.0);
  game->showSettings.set(false);
  game->showMusic.set(false);
  game->showStyles.set(false);
  driver.advance(1.0);
  const auto swatch = centreOf("swatch.2");
  ASSERT_TRUE(swatch) << driver.dumpTree();
  driver.tap(*swatch);
  driver.advance(0.3);
  const auto board = BoardModel::current();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->selectedIndex.get(), 2);

  // The back arrow's interstitial, with frames drawn while it shows.
  const auto back = centreOf("topbar.back");
  ASSERT_TRUE(back);
  const auto before = ads->interstitials.size();
  driver.tap(*back);
  const auto frames = paced.pacedFrameCount();
  driver.advance(0.3);
  ASSERT_EQ(ads->interstitials.size(), before + 1);
  EXPECT_EQ(ads->interstitials.back(), Analytics::InterstitialOrigin::ingameBack);
  EXPECT_GT(paced.pacedFrameCount(), frames);
  driver.advance(1.0);  // the interstitial ends and the screen is left
}

}  // namespace
}  // namespace dotwell::test
