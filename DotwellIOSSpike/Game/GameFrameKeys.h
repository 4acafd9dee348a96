#pragma once
// The frames the HUD reports upwards for tutorials and badges to point at: maps from an
// identifier to a rectangle, merged with the later entry winning.
#include <BoardModel/BoardTool.h>
#include <Game/GameContent.h>

#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <map>

namespace dotwell {

template <typename K>
struct GameFrameMapKey {
  using Value = std::map<K, platform::ui::Rect>;
  static Value defaultValue() { return {}; }
  static void reduce(Value& value, const Value& next) {
    for (const auto& [key, rect] : next) value[key] = rect;
  }
};

/// Palette swatches by palette number, in the screen's "game" space.
struct SwatchFrameKey : GameFrameMapKey<std::int64_t> {};
/// Palette swatches by palette number, in global coordinates.
struct SwatchGlobalFrameKey : GameFrameMapKey<std::int64_t> {};
/// Booster buttons by tool.
struct BonusButtonFrameKey : GameFrameMapKey<BoardTool> {};
/// The texture menu and wand buttons.
struct TextureTutorialControlFrameKey : GameFrameMapKey<TextureTutorialControl> {};

/// The HUD's opaque bars' white backgrounds by bar, in global coordinates.
struct OpaqueHudBarFrameKey : GameFrameMapKey<OpaqueHudBar> {};

/// The screen's named coordinate space.
inline constexpr const char* kGameCoordinateSpace = "game";

}  // namespace dotwell
