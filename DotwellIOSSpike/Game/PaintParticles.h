#pragma once
// The sprites of the paint particles: the first cell of the current tile texture's atlas, tinted
// with a painted cell's colour (dark parts of the sprite shade the colour towards black, bright
// parts lighten it towards white), and the two built-in shapes used where no sprite exists.
//
// Tinted sprites are kept in a least-recently-used cache of at most `kTintedParticleCacheLimit`
// entries keyed by texture index and 8-bit colour ("tex:r:g:b"), so painting with many colours
// cannot grow memory without bound (up to 16 MiB at 128 x 128 pixels each), and let go of when a
// board view's coordinator goes; untinted sprites are kept per texture index. Main loop only.
#include <BoardModel/BoardModel.h>

#include <Platform/UI/Graphics/Image.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

using ParticleImage = std::shared_ptr<const platform::ui::Image>;

inline constexpr std::size_t kTintedParticleCacheLimit = 256;

/// 128 × 128 points at the screen's scale: a white rounded square (12.8 in, corner 19.2).
ParticleImage fallbackParticleImage();
/// 16 × 16 points at the screen's scale: a white dot in (2, 2, 12, 12).
ParticleImage fireworkDotImage();

/// The cache key of a tint: the texture index and each channel as 0 … 255 (negative as 0).
std::string tintedParticleKey(std::int64_t textureIndex, const BoardRGB& color);
/// The sprite of `textureIndex` tinted with `color` (cached); the fallback image when the texture
/// has no usable sprite. Never null.
ParticleImage tintedParticleImage(std::int64_t textureIndex, const BoardRGB& color);
/// `sprite` drawn into `side` × `side` pixels and tinted; the fallback image when no bitmap of
/// that size can be made.
ParticleImage tintSprite(const platform::ui::Image& sprite, const BoardRGB& color, int side = 128);
/// The first atlas cell of the texture's image (the whole image for a grid below 2), cached; none
/// for an index outside the table or a missing or unreadable image.
ParticleImage particleSprite(std::int64_t textureIndex);

/// Lets go of the tinted sprites: a closed board has no more use for its colours' sprites.
void releaseTintedParticleImages();
/// Empties both caches (tests).
void resetParticleImageCaches();
/// How many tinted sprites are cached (tests).
std::size_t tintedParticleCacheCount();

}  // namespace dotwell
