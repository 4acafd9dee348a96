#pragma once
// The fixed table of tile textures laid over painted cells, with every parameter the board and
// preview shaders take, the nine sample colours of the texture picker, and the player's stored
// choice ("tileTextureIndexV2" in the standard user defaults; "origami" until the first change).
//
// A stored choice outside the table (a hand-edited or future value) is clamped into it, so
// every reader gets a row it can index.
#include <array>
#include <cstdint>
#include <string_view>

namespace platform {
class UserDefaults;
}

namespace dotwell {

/// One tile texture. A pure value.
struct TileTextureDef {
  std::string_view id;    // stable name, reported in analytics
  std::string_view file;  // image in the app package, loaded as file + ".png"
  float grid = 1;
  float frames = 1;
  float applyOnZoomOut = 0;
  bool offset = false;
  float minFps = 0;
  float maxFps = 0;
  float gyroFactor = 0;
  bool sparkle = false;
  float randomness = 0;
  float displace = 0;
  float noiseScale = 0;
  float noiseSpeed = 0;

  /// Animated, sparkling, tilt-driven or moving over time: needs continuous redrawing.
  bool needsContinuousRedraw() const { return minFps > 0 || sparkle || gyroFactor > 0 || noiseSpeed > 0; }

  static constexpr std::size_t kCount = 20;
  static constexpr std::string_view kStoredIndexKey = "tileTextureIndexV2";

  struct PreviewColor {
    float red, green, blue;
  };

  /// The table; the row number is the stored index.
  static const std::array<TileTextureDef, kCount>& all();
  /// The sample colours of the picker: row i is shown in colour i mod 9.
  static const std::array<PreviewColor, 9>& previewColors();

  /// The remembered choice: the stored integer clamped to 0 ... kCount − 1; the row of "origami"
  /// when nothing or a non-integer is stored.
  static std::int64_t storedIndex(const platform::UserDefaults& defaults);
  /// `index` clamped into the table.
  static std::int64_t clampIndex(std::int64_t index);
};

}  // namespace dotwell
