#include "CatalogFirstFrame.h"

#include "AppComposition.h"
#include "CatalogWiring.h"

#include <Catalog/CatalogModel.h>
#include <Shell/LaunchTrace.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dotwell {

namespace {

namespace ui = platform::ui;
namespace decl = platform::ui::decl;

// How many of the catalog's first posts are looked for on screen: more than a screen holds.
constexpr std::size_t kTilesLooked = 24;

// The tiles on screen, then the GPU pictures each tile's own subtree hosts. Only those count: a
// picture elsewhere (a carousel's artwork, an ad, or a screen kept mounted under the catalog, whose
// paused previews never draw) says nothing of the tiles, even where it lies under one of them.
struct TileScan {
  bool firstTileShown = false;
  int pictures = 0;
  int picturesDrawn = 0;
};

bool shows(const ui::View& view) { return !view.isHidden() && view.alpha() > 0.01; }

void countPictures(const ui::View& view, const ui::Rect& window, TileScan& scan) {
  if (!shows(view)) return;
  if (const auto* picture = dynamic_cast<const ui::GPUContentView*>(&view); picture && picture->source()) {
    if (view.convert(view.bounds(), nullptr).intersects(window)) {
      ++scan.pictures;
      if (picture->hasShownFrame()) ++scan.picturesDrawn;
    }
  }
  for (const auto& subview : view.subviews()) countPictures(*subview, window, scan);
}

void countTilePictures(decl::Node& node, const ui::Rect& window, TileScan& scan) {
  if (const auto* hosted = decl::detail::hostedRetainedView(node)) countPictures(*hosted, window, scan);
  for (const auto& child : node.children()) countTilePictures(*child, window, scan);
}

void scanTiles(const ui::View& view, const std::vector<std::string>& tiles, const ui::Rect& window, TileScan& scan) {
  if (!shows(view)) return;
  if (const auto* host = dynamic_cast<const ui::decl::HostingView*>(&view)) {
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      auto* node = host->findNode(tiles[i]);
      if (node == nullptr || !host->windowFrame(*node).intersects(window)) continue;
      if (i == 0) scan.firstTileShown = true;
      countTilePictures(*node, window, scan);
    }
  }
  for (const auto& subview : view.subviews()) scanTiles(*subview, tiles, window, scan);
}

// The work that waits for the catalog's first frame, with the time limit of each piece.
struct AfterFirstFrame {
  bool shown = false;
  struct Piece {
    std::function<void()> work;
    std::optional<platform::TimerId> limit;
  };
  std::vector<Piece> waiting;
};

AfterFirstFrame& afterFirstFrame() {
  static AfterFirstFrame state;
  return state;
}

// Runs the pieces waiting, in order, each without its time limit; a piece handed over meanwhile
// joins them.
void runWorkAfterFirstFrame() {
  auto& state = afterFirstFrame();
  while (!state.waiting.empty()) {
    auto piece = std::move(state.waiting.front());
    state.waiting.erase(state.waiting.begin());
    if (piece.limit) platform::Clock::shared().cancel(*piece.limit);
    if (piece.work) piece.work();
  }
}

}  // namespace

void afterCatalogFirstFrame(std::function<void()> work) {
  platform::assertOnMainLoop();
  auto& state = afterFirstFrame();
  if (state.shown) {
    platform::post(platform::mainExecutor(), std::move(work));
    return;
  }
  // A time limit of its own: it runs the pieces handed over before it too, so the order holds.
  const auto limit = platform::Clock::shared().schedule(
      std::chrono::duration_cast<platform::Nanoseconds>(kAfterFirstFrameLongestWait), platform::mainExecutor(),
      [] { runWorkAfterFirstFrame(); });
  state.waiting.push_back({std::move(work), limit});
}

void catalogFirstFrameShown() {
  platform::assertOnMainLoop();
  auto& state = afterFirstFrame();
  if (std::exchange(state.shown, true)) return;
  runWorkAfterFirstFrame();
}

void dropWorkAfterCatalogFirstFrame() {
  auto& state = afterFirstFrame();
  for (auto& piece : state.waiting)
    if (piece.limit) platform::Clock::shared().cancel(*piece.limit);
  state = AfterFirstFrame{};
}

bool tilesShownWithDrawnPictures(const std::vector<std::string>& tileIdentifiers) {
  platform::assertOnMainLoop();
  if (tileIdentifiers.empty()) return false;
  TileScan scan;
  for (const auto& window : ui::WindowStack::shared().windows())
    if (!window->isHidden()) scanTiles(*window, tileIdentifiers, window->bounds(), scan);
  return scan.firstTileShown && scan.pictures > 0 && scan.picturesDrawn == scan.pictures;
}

bool catalogShownWithDrawnTiles() {
  platform::assertOnMainLoop();
  // Frames come before the launch has made the catalog's model (the loader's, a recovery screen's);
  // looking must not make it.
  if (!catalogFeedStarted()) return false;
  const auto model = CatalogModel::sharedPointer();
  const auto& posts = model->posts.get();
  std::vector<std::string> tiles;
  for (std::size_t i = 0; i < posts.size() && i < kTilesLooked; ++i)
    tiles.push_back("catalog.tile." + posts[i].post_id);
  return tilesShownWithDrawnPictures(tiles);
}

std::function<void()> catalogFirstFrameWatcher() {
  auto seen = std::make_shared<bool>(false);
  return [seen] {
    if (*seen || !catalogShownWithDrawnTiles()) return;
    *seen = true;
    markLaunchStep(kLaunchStepCatalogFirstFrame);
    keepLaunchTextRecords();
    catalogFirstFrameShown();
  };
}

}  // namespace dotwell
