// The bonus tools' definitions: stock ids, starting stock, coin prices and refill sizes.
#include <BoardModel/BoardToolServices.h>

#include <array>

namespace dotwell {

const BoardBonusDef* BoardBonusDef::find(BoardTool tool) {
  static const std::array<BoardBonusDef, 4> defs{{
      {"bonus_bucket", 3, 10, 4},
      {"bonus_bomb", 3, 10, 4},
      {"bonus_magic_finger", 3, 15, 4},
      {"bonus_fireworks", 3, 100, 1},
  }};
  switch (tool) {
    case BoardTool::bucket: return &defs[0];
    case BoardTool::bomb: return &defs[1];
    case BoardTool::magicFinger: return &defs[2];
    case BoardTool::fireworks: return &defs[3];
    case BoardTool::paint: return nullptr;
  }
  return nullptr;
}

}  // namespace dotwell
