// Bitmaps, PNG files and named images.
//
// PNG goes through Cairo's codec (libpng underneath). Decoding is bounded before Cairo sees the
// bytes: the header's dimensions are read first and oversized or malformed files are refused
// without allocating their pixels.
#include <Platform/UI/Graphics/Image.h>

#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/UI/Graphics/ImageWarmUp.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/UI/Graphics/CairoBitmap.h>

#include <cairo.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::ui {
namespace {

constexpr std::size_t kMaxBitmapPixels = std::size_t{1} << 28;
// Cairo's image surfaces are limited to 32767 pixels a side.
constexpr std::uint32_t kMaxPNGSide = 32767;
// A PNG file is never allowed to be larger than this many bytes on disk.
constexpr std::size_t kMaxPNGFileBytes = std::size_t{256} << 20;

std::uint8_t to8(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

std::uint8_t premultiply(std::uint8_t c, std::uint8_t a) { return static_cast<std::uint8_t>((c * a + 127) / 255); }

std::uint8_t unpremultiply(std::uint8_t c, std::uint8_t a) {
  if (a == 0) return 0;
  return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

struct ReadCursor {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  if (cursor->bytes.size() - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cursor->bytes.data() + cursor->offset, length);
  cursor->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

std::size_t bitmapBytes(int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("Bitmap: negative size");
  if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxBitmapPixels)
    throw std::length_error("Bitmap: too many pixels");
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

Bitmap::Bitmap(int width, int height) {
  const std::size_t bytes = bitmapBytes(width, height);
  width_ = width;
  height_ = height;
  // The storage comes cleared (transparent): the vector is sized over it without writing it.
  pixels_.resize(bytes);
}

Bitmap::Bitmap(int width, int height, Uncleared) {
  const std::size_t bytes = bitmapBytes(width, height);
  width_ = width;
  height_ = height;
  using Allocator = detail::PixelAllocator<std::uint8_t>;
  std::vector<std::uint8_t, Allocator> uncleared{Allocator(Allocator::Uncleared{})};
  uncleared.resize(bytes);
  // The storage moves over (any two allocators are equal) and the bitmap keeps a clearing one.
  pixels_ = std::move(uncleared);
}

Bitmap::RGBA Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {unpremultiply(p[0], p[3]), unpremultiply(p[1], p[3]), unpremultiply(p[2], p[3]), p[3]};
}

void Bitmap::setPixel(int x, int y, RGBA c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  p[0] = premultiply(c.r, c.a);
  p[1] = premultiply(c.g, c.a);
  p[2] = premultiply(c.b, c.a);
  p[3] = c.a;
}

void Bitmap::clear(const Color& c) {
  const double a = std::clamp(c.alpha, 0.0, 1.0);
  const std::uint8_t px[4] = {to8(c.red * a), to8(c.green * a), to8(c.blue * a), to8(a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(pixels_.data() + i, px, 4);
}

namespace detail {

std::vector<std::uint8_t> encodeSurfacePNG(cairo_surface_t* surface) {
  std::vector<std::uint8_t> out;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, writeChunk, &out);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("PNG: encoding failed: ") + cairo_status_to_string(status));
  return out;
}

Bitmap::RGBA straightFromWord(std::uint32_t w) {
  const auto a = static_cast<std::uint8_t>(w >> 24);
  return {unpremultiply(static_cast<std::uint8_t>(w >> 16), a), unpremultiply(static_cast<std::uint8_t>(w >> 8), a),
          unpremultiply(static_cast<std::uint8_t>(w), a), a};
}

}  // namespace detail

std::vector<std::uint8_t> Bitmap::encodePNG() const {
  if (isEmpty()) throw std::runtime_error("PNG: cannot encode an empty bitmap");
  const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(detail::makeCairoSurface(*this),
                                                                             cairo_surface_destroy);
  return detail::encodeSurfacePNG(surface.get());
}

void Bitmap::writePNG(const std::filesystem::path& path) const {
  const std::vector<std::uint8_t> png = encodePNG();
  platform::writeFileAtomically(path, std::as_bytes(std::span<const std::uint8_t>(png)));
}

std::optional<Bitmap> Bitmap::decodePNG(std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
  // Signature, then the IHDR chunk, which the format requires to come first: length 13, type,
  // width and height as big-endian words.
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
  if (bigEndian32(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  const std::uint32_t w = bigEndian32(bytes.data() + 16), h = bigEndian32(bytes.data() + 20);
  if (w == 0 || h == 0 || w > kMaxPNGSide || h > kMaxPNGSide) return std::nullopt;
  if (static_cast<std::uint64_t>(w) * h > std::min<std::uint64_t>(maxPixels, kMaxBitmapPixels)) return std::nullopt;

  ReadCursor cursor{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
  std::optional<Bitmap> out;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(surface) == static_cast<int>(w) &&
      cairo_image_surface_get_height(surface) == static_cast<int>(h))
    out = detail::bitmapFromCairoSurface(surface);
  cairo_surface_destroy(surface);
  return out;
}

std::optional<Bitmap> Bitmap::readPNG(const std::filesystem::path& path, std::size_t maxPixels) {
  std::optional<std::string> bytes;
  try {
    bytes = platform::readFile(path, kMaxPNGFileBytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!bytes) return std::nullopt;
  return decodePNG(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), maxPixels);
}

Image::Image(Bitmap bitmap, double scale, RenderingMode mode)
    : bitmap_(std::make_shared<const Bitmap>(std::move(bitmap))),
      scale_(std::isfinite(scale) && scale > 0 ? scale : 1),
      mode_(mode) {}

Size Image::size() const { return {bitmap_->width() / scale_, bitmap_->height() / scale_}; }

Image Image::withRenderingMode(RenderingMode mode) const {
  Image copy = *this;
  copy.mode_ = mode;
  return copy;
}

namespace {

// A named image is one of the package's own files, and screens ask for the same few again each
// time they are rebuilt: each file is decoded once and its pixels shared while the file stays the
// one that was read (the same inode, size and modification time), so a replaced file is read
// afresh. Bounded, the least recently used first out; any thread.
struct ImageFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const ImageFileIdentity&) const = default;
};

ImageFileIdentity identityOf(const struct stat& st) {
  return ImageFileIdentity{st.st_dev, st.st_ino, st.st_size,
                           static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::optional<ImageFileIdentity> imageFileIdentity(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return identityOf(st);
}

// The variant file a name was found in, for a bundle root and a device scale. Finding it costs a
// confinement check and a look at up to three files, and a screen asks for each of its images at
// every rebuild (the catalog's first build asks a few hundred times). The package's files do not
// come and go while the app runs: a file found is looked at alone the next time, replaced in place
// it is still read afresh, and one gone or no longer a plain file (a link among them, which the
// confinement check must see) is looked for anew among all the variants. Any thread.
class ImageVariantIndex {
 public:
  struct Found {
    std::filesystem::path path;
    int scale = 1;
  };
  static ImageVariantIndex& shared() {
    static ImageVariantIndex index;
    return index;
  }
  static std::string keyOf(const std::filesystem::path& root, std::string_view name, double deviceScale) {
    std::string key = root.string();
    key += '\0';
    key.append(name);
    key += '\0';
    key.append(reinterpret_cast<const char*>(&deviceScale), sizeof deviceScale);
    return key;
  }
  std::optional<Found> find(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = found_.find(key);
    if (it == found_.end()) return std::nullopt;
    return it->second;
  }
  void remember(std::string key, Found found) {
    std::lock_guard lock(mutex_);
    // Far more names than the package holds would only come from names made up at run time.
    if (found_.size() >= kEntries) found_.clear();
    found_[std::move(key)] = std::move(found);
  }
  void forget(const std::string& key) {
    std::lock_guard lock(mutex_);
    found_.erase(key);
  }

 private:
  static constexpr std::size_t kEntries = 4096;
  std::mutex mutex_;
  std::unordered_map<std::string, Found> found_;
};

class ImageNamedCache {
 public:
  static ImageNamedCache& shared() {
    static ImageNamedCache cache;
    return cache;
  }
  std::optional<Image> find(const std::string& path, const ImageFileIdentity& identity) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->path != path) continue;
      if (!(it->identity == identity)) {
        entries_.erase(it);
        return std::nullopt;
      }
      entries_.splice(entries_.begin(), entries_, it);
      return entries_.front().image;
    }
    return std::nullopt;
  }
  void keep(std::string path, const ImageFileIdentity& identity, const Image& image) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.path == path; });
    entries_.push_front({std::move(path), identity, image});
    if (entries_.size() > kEntries) entries_.pop_back();
  }

