#include "CatalogFirstFrame.h"

#include "AppComposition.h"

#include <Catalog/CatalogModel.h>
#include <Shell/LaunchTrace.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <memory>
#include <string>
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

}  // namespace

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
  };
}

}  // namespace dotwell
