#include <Previews/TileUniforms.h>

#include <BoardModel/TileTextureDef.h>

#include <algorithm>

namespace dotwell {
namespace {

// The slots both kinds of preview fill alike; the callers then set what differs.
TileUniforms common(const TileTextureDef& tile, const GyroReading& gyro) {
  TileUniforms u;
  u.atByte(0) = 0.5f;
  u.atByte(4) = 0.5f;
  u.atByte(8) = 1.0f;
  u.atByte(32) = tile.grid;
  u.atByte(36) = tile.frames;
  u.atByte(40) = tile.minFps;
  u.atByte(44) = tile.maxFps;
  u.atByte(48) = gyro.seconds;
  u.atByte(52) = gyro.gyroSigned;
  u.atByte(56) = gyro.gyroUnsigned;
  u.atByte(64) = 1.0f;
  u.atByte(68) = -1.0f;  // no colour selected
  u.atByte(76) = 1.0f;   // zoom
  u.atByte(80) = tile.randomness;
  u.atByte(88) = tile.applyOnZoomOut;
  u.atByte(92) = 1.0f;
  u.atByte(96) = 1.0f;
  u.atByte(100) = tile.displace;
  u.atByte(104) = tile.noiseScale;
  u.atByte(108) = tile.noiseSpeed;
  u.atByte(112) = tile.gyroFactor;
  u.atByte(116) = tile.sparkle ? 0.85f : 0.0f;
  u.atByte(120) = 0.5f;
  u.atByte(124) = 3.0f;
  u.atByte(136) = tile.offset ? 1.0f : 0.0f;
  return u;
}

}  // namespace

TileUniforms TileUniforms::forTilePreview(const TileTextureDef& tile, const GyroReading& gyro) {
  auto u = common(tile, gyro);
  u.atByte(12) = 1.0f;
  // A swatch shows whole tiles only: an atlas cannot hold more frames than grid × grid cells.
  u.atByte(36) = std::min(tile.grid * tile.grid, tile.frames);
  u.atByte(72) = 3.0f;
  return u;
}

TileUniforms TileUniforms::forDrawingPreview(const TileTextureDef& tile, float rowsSlot, bool secret,
                                             const GyroReading& gyro) {
  auto u = common(tile, gyro);
  u.atByte(12) = 0.5f;
  u.atByte(72) = rowsSlot;
  u.atByte(128) = secret ? 1.0f : 0.0f;
  return u;
}

}  // namespace dotwell
