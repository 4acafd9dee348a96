#include "CatalogFirstFrame.h"

#include <Catalog/CatalogModel.h>
#include <Shell/LaunchTrace.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dotwell {

namespace {

namespace ui = platform::ui;

// How many of the catalog's first posts are looked for on screen: more than a screen holds.
constexpr std::size_t kTilesLooked = 24;

// The catalog's tiles on screen (their frames in the window), then the GPU pictures inside them.
// Only the tiles' own pictures count: a picture elsewhere (a carousel's artwork, an ad) that never
// arrives does not hold the catalog back.
struct CatalogFirstFrameScan {
  std::vector<std::string> tileIdentifiers;
  std::vector<ui::Rect> tiles;
  bool firstTileShown = false;
  int pictures = 0;
  int picturesDrawn = 0;
};

// Hidden and transparent subtrees show nothing, and neither does what lies off the window.
void findCatalogTiles(const ui::View& view, const ui::Rect& window, CatalogFirstFrameScan& scan) {
  if (view.isHidden() || view.alpha() <= 0.01) return;
  if (const auto* host = dynamic_cast<const ui::decl::HostingView*>(&view)) {
    for (std::size_t i = 0; i < scan.tileIdentifiers.size(); ++i) {
      const auto* node = host->findNode(scan.tileIdentifiers[i]);
      if (node == nullptr) continue;
      const auto frame = host->windowFrame(*node);
      if (!frame.intersects(window)) continue;
      scan.tiles.push_back(frame);
      if (i == 0) scan.firstTileShown = true;
    }
  }
  for (const auto& subview : view.subviews()) findCatalogTiles(*subview, window, scan);
}

void countTilePictures(const ui::View& view, const ui::Rect& window, CatalogFirstFrameScan& scan) {
  if (view.isHidden() || view.alpha() <= 0.01) return;
  if (const auto* picture = dynamic_cast<const ui::GPUContentView*>(&view); picture && picture->source()) {
    const auto frame = view.convert(view.bounds(), nullptr);
    const auto centre = frame.center();
    const bool inTile = std::any_of(scan.tiles.begin(), scan.tiles.end(),
                                    [&](const ui::Rect& tile) { return tile.contains(centre); });
    if (inTile && frame.intersects(window)) {
      ++scan.pictures;
      if (picture->hasShownFrame()) ++scan.picturesDrawn;
    }
  }
  for (const auto& subview : view.subviews()) countTilePictures(*subview, window, scan);
}

}  // namespace

bool catalogShownWithDrawnTiles() {
  platform::assertOnMainLoop();
  const auto model = CatalogModel::sharedPointer();
  const auto& posts = model->posts.get();
  if (posts.empty()) return false;
  CatalogFirstFrameScan scan;
  for (std::size_t i = 0; i < posts.size() && i < kTilesLooked; ++i)
    scan.tileIdentifiers.push_back("catalog.tile." + posts[i].post_id);
  const auto windows = ui::WindowStack::shared().windows();
  for (const auto& window : windows)
    if (!window->isHidden()) findCatalogTiles(*window, window->bounds(), scan);
  if (!scan.firstTileShown) return false;
  for (const auto& window : windows)
    if (!window->isHidden()) countTilePictures(*window, window->bounds(), scan);
  return scan.pictures > 0 && scan.picturesDrawn == scan.pictures;
}

std::function<void()> catalogFirstFrameWatcher() {
  auto seen = std::make_shared<bool>(false);
  return [seen] {
    if (*seen || !catalogShownWithDrawnTiles()) return;
    *seen = true;
    markLaunchStep(kLaunchStepCatalogFirstFrame);
  };
}

}  // namespace dotwell
