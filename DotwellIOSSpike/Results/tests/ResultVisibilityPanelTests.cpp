// The result screen's post-visibility panel inside the game screen: the result's visibility
// action opens the real panel once (over the result), a row tap changes the post's status
// through the community library and moves the check mark, a tap on the backdrop closes it.
#include <Results/tests/ResultsTestSupport.h>

#include <Results/ResultsWiring.h>
#include <Game/standins/GameStandIns.h>

#include <Game/GameView.h>

#include <Platform/GPU/Device.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Hosts/TestDriver.h>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;

int countNodes(const decl::Node& node, std::string_view id) {
  int n = node.accessibilityIdentifier == id ? 1 : 0;
  for (const auto& child : node.children()) n += countNodes(*child, id);
  return n;
}

class ResultVisibilityPanelTest : public GameTest {
 protected:
  ResultVisibilityPanelTest() {
    installResultScreen("http://127.0.0.1:9");
    auto services = GameServices::shared();
    services.panels = makeResultPanels(standInPanelFactory("settings"), standInPanelFactory("music"));
    GameServices::setShared(std::move(services));
  }
  static GamePanelFactory standInPanelFactory(std::string title) {
    return [title](std::function<void()> onClose) { return standInPanel(title, std::move(onClose)); };
  }
  ~ResultVisibilityPanelTest() override {
    shutDownResultScreen();
    platform::gpu::Device::shared().waitUntilIdle();
    loop.runUntilIdle();
  }
};

TEST_F(ResultVisibilityPanelTest, OpensChangesTheStatusAndCloses) {
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  auto game = GameContent::make({.drawing = gameDrawing()}, nullptr, {.saves = saves, .defaults = defaults.get()});
  auto host = std::make_shared<decl::HostingView>(decl::AnyView(GameContentView(game)));
  driver.install(host);
  driver.advance(0.5);
  // Finished: the result comes over the board's first time-lapse and raises its coins at its end.
  auto board = game->model();
  for (std::int64_t n = 1; n <= board->paletteCount(); ++n) paintColour(*board, n);
  driver.advance(1);
  ASSERT_TRUE(game->showResult.get());
  game->myPostId.set("post-7");  // as the automatic post of a generated drawing sets it
  driver.advance(6);
  ASSERT_TRUE(game->postPublished.get());
  EXPECT_EQ(host->findNode("visibility.panel"), nullptr);
  auto tapNode = [&](std::string_view id) {
    auto* node = host->findNode(id);
    ASSERT_NE(node, nullptr) << id << "\n" << driver.dumpTree();
    driver.tap(host->windowFrame(*node).center());
    driver.advance(0.5);
  };

  // The coins come first and hold every touch until claimed.
  tapNode("coins.continue");
  driver.advance(1);
  tapNode("result.visibility");
  EXPECT_TRUE(game->showVisibility.get());
  ASSERT_EQ(countNodes(*host->rootNode(), "visibility.panel"), 1)
      << "one panel, not one from the result and one from the panel layer\n"
      << driver.dumpTree();
  EXPECT_NE(host->findNode("visibility.everyone.selected"), nullptr) << "the post starts public";

  tapNode("visibility.onlyMe");
  EXPECT_EQ(result->statusUpdates, (std::vector<std::pair<std::string, bool>>{{"post-7", false}}));
  EXPECT_FALSE(game->postPublished.get());
  EXPECT_NE(host->findNode("visibility.onlyMe.selected"), nullptr) << "the mark follows the choice";
  EXPECT_TRUE(game->showVisibility.get()) << "a choice leaves the panel open";
  tapNode("visibility.onlyMe.selected");
  EXPECT_EQ(result->statusUpdates.size(), 1u) << "choosing the same again sends nothing";

  // The backdrop above the card closes it.
  driver.tap({20, 60});
  driver.advance(0.5);
  EXPECT_FALSE(game->showVisibility.get());
  EXPECT_EQ(host->findNode("visibility.panel"), nullptr);
}

}  // namespace
}  // namespace dotwell::test
