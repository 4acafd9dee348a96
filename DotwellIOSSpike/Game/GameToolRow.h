#pragma once
// The tool row above the palette: the four boosters (`BoosterButton`: stock badge, cost tag or
// lock) and the trailing group (texture menu, texture wand, zoom, and quick clear while the admin
// switch is on). The row is laid out at its design width and scaled down as a whole when the bar
// is narrower, never overflowing. Main loop.
#include <BoardModel/BoardTool.h>
#include <Game/GameServices.h>

#include <Platform/UI/Declarative/AnyView.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dotwell {

class GameContent;

/// The row's design width D for `trailingButtons` (3 or 4) trailing buttons.
double gameToolRowDesignWidth(int trailingButtons, bool boostersHidden);
/// The factor k = min(W ÷ (D·s), 1) the row is scaled by.
double gameToolRowFactor(double width, double designWidth, double hudScale);
/// The cost tag's capsule width (design points, before the HUD scale): 42 plus 6 per digit beyond two.
double boosterCostTagWidth(std::int64_t cost);

/// A booster with what it shows read when it is described (the stock or lock and whether it is
/// armed): the row described again with every booster as before is not built or drawn again.
struct BoosterButton : platform::ui::decl::View<BoosterButton> {
  static constexpr bool kBodyFollowsValue = true;

  std::shared_ptr<GameContent> content;
  BoardTool tool = BoardTool::bucket;
  std::string icon;
  double size = 52;
  BonusUnlockState unlock;
  bool armed = false;
  double hudScale = 1;

  BoosterButton(std::shared_ptr<GameContent> c, BoardTool t, std::string i, double sz = 52);
  platform::ui::decl::AnyView body() const;
  friend bool operator==(const BoosterButton& a, const BoosterButton& b) {
    return a.content == b.content && a.tool == b.tool && a.icon == b.icon && a.size == b.size &&
           a.unlock.value == b.unlock.value && a.unlock.state == b.unlock.state && a.armed == b.armed &&
           a.hudScale == b.hudScale;
  }
};

/// The tool row, with the settings and board state it shows read when it is described.
struct GameToolRow : platform::ui::decl::View<GameToolRow> {
  static constexpr bool kBodyFollowsValue = true;

  std::shared_ptr<GameContent> content;
  double width = 0;
  double height = 0;
  double hudScale = 1;
  bool quickClear = false;
  bool boostersHidden = false;
  bool zoomed = false;
  std::vector<BoosterButton> boosters;  // none while hidden

  GameToolRow(std::shared_ptr<GameContent> c, double w, double h);
  platform::ui::decl::AnyView body() const;
  friend bool operator==(const GameToolRow& a, const GameToolRow& b) {
    return a.content == b.content && a.width == b.width && a.height == b.height && a.hudScale == b.hudScale &&
           a.quickClear == b.quickClear && a.boostersHidden == b.boostersHidden && a.zoomed == b.zoomed &&
           a.boosters == b.boosters;
  }
};

}  // namespace dotwell
