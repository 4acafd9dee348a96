// The trailing buttons of the tool row (texture menu, texture wand, zoom, quick clear) and the
// texture tutorial's transitions that they and the texture panel drive.
//
// Quick clear is offered only through the admin switch and has no confirmation; the board it
// clears is saved as unpainted, except that a drawing already saved complete keeps its complete
// save (the board never overwrites one).
#include <Game/GameContent.h>

#include <Game/GameServices.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/UI/Declarative/Animation.h>

namespace dotwell {

namespace decl = platform::ui::decl;

void GameContent::tapTextureMenu() {
  const auto stage = textureTutorialStage.get();
  if (stage == TextureTutorialStage::menuButton) {
    textureTutorialStage.set(TextureTutorialStage::panelSelection);
  } else if (stage == TextureTutorialStage::idle) {
    const auto discovered = services().progress->discoveredFeatures();
    if (discovered.count("PixelTextureMenu") != 0 && discovered.count("PixelTextureMenuSelect") == 0)
      textureTutorialStage.set(TextureTutorialStage::panelSelectionStandalone);
  }
  decl::withAnimation(decl::Animation::easeOut(0.25), [this] { showStyles.set(true); });
}

void GameContent::tapTextureWand() {
  const auto stage = textureTutorialStage.get();
  auto& board = *model();
  const auto& all = TileTextureDef::all();
  std::optional<std::size_t> buildingBlock;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].id == "building_block") {
      buildingBlock = i;
      break;
    }
  }
  if (stage == TextureTutorialStage::wandButton && buildingBlock) {
    board.setTileTextureIndex(static_cast<std::int64_t>(*buildingBlock));
  } else {
    board.cycleTileTexture();
  }
  const auto index = TileTextureDef::clampIndex(board.tileTextureIndex.get());
  services().boosters->pixelTextureChanged(std::string(all[static_cast<std::size_t>(index)].id), "magic_wand");
  if (stage == TextureTutorialStage::wandButton) textureTutorialStage.set(TextureTutorialStage::idle);
}

void GameContent::tapZoom() {
  isZoomed.set(!isZoomed.get());
  auto& token = model()->zoomToken;
  token.set(token.get() + 1);
}

void GameContent::tapQuickClear() {
  if (!services().admin->uaQuickClearButton()) return;
  model()->clearProgress();
}

void GameContent::startTextureWandStep() {
  services().progress->insertDiscoveredFeature("PixelTextureWand");
  services().progress->saveBonuses();
  textureTutorialStage.set(TextureTutorialStage::wandPreparing);
  auto& token = model()->centerFocusToken;
  token.set(token.get() + 1);
  afterDelay(0.5, [](GameContent& content) {
    if (content.textureTutorialStage.get() == TextureTutorialStage::wandPreparing && !content.showResult.get())
      content.textureTutorialStage.set(TextureTutorialStage::wandButton);
  });
}

}  // namespace dotwell
