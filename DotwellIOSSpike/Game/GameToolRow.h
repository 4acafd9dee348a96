#pragma once
// The tool row above the palette: the four boosters (`BoosterButton`: stock badge, cost tag or
// lock) and the trailing group (texture menu, texture wand, zoom, and quick clear while the admin
// switch is on). The row is laid out at its design width and scaled down as a whole when the bar
// is narrower, never overflowing. Main loop.
#include <BoardModel/BoardTool.h>

#include <Platform/UI/Declarative/AnyView.h>

#include <cstdint>
#include <memory>
#include <string>

namespace dotwell {

class GameContent;

/// The row's design width D for `trailingButtons` (3 or 4) trailing buttons.
double gameToolRowDesignWidth(int trailingButtons, bool boostersHidden);
/// The factor k = min(W ÷ (D·s), 1) the row is scaled by.
double gameToolRowFactor(double width, double designWidth, double hudScale);
/// The cost tag's capsule width (design points, before the HUD scale): 42 plus 6 per digit beyond two.
double boosterCostTagWidth(std::int64_t cost);

struct GameToolRow : platform::ui::decl::View<GameToolRow> {
  std::shared_ptr<GameContent> content;
  double width = 0;
  double height = 0;

  GameToolRow(std::shared_ptr<GameContent> c, double w, double h) : content(std::move(c)), width(w), height(h) {}
  platform::ui::decl::AnyView body() const;
};

struct BoosterButton : platform::ui::decl::View<BoosterButton> {
  std::shared_ptr<GameContent> content;
  BoardTool tool = BoardTool::bucket;
  std::string icon;
  double size = 52;

  BoosterButton(std::shared_ptr<GameContent> c, BoardTool t, std::string i, double sz = 52)
      : content(std::move(c)), tool(t), icon(std::move(i)), size(sz) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
