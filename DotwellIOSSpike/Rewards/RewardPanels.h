#pragma once
// The booster refill panel and the panel that retries failed booster coin spends, as the game
// screen shows them over the board (their behaviour is in RefillBonusFlow.h), and
// `installRewardPanels`, which gives the game screen's booster services these panels. Main loop.
#include <BoardModel/BoardTool.h>
#include <Overlay/LayoutScale.h>
#include <Rewards/RefillBonusFlow.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <string>

namespace dotwell {

struct GameServices;

/// The refill panel's title key and picture for a tool (empty for the paint tool).
struct RefillToolLook {
  std::string titleKey;
  std::string picture;
};
RefillToolLook refillToolLook(BoardTool tool);

/// The tablet layout: height ÷ width below 1.7 (a width of 1 or less counts as 1).
bool rewardPanelIsTablet(platform::ui::Size screen);

// The flows live in view state, so a rebuild of the screen keeps the running video or replay.
struct RefillBonusPanelView : platform::ui::decl::View<RefillBonusPanelView> {
  BoardTool tool = BoardTool::bucket;
  platform::ui::decl::State<std::shared_ptr<RefillBonusFlow>> flow;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<ScreenSizeKey> screen;

  RefillBonusPanelView(BoardTool t, std::function<void()> onClose)
      : tool(t), flow(std::make_shared<RefillBonusFlow>(std::move(onClose))) {}
  platform::ui::decl::AnyView body() const;
};

struct RetryValidateBonusSpendsPanelView : platform::ui::decl::View<RetryValidateBonusSpendsPanelView> {
  platform::ui::decl::State<std::shared_ptr<RetryValidateFlow>> flow;
  platform::ui::decl::State<std::int64_t> revision{0};
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<ScreenSizeKey> screen;

  RetryValidateBonusSpendsPanelView(std::function<void()> onValidated, std::function<void()> onClose)
      : flow(std::make_shared<RetryValidateFlow>(std::move(onValidated), std::move(onClose))) {}
  platform::ui::decl::AnyView body() const;
};

/// Wraps the booster services of `services` (before they are installed) so that the game screen
/// shows these panels.
void installRewardPanels(GameServices& services);

}  // namespace dotwell
