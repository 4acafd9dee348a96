#pragma once
// `TileUniforms`: the 144-byte fragment record of the tile shaders (fragment buffer 0), 36
// consecutive 32-bit floats. The board's fragment shader reads a record of the same layout, so
// the offsets below are a contract with every shader of the family, not a private choice.
//
// In GLSL the record is `layout(std140) uniform FragmentBuffer0 { vec4 slots[9]; }`: a vec4
// array has a 16-byte stride under std140, so slot i (byte offset 4·i) is slots[i / 4][i % 4].
#include <array>
#include <cstddef>

namespace dotwell {

struct TileTextureDef;

/// What the shared tilt source says at the frame being drawn (see GyroSource). A pure value.
struct GyroReading {
  /// Seconds since the tilt source was created: the shaders' clock.
  float seconds = 0;
  float gyroSigned = 0;
  float gyroUnsigned = 0;
};

/// A pure value.
struct TileUniforms {
  static constexpr std::size_t kByteSize = 144;
  static constexpr std::size_t kSlotCount = kByteSize / 4;

  /// Slot i sits at byte offset 4·i; the last slot is padding and stays 0.
  std::array<float, kSlotCount> slots{};

  float& atByte(std::size_t offset) { return slots.at(offset / 4); }
  float atByte(std::size_t offset) const { return slots.at(offset / 4); }
  const void* bytes() const { return slots.data(); }

  /// The record of a tile-texture swatch: a 3-column view of the tile alone.
  static TileUniforms forTilePreview(const TileTextureDef& tile, const GyroReading& gyro);
  /// The record of a drawing seen whole and still (drawing previews and cell animations):
  /// `rowsSlot` goes to byte 72, `secret` puts 1.0 at byte 128.
  static TileUniforms forDrawingPreview(const TileTextureDef& tile, float rowsSlot, bool secret,
                                        const GyroReading& gyro);
};

static_assert(sizeof(TileUniforms) == TileUniforms::kByteSize, "the shaders read exactly 144 bytes");

}  // namespace dotwell