 private:
  static constexpr std::size_t kEntries = 256;
  struct Entry {
    std::string path;
    ImageFileIdentity identity;
    Image image;
  };
  std::mutex mutex_;
  std::list<Entry> entries_;
};

}  // namespace

std::optional<Image> Image::named(std::string_view name) {
  if (name.empty()) return std::nullopt;
  detail::recordImageName(name);
  // The variant closest to the screen's scale first, then the sharper ones, then the softer.
  const double deviceScale = DisplayScale::current();
  std::vector<int> order{1, 2, 3};
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const auto rank = [&](int s) { return std::abs(s - deviceScale) + (s < deviceScale ? 0.5 : 0.0); };
    return rank(a) < rank(b);
  });
  const Bundle& bundle = Bundle::main();
  const auto load = [](const std::filesystem::path& path, int s,
                       const std::optional<ImageFileIdentity>& identity) -> std::optional<Image> {
    if (identity) {
      if (auto kept = ImageNamedCache::shared().find(path.string(), *identity)) return kept;
    }
    if (auto bitmap = Bitmap::readPNG(path)) {
      Image image(std::move(*bitmap), s);
      if (identity) ImageNamedCache::shared().keep(path.string(), *identity, image);
      return image;
    }
    return std::nullopt;
  };
  auto& index = ImageVariantIndex::shared();
  const std::string key = ImageVariantIndex::keyOf(bundle.resourcePath(), name, deviceScale);
  if (const auto found = index.find(key)) {
    struct stat st {};
    if (::lstat(found->path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (auto image = load(found->path, found->scale, identityOf(st))) return image;
    }
    index.forget(key);
  }
  for (int s : order) {
    std::string file(name);
    if (s > 1) file += "@" + std::to_string(s) + "x";
    const auto path = bundle.url(file, "png", "images");
    if (!path) continue;
    if (auto image = load(*path, s, imageFileIdentity(*path))) {
      index.remember(key, {*path, s});
      return image;
    }
  }
  return std::nullopt;
}

}  // namespace platform::ui
