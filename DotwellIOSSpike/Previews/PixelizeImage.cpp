// The editor's picture import: limits, decode and conversion off the main loop.
#include <Previews/PixelizeImage.h>

#include <Previews/PreviewsLog.h>

#include <Platform/Core/Executor.h>
#include <Platform/UI/Graphics/PhotoDecoding.h>

#include <memory>
#include <span>
#include <utility>

namespace dotwell {

namespace {

// The coroutine owns a share of the bitmap through its by-value parameter, so the raw pixel
// pointer handed to `pixelize` stays valid for the whole conversion on the pool, even if the
// caller drops its image meanwhile. Taking a reference here would leave the job reading through
// something the caller may have destroyed.
platform::Task<std::optional<PixelizedImageResult>> convert(std::shared_ptr<const platform::ui::Bitmap> bitmap,
                                                            int fallbackCells) {
  co_return pixel_import::pixelize({bitmap->data(), bitmap->width(), bitmap->height(), bitmap->stride()},
                                   fallbackCells);
}

platform::Task<std::optional<PixelizedImageResult>> decodeAndConvert(
    std::shared_ptr<const std::vector<std::uint8_t>> data, platform::ui::PhotoLimits limits, int fallbackCells) {
  auto bitmap = platform::ui::decodePhoto(std::span<const std::uint8_t>(*data), limits);
  // `pixelizeImageData` has only probed the data by now, so a file that passed the probe can still
  // fail here, for example one cut off after its headers.
  if (!bitmap || bitmap->isEmpty()) {
    previewsLog().warning("[PixelEditorImport] the picture could not be decoded");
    co_return std::nullopt;
  }
  co_return pixel_import::pixelize({bitmap->data(), bitmap->width(), bitmap->height(), bitmap->stride()},
                                   fallbackCells);
}

}  // namespace

platform::Task<std::optional<PixelizedImageResult>> pixelizeImage(platform::ui::Image image, int fallbackCells) {
  // The image's bitmap is immutable and shared, so the pool reads it while the caller keeps its
  // own image; the caller resumes on its own loop.
  auto bitmap = image.sharedBitmap();
  if (!bitmap || bitmap->isEmpty()) {
    previewsLog().warning("[PixelEditorImport] the picture has no pixels");
    co_return std::nullopt;
  }
  // Calling `convert` only builds the task; its result comes from awaiting it through `runOn`. The
  // bitmap is moved in, so `bitmap` is null from here on.
  auto job = convert(std::move(bitmap), fallbackCells);
  auto result = co_await platform::runOn(platform::ioPool(), std::move(job));
  if (!result) previewsLog().warning("[PixelEditorImport] the picture gave no grid");
  co_return result;
}

platform::Task<std::optional<PixelizedImageResult>> pixelizeImageData(std::vector<std::uint8_t> data,
                                                                      int fallbackCells) {
  if (data.empty()) {
    previewsLog().warning("[PixelEditorImport] the picked file is empty");
    co_return std::nullopt;
  }
  // The comparison is strict: a file of exactly 33,554,432 bytes is taken, and one byte more is
  // refused.
  if (data.size() > kMaxPixelizeDataBytes) {
    previewsLog().warning("[PixelEditorImport] the picked file is over 32 MiB");
    co_return std::nullopt;
  }
  // One `limits` value serves both the check below and the later decode, so the two agree on the
  // pixel budget, which is the decoder's own default.
  const platform::ui::PhotoLimits limits{kMaxPixelizeDataBytes, platform::ui::PhotoLimits{}.maxPixels};
  const auto info = platform::ui::probePhoto(std::span<const std::uint8_t>(data));
  if (!info) {
    previewsLog().warning("[PixelEditorImport] the picked file is not a picture");
    co_return std::nullopt;
  }
  // The sign tests must come first, because a negative side cast to `size_t` would turn into a
  // huge number. The product is taken in `size_t` since it can exceed an `int`: 50,000 by 50,000
  // is 2,500,000,000.
  if (info->width <= 0 || info->height <= 0 ||
      static_cast<std::size_t>(info->width) * static_cast<std::size_t>(info->height) > limits.maxPixels) {
    previewsLog().warning("[PixelEditorImport] the picture is over the decoder's pixel budget");
    co_return std::nullopt;
  }
  // The bytes move into shared storage without a copy, and the job's share keeps them alive while
  // the pool reads them. `data` must not be read after this line.
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
  auto job = decodeAndConvert(std::move(shared), limits, fallbackCells);
  co_return co_await platform::runOn(platform::ioPool(), std::move(job));
}

}  // namespace dotwell
