// The bonus tools' definitions: stock ids, starting stock, coin prices, refill sizes, text keys,
// feature ids and button images.
#include <BoardModel/BoardToolServices.h>

#include <array>

namespace dotwell {

// The returned pointer leads into a table that lives until the program ends, so callers never free
// it and may keep it.
const BoardBonusDef* BoardBonusDef::find(BoardTool tool) {
  // Rows are filled by position in the order of the struct's fields: bonus_fireworks starts with
  // 3, costs 100 coins and refills by 1. Swapping two neighbouring texts still compiles, and
  // moving a row means changing its index in the switch below.
  static const std::array<BoardBonusDef, 4> defs{{
      {"bonus_bucket", 3, 10, 4, "complete_one_color_to_unlock", "bonus_unlocked_bucket_subtitle",
       "tutorial_first_text_bucket", "tutorial_second_text_bucket", "BonusTutorialBucket", "ic_bucket"},
      {"bonus_bomb", 3, 10, 4, "complete_one_image_to_unlock", "bonus_unlocked_bomb_subtitle",
       "tutorial_first_text_bomb", "tutorial_second_text_bomb", "BonusTutorialBomb", "ic_bomb"},
      {"bonus_magic_finger", 3, 15, 4, "complete_more_images_to_unlock", "bonus_unlocked_magic_finger_subtitle",
       "tutorial_first_text_magic_finger", "tutorial_second_text_magic_finger", "BonusTutorialMagicFinger", "ic_magic"},
      {"bonus_fireworks", 3, 100, 1, "complete_more_images_to_unlock", "bonus_unlocked_fireworks_subtitle",
       "tutorial_first_text_fireworks", "tutorial_second_text_fireworks", "BonusTutorialFireworks", "ic_fireworks"},
  }};
  switch (tool) {
    case BoardTool::bucket:
      return &defs[0];
    case BoardTool::bomb:
      return &defs[1];
    case BoardTool::magicFinger:
      return &defs[2];
    case BoardTool::fireworks:
      return &defs[3];
    case BoardTool::paint:
      return nullptr;
  }
  // Reached only by a value that is none of the listed tools, such as a bad cast.
  return nullptr;
}

}  // namespace dotwell
