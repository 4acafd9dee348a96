#include <Game/BoosterDefs.h>

#include <BoardModel/BoardToolServices.h>

namespace dotwell {

namespace {

// The texts and the feature id are the board's one table of the tools; the icon is the screen's.
BoosterDef boosterRow(BoardTool tool, std::string_view icon) {
  const auto& def = *BoardBonusDef::find(tool);
  return {tool, icon, def.lockedTooltip, def.unlockedName, def.tutorialFirstText, def.tutorialSecondText, def.featureId};
}

}  // namespace

const std::array<BoosterDef, 4>& BoosterDef::all() {
  static const std::array<BoosterDef, 4> rows{{
      boosterRow(BoardTool::bucket, "ic_bucket"),
      boosterRow(BoardTool::bomb, "ic_bomb"),
      boosterRow(BoardTool::magicFinger, "ic_magic"),
      boosterRow(BoardTool::fireworks, "ic_fireworks"),
  }};
  return rows;
}

const BoosterDef* BoosterDef::find(BoardTool tool) {
  for (const auto& row : all())
    if (row.tool == tool) return &row;
  return nullptr;
}

std::optional<std::string> boosterFeatureId(BoardTool tool) {
  const auto* row = BoosterDef::find(tool);
  if (!row) return std::nullopt;
  return std::string(row->featureId);
}

bool isBooster(BoardTool tool) { return BoosterDef::find(tool) != nullptr; }

}  // namespace dotwell
