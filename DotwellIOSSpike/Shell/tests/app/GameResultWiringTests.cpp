// The app's composition of the game screen's result services: the cells and
// sheets are the catalog's and the previews' own views, the detail sheet's play
// hands the post on, and the members that reach the shell, the gift store and
// the bookmarks change what those owners hold.
#include <Catalog/DrawingCell.h>
#include <Game/GameServices.h>
#include <Platform/GPU/Device.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/DrawingPreviewView.h>
#include <Previews/PreviewGPU.h>
#include <Progress/BookmarkStore.h>
#include <Progress/GiftsStore.h>
#include <Results/GiftPanelView.h>
#include <Shell/AppRouter.h>
#include <Shell/main/GameWiring.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <typeindex>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;

// A picture of two by two cells whose matrix holds just the numbers 1 and 2, the same numbers that
// key its two colours as text. Only the id varies between calls, so a test can recognise its post
// by `post_id` alone.
CatalogPost tinyPost(std::string id) {
  CatalogPost post;
  post.post_id = std::move(id);
  post.data.title = "Umbrella";
  post.data.colors = std::map<std::string, std::string>{{"1", "#FF0000"}, {"2", "#0000FF"}};
  post.data.matrix = std::vector<std::vector<std::int64_t>>{{1, 2}, {2, 1}};
  return post;
}

class GameResultWiringTest : public ::testing::Test {
 protected:
  // The container is set up on the temporary folder before the services are composed, so whatever
  // composing reads from storage comes from this test's own folder.
  GameResultWiringTest() {
    platform::Container::setUp(root);
    services = composeGame();
  }
  // Takes things down from the outside in: the fixture's hold on the view, the driver, then
  // pending GPU work and the loop's queue, all while the services still exist. The shared stores
  // and the router are reset so that the next test starts without this one's values, and the last
  // run of the loop drains what those releases queued.
  ~GameResultWiringTest() override {
    host.reset();
    driver.reset();
    PreviewGPU::shared().device().waitUntilIdle();
    loop.runUntilIdle();
    services = {};
    GiftsStore::resetShared();
    BookmarkStore::resetShared();
    AppRouter::resetShared();
    loop.runUntilIdle();
  }
  GameResultServices& result() { return *services.result; }

  // Declared first and so destroyed last: the driver is built on this loop.
  platform::test::TestLoop loop;
  // Removed at the end after the defaults' pending writes, which a plain remove could race.
  platform::test::TempDir tempDir;
  // Initialised from `tempDir`, so it has to stay declared after it.
  std::filesystem::path root = tempDir.path();
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<decl::HostingView> host;
  GameServices services;
};

TEST_F(GameResultWiringTest, CellsAndSheetsAreTheCatalogsAndThePreviewsViews) {
  const auto post = tinyPost("d1");
  // `make` puts off building the view until the loop below runs its row. The views are built but
  // not hosted, so this test needs no driver.
  struct Case {
    const char* member;
    std::function<decl::AnyView()> make;
    std::type_index type;
  };
  const Case cases[] = {
      {"drawingCell", [&] { return result().drawingCell(post); }, typeid(DrawingCell)},
      {"animatedDrawingPreview", [&] { return result().animatedDrawingPreview(post, 0); },
       typeid(AnimatedDrawingPreview)},
      {"drawingPreviewView", [&] { return result().drawingPreviewView(post, nullptr, nullptr); },
       typeid(DrawingPreviewView)},
      {"giftCollectView",
       [&] {
         return result().giftCollectView(
             {.post = post, .title = "won", .subtitle = "", .playLabel = "play", .dismissLabel = "later"});
       },
       typeid(GiftCollectView)},
  };
  // The comparison is of exact types, so a view wrapped in another type would fail; the member's
  // name tells which row did.
  for (const auto& c : cases) EXPECT_EQ(c.make().type(), c.type) << c.member;
}

TEST_F(GameResultWiringTest, TheDetailSheetsPlayHandsThePostOnAndCloses) {
  // Ids are kept instead of a count, so a wrong post fails as well as a second play.
  std::vector<std::string> played;
  int closed = 0;
  driver = std::make_unique<platform::ui::TestDriver>(loop, platform::DeviceProfile::phone());
  host = std::make_shared<decl::HostingView>(result().drawingPreviewView(
      tinyPost("d1"), [&](const CatalogPost& p) { played.push_back(p.post_id); }, [&] { ++closed; }));
  driver->install(host);
  driver->advance(0.5);
  auto* play = host->findNode("preview.play");
  // An assertion that ends the test, because the tap below dereferences the node.
  ASSERT_NE(play, nullptr) << "the sheet shows its play button";
  driver->tap(host->windowFrame(*play).center());
  driver->advance(0.5);
  EXPECT_EQ(played, std::vector<std::string>{"d1"});
  EXPECT_EQ(closed, 1);
}

TEST_F(GameResultWiringTest, MembersReachTheirOwners) {
  const auto gift = tinyPost("gift-1");
  // The rows work in both directions: the first two call the service and read the owner, the next
  // two set the owner and read through the service. The last acts on nothing and checks the answer
  // as composed.
  struct Case {
    const char* member;
    std::function<void()> act;
    std::function<bool()> reached;
  };
  const Case cases[] = {
      {"setDailyTutorialVisible", [&] { result().setDailyTutorialVisible(true); },
       [] { return AppRouter::shared().dailyTutorialVisible.get(); }},
      {"requestPlay", [&] { result().requestPlay(gift); },
       [] {
         // The request is tested for presence before its id is read, so an unset one fails the row
         // instead of being dereferenced.
         return GiftsStore::shared().playRequest.get() && GiftsStore::shared().playRequest.get()->post_id == "gift-1";
       }},
      {"giftPost", [&] { GiftsStore::shared().giftPost.set(gift); },
       [&] { return result().giftPost() && result().giftPost()->post_id == "gift-1"; }},
      {"bookmarks", [&] { BookmarkStore::shared().bookmarks.set({gift}); },
       [&] { return result().bookmarks().size() == 1 && result().bookmarks()[0].post_id == "gift-1"; }},
      {"profileComplete without a community bridge", [] {}, [&] { return !result().profileComplete(); }},
  };
  // The rows share one fixture, so what a row sets is still there for those after it.
  for (const auto& c : cases) {
    c.act();
    // Runs what the act queued before the result is looked at, so an owner reached through the
    // loop counts too.
    loop.runUntilIdle();
    EXPECT_TRUE(c.reached()) << c.member;
  }
}

}  // namespace
}  // namespace dotwell::test
