/*
 * Makes the small images that paint particles show and keeps them for reuse. A tint request is
 * looked up by texture and rounded colour; on a miss the untinted sprite is fetched or cropped
 * from its atlas, recoloured pixel by pixel and stored, and a plain white shape stands in when
 * there is no sprite. The caches are process-wide and take no lock, so calls must stay on one
 * thread.
 */
#include <Game/PaintParticles.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Path.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <unordered_map>

namespace dotwell {

using platform::ui::Bitmap;
using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;
using platform::ui::Rect;

namespace {

// Most recently used first; `index` points into `order`.
struct TintedParticleCache {
  std::list<std::pair<std::string, ParticleImage>> order;
  // List iterators stay valid when a node is spliced, so moving an entry to the front needs no
  // change here.
  std::unordered_map<std::string, std::list<std::pair<std::string, ParticleImage>>::iterator> index;

  ParticleImage get(const std::string& key) {
    const auto it = index.find(key);
    if (it == index.end()) return nullptr;
    order.splice(order.begin(), order, it->second);
    return it->second->second;
  }
  void put(const std::string& key, ParticleImage image) {
    // A known key gets its image replaced and moves to the front, so the list never holds a key
    // twice.
    if (const auto it = index.find(key); it != index.end()) {
      it->second->second = std::move(image);
      order.splice(order.begin(), order, it->second);
      return;
    }
    order.emplace_front(key, std::move(image));
    index[key] = order.begin();
    // The 257th distinct key pushes out the entry unused for longest. The index goes first because
    // its key is read from the node about to be popped.
    while (order.size() > kTintedParticleCacheLimit) {
      index.erase(order.back().first);
      order.pop_back();
    }
  }
};

TintedParticleCache& tintedCache() {
  static auto* cache = new TintedParticleCache;  // never destroyed: layers may outlive statics
  return *cache;
}

std::map<std::int64_t, ParticleImage>& spriteCache() {
  static auto* cache = new std::map<std::int64_t, ParticleImage>;
  return *cache;
}

double screenScale() { return std::max(1.0, platform::ui::DisplayScale::current()); }

ParticleImage drawnImage(double points, const std::function<void(Canvas&)>& draw) {
  const double scale = screenScale();
  // Points become pixels here: 16 points at scale 3 give a 48-pixel side.
  const int side = static_cast<int>(std::lround(points * scale));
  Bitmap bitmap(side, side);
  {
    Canvas canvas(bitmap, scale);
    draw(canvas);
    canvas.flush();
  }
  return std::make_shared<const Image>(std::move(bitmap), scale);
}

// Drawn once for each screen scale it is asked at (a window moved to a screen of another density
// asks at the new one). Main run loop.
ParticleImage keptDrawnImage(std::map<double, ParticleImage>& kept, double points,
                             const std::function<void(Canvas&)>& draw) {
  // A scale not seen before inserts a null entry, which the next line fills in place.
  ParticleImage& image = kept[screenScale()];
  if (!image) image = drawnImage(points, draw);
  return image;
}

int channelByte(float value) {
  // Written as a negated test so that NaN, like zero and negatives, gives 0. Above that, 0.5 gives
  // 128 and 2.0 gives 255.
  if (!(value > 0)) return 0;
  return static_cast<int>(std::lround(std::min(value, 1.0f) * 255));
}

}  // namespace

ParticleImage fallbackParticleImage() {
  static auto* kept = new std::map<double, ParticleImage>;
  return keptDrawnImage(*kept, 128, [](Canvas& c) {
    c.fillPath(platform::ui::Path::roundedRect(Rect(12.8, 12.8, 102.4, 102.4), 19.2), Color::whiteColor());
  });
}

ParticleImage fireworkDotImage() {
  static auto* kept = new std::map<double, ParticleImage>;
  return keptDrawnImage(
      *kept, 16, [](Canvas& c) { c.fillPath(platform::ui::Path::ellipse(Rect(2, 2, 12, 12)), Color::whiteColor()); });
}

// Texture 3 with channels 1, 0.5 and 0 gives "3:255:128:0". Colours that round to the same bytes
// share one image, tinted with whichever came first.
std::string tintedParticleKey(std::int64_t textureIndex, const BoardRGB& color) {
  return std::to_string(textureIndex) + ":" + std::to_string(channelByte(color.red)) + ":" +
         std::to_string(channelByte(color.green)) + ":" + std::to_string(channelByte(color.blue));
}

ParticleImage tintedParticleImage(std::int64_t textureIndex, const BoardRGB& color) {
  const std::string key = tintedParticleKey(textureIndex, color);
  if (auto hit = tintedCache().get(key)) return hit;
  const ParticleImage sprite = particleSprite(textureIndex);
  // The fallback is neither tinted nor cached under this key, so the next request looks for the
  // sprite again.
  if (!sprite) return fallbackParticleImage();
  ParticleImage tinted = tintSprite(*sprite, color, 128);
  tintedCache().put(key, tinted);
  return tinted;
}

ParticleImage tintSprite(const Image& sprite, const BoardRGB& color, int side) {
  if (side <= 0 || side > 4096) return fallbackParticleImage();
  Bitmap pixels(side, side);
  {
    // At scale 1 a point is a pixel, so the sprite is stretched to fill the bitmap exactly.
    Canvas canvas(pixels, 1);
    canvas.drawImage(sprite, Rect(0, 0, side, side), platform::ui::ContentMode::ScaleToFill,
                     platform::ui::Interpolation::High);
    canvas.flush();
  }
  const float k[3] = {color.red, color.green, color.blue};
  std::uint8_t* p = pixels.data();
  const std::size_t count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    const std::uint8_t alpha = p[3];
    // Skipping clear pixels also avoids a division by zero below.
    if (alpha == 0) continue;
    const double a = alpha / 255.0;
    // Colour bytes are premultiplied, so alpha is divided out first; the first channel alone
    // serves as the grey.
    const double grey = std::min(p[0] / 255.0 / a, 1.0);
    // Grey up to 0.5 scales the colour from black to full, and grey above it blends towards white.
    // For grey 0.8 and a channel of 0.5, h is 1 and w is 0.6, so the result is 0.5 + 0.6 * 0.5 =
    // 0.8.
    const double h = std::min(2 * grey, 1.0);
    const double w = std::clamp((grey - 0.5) * 2, 0.0, 1.0);
    for (int c = 0; c < 3; ++c) {
      const double m = static_cast<double>(k[c]) * h;
      // Multiplies alpha back in to keep the pixel premultiplied; the alpha byte itself is
      // unchanged.
      const double byte = std::trunc(a * (m + w * (1 - m)) * 255);
      p[c] = static_cast<std::uint8_t>(std::clamp(byte, 0.0, 255.0));
    }
  }
  return std::make_shared<const Image>(std::move(pixels), 1);
}

