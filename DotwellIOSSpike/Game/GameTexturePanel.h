#pragma once
// The texture panel and the game screen's bottom sheet that shows it (and the music chooser):
// `IngameBottomSheetOverlay` slides its content in from the bottom (centred on a tablet) over a
// dimmed screen and calls `onDismiss` once it has slid out; `TexturePanel` lists the tile textures,
// marks the one in use and applies one with a tap (`select`), and during the texture tutorial's
// panel step scrolls to the "gems_diamond" row and spotlights its button. Main loop.
#include <BoardModel/BoardModel.h>
#include <Overlay/LayoutScale.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace dotwell {

/// The panel scale p: height ÷ 995 in the tablet layout (height ÷ width < 1.7), width ÷ 375 otherwise.
double texturePanelScale(platform::ui::Size screen);
bool texturePanelIsTablet(platform::ui::Size screen);
/// The sheet's frame size in `reader` on `screen`: (min(reader − 32p, 374p), 548p) on a tablet,
/// (min(screen, reader) wide, 548p) otherwise.
platform::ui::Size bottomSheetSize(platform::ui::Size screen, platform::ui::Size reader);
/// The row of "gems_diamond", 0 when the list has none.
std::int64_t gemsDiamondTextureIndex();
/// Whether a new frame of the tutorial's button replaces the stored one: never an empty one, and
/// never once the spotlight is ready and a frame is stored.
bool acceptsTutorialButtonFrame(const std::optional<platform::ui::Rect>& stored, bool spotlightReady,
                                const platform::ui::Rect& next);

struct IngameBottomSheetOverlay : platform::ui::decl::View<IngameBottomSheetOverlay> {
  bool allowsScrimDismiss = true;
  std::function<void()> onDismiss;
  std::function<platform::ui::decl::AnyView(std::function<void()> close)> content;
  platform::ui::decl::State<bool> visible{false};
  platform::ui::decl::State<bool> closing{false};

  IngameBottomSheetOverlay(bool scrimDismiss, std::function<void()> dismiss,
                           std::function<platform::ui::decl::AnyView(std::function<void()>)> c)
      : allowsScrimDismiss(scrimDismiss), onDismiss(std::move(dismiss)), content(std::move(c)) {}
  platform::ui::decl::AnyView body() const;
};

struct TexturePanel : platform::ui::decl::View<TexturePanel> {
  std::shared_ptr<BoardModel> model;
  bool tutorialActive = false;
  std::function<void()> onTextureSelected;
  std::function<void()> onClose;
  platform::ui::decl::Environment<ScreenSizeKey> screen;
  platform::ui::decl::State<std::optional<platform::ui::Rect>> tutorialUseButtonFrame;
  platform::ui::decl::State<bool> tutorialSpotlightReady{false};

  TexturePanel(std::shared_ptr<BoardModel> m, bool tutorial, std::function<void()> selected,
               std::function<void()> close)
      : model(std::move(m)),
        tutorialActive(tutorial),
        onTextureSelected(std::move(selected)),
        onClose(std::move(close)) {}
  platform::ui::decl::AnyView body() const;

  /// Applies row `index`: haptic, the texture, the "menu" event, both menu feature ids, then
  /// `onTextureSelected` and `onClose`. Nothing for an index off the list.
  static void select(BoardModel& model, std::int64_t index, const std::function<void()>& onTextureSelected,
                     const std::function<void()>& onClose);
};

}  // namespace dotwell
