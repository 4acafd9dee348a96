#pragma once
// The four boosters as the game screen shows them: row order, icon, the string-table keys of the
// locked tooltip, the unlock subtitle and the two tutorial texts, and the feature id that marks
// the booster unlocked and its tutorial done. The stock numbers (initial quantity, coin cost,
// refill size) and the texts and feature id come from the board's `BoardBonusDef`. Pure data.
#include <BoardModel/BoardTool.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

struct BoosterDef {
  BoardTool tool = BoardTool::paint;
  std::string_view icon;
  std::string_view lockedTooltip;
  std::string_view unlockedName;
  std::string_view tutorialFirstText;
  std::string_view tutorialSecondText;
  std::string_view featureId;

  /// The four boosters in row order: bucket, bomb, magic finger, fireworks.
  static const std::array<BoosterDef, 4>& all();
  /// The booster's row, or nullptr for a tool that is not a booster.
  static const BoosterDef* find(BoardTool tool);
};

/// The feature id of a booster ("BonusTutorialBucket" …), none for other tools.
std::optional<std::string> boosterFeatureId(BoardTool tool);
bool isBooster(BoardTool tool);

}  // namespace dotwell