// Only successes are cached; a failed lookup or read is tried again at the next call.
ParticleImage particleSprite(std::int64_t textureIndex) {
  auto& cache = spriteCache();
  if (const auto it = cache.find(textureIndex); it != cache.end()) return it->second;
  const auto& all = TileTextureDef::all();
  if (textureIndex < 0 || textureIndex >= static_cast<std::int64_t>(all.size())) return nullptr;
  const auto& def = all[static_cast<std::size_t>(textureIndex)];
  const auto url = platform::Bundle::main().url(def.file, "png", "images");
  if (!url) return nullptr;
  auto bitmap = Bitmap::readPNG(*url);
  if (!bitmap || bitmap->isEmpty()) return nullptr;
  const int g = static_cast<int>(def.grid);
  const int n = g < 2 ? 1 : g;
  // A 512-pixel side with a grid of 4 gives 128. An image smaller than its grid gives 0 and is
  // then kept whole.
  const int w = bitmap->width() / n, h = bitmap->height() / n;
  Bitmap cell = std::move(*bitmap);
  if (n > 1 && w >= 1 && h >= 1) {
    Bitmap crop(w, h);
    // Copied row by row because the two bitmaps' strides can differ.
    for (int y = 0; y < h; ++y)
      std::copy_n(cell.data() + static_cast<std::size_t>(y) * cell.stride(), static_cast<std::size_t>(w) * 4,
                  crop.data() + static_cast<std::size_t>(y) * crop.stride());
    cell = std::move(crop);
  }
  auto sprite = std::make_shared<const Image>(std::move(cell), 1);
  cache[textureIndex] = sprite;
  return sprite;
}

// List and index are emptied together, since the index's iterators point into the list. Images
// already handed out live on through their shared pointers.
void releaseTintedParticleImages() {
  tintedCache().order.clear();
  tintedCache().index.clear();
}

void resetParticleImageCaches() {
  releaseTintedParticleImages();
  spriteCache().clear();
}

std::size_t tintedParticleCacheCount() { return tintedCache().order.size(); }

}  // namespace dotwell
