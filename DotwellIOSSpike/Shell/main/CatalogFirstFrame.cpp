#include "CatalogFirstFrame.h"

#include <Catalog/CatalogModel.h>
#include <Shell/LaunchTrace.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <memory>
#include <string>

namespace dotwell {

namespace {

namespace ui = platform::ui;

struct CatalogFirstFrameScan {
  std::string tileIdentifier;
  bool tileShown = false;
  int pictures = 0;
  int picturesDrawn = 0;
};

// Hidden and transparent subtrees show nothing, and neither does what lies off the window.
void scanCatalogFirstFrame(const ui::View& view, const ui::Rect& window, CatalogFirstFrameScan& scan) {
  if (view.isHidden() || view.alpha() <= 0.01) return;
  if (const auto* host = dynamic_cast<const ui::decl::HostingView*>(&view); host && !scan.tileShown) {
    if (const auto* node = host->findNode(scan.tileIdentifier))
      scan.tileShown = host->windowFrame(*node).intersects(window);
  }
  if (const auto* picture = dynamic_cast<const ui::GPUContentView*>(&view);
      picture && picture->source() && view.convert(view.bounds(), nullptr).intersects(window)) {
    ++scan.pictures;
    if (picture->hasShownFrame()) ++scan.picturesDrawn;
  }
  for (const auto& subview : view.subviews()) scanCatalogFirstFrame(*subview, window, scan);
}

}  // namespace

bool catalogShownWithDrawnTiles() {
  platform::assertOnMainLoop();
  const auto model = CatalogModel::sharedPointer();
  const auto& posts = model->posts.get();
  if (posts.empty()) return false;
  CatalogFirstFrameScan scan{.tileIdentifier = "catalog.tile." + posts.front().post_id};
  for (const auto& window : ui::WindowStack::shared().windows())
    if (!window->isHidden()) scanCatalogFirstFrame(*window, window->bounds(), scan);
  return scan.tileShown && scan.pictures > 0 && scan.picturesDrawn == scan.pictures;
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
