#include <Game/BoosterDefs.h>

namespace dotwell {

const std::array<BoosterDef, 4>& BoosterDef::all() {
  static const std::array<BoosterDef, 4> rows{{
      {BoardTool::bucket, "ic_bucket", "complete_one_color_to_unlock", "bonus_unlocked_bucket_subtitle",
       "tutorial_first_text_bucket", "tutorial_second_text_bucket", "BonusTutorialBucket"},
      {BoardTool::bomb, "ic_bomb", "complete_one_image_to_unlock", "bonus_unlocked_bomb_subtitle", "tutorial_first_text_bomb",
       "tutorial_second_text_bomb", "BonusTutorialBomb"},
      {BoardTool::magicFinger, "ic_magic", "complete_more_images_to_unlock", "bonus_unlocked_magic_finger_subtitle",
       "tutorial_first_text_magic_finger", "tutorial_second_text_magic_finger", "BonusTutorialMagicFinger"},
      {BoardTool::fireworks, "ic_fireworks", "complete_more_images_to_unlock", "bonus_unlocked_fireworks_subtitle",
       "tutorial_first_text_fireworks", "tutorial_second_text_fireworks", "BonusTutorialFireworks"},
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
