/*
 * Turns an image request into a decoded, processed image, trying the memory cache, then the disk
 * cache, then the network. The asynchronous load walks all three; the synchronous lookup stops
 * before the network, and the data-only load skips decoding. Callers that want the same URL at the
 * same time share one download, tracked in the shared implementation state. Finished images go to
 * the memory cache, and disk entries that do not decode are removed. Destroying the pipeline
 * closes that state, which cancels the downloads and waits for them for a limited time.
 */
#include <Platform/Images/ImagePipeline.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Images/ImagesLog.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URLError.h>
#include <Platform/UI/Graphics/JPEG.h>

#include <cstring>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

namespace platform::images {
namespace {

using Data = std::shared_ptr<const std::string>;

constexpr auto kJoinTimeout = std::chrono::seconds(5);

// Goes by the leading bytes alone, not by the URL or a response header. The length is checked
// first so that short data is not read past its end.
ImageType sniffImageType(const std::string& data) {
  static constexpr unsigned char kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPNGSignature, 8) == 0) return ImageType::PNG;
  if (ui::looksLikeJPEG(bytes)) return ImageType::JPEG;
  return ImageType::Unknown;
}

// Each processor gets the previous one's result, so their order matters; with none, the container
// comes back as it was. Pipeline errors pass through unchanged, and other standard exceptions are
// wrapped with the identifier of the processor that failed.
ImageContainer applyProcessors(ImageContainer container, const ImageRequest& request, bool isCompleted) {
  const ImageProcessingContext context{request, isCompleted};
  for (const auto& processor : request.processors) {
    if (!processor) continue;
    try {
      container = processor->process(container, context);
    } catch (const ImagePipelineError&) {
      throw;
    } catch (const std::exception& error) {
      throw ImagePipelineError(ImagePipelineError::Kind::ProcessingFailed,
                               "Processing the image failed: " + std::string(error.what()), std::nullopt,
                               processor->identifier());
    }
    // Checked after every step, so the next processor and the caller can rely on an image being
    // there.
    if (!container.image)
      throw ImagePipelineError(ImagePipelineError::Kind::ProcessingFailed, "A processor returned no image",
                               std::nullopt, processor->identifier());
  }
  return container;
}

// Decodes `data` and runs the request's processors. Previews of a progressive JPEG go to
// `onPreview` (processed, as not completed); one that fails to process is skipped.
ImageContainer decodeAndProcess(const ImageRequest& request, const Data& data, std::size_t maxPixels,
                                const ImagePipeline::PreviewHandler* onPreview) {
  const ImageType type = sniffImageType(*data);
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data->data()), data->size());
  std::optional<ui::Bitmap> bitmap;
  switch (type) {
    case ImageType::PNG:
      bitmap = ui::Bitmap::decodePNG(bytes, maxPixels);
      break;
    case ImageType::JPEG:
      // The progressive decoder is used only when somebody wants previews.
      if (onPreview != nullptr) {
        bitmap = ui::decodeJPEGProgressively(
            bytes,
            [&](int scan, const ui::Bitmap& picture, bool final) {
              // The last picture is also the decoder's result and is processed below as completed;
              // passing it on here would process it twice.
              if (final) return;
              ImageContainer preview{std::make_shared<const ui::Image>(picture), type, true, data,
                                     nlohmann::json{{ImageContainer::scanNumberKey, scan}}};
              // The handler runs inside the decoder's callback, on the thread that decodes, so
              // decoding waits until it returns.
              try {
                (*onPreview)(applyProcessors(std::move(preview), request, false));
              } catch (const ImagePipelineError& error) {
                imagesLog().debug("[ImagePipeline] preview of scan {} skipped: {}", scan, error.what());
              }
            },
            maxPixels);
      } else {
        bitmap = ui::decodeJPEG(bytes, maxPixels);
      }
      break;
    case ImageType::Unknown:
      break;
  }
  // Reached by unknown formats as well as by damaged data. Callers take this kind of error as the
  // sign that stored bytes are useless and remove them.
  if (!bitmap)
    throw ImagePipelineError(ImagePipelineError::Kind::DecodingFailed, "The image data could not be decoded");
  ImageContainer container{std::make_shared<const ui::Image>(std::move(*bitmap)), type, false, data, {}};
  return applyProcessors(std::move(container), request, true);
}

}  // namespace

ImagePipelineError::ImagePipelineError(Kind kind, std::string message, std::optional<int> statusCode,
                                       std::string processorIdentifier)
    : std::runtime_error(std::move(message)),
      kind_(kind),
      statusCode_(statusCode),
      processorIdentifier_(std::move(processorIdentifier)) {}

// The default for processors that deal only with pixels: the type, the data and the other fields
// are carried over, and only the image is replaced. A null result is caught in `applyProcessors`.
ImageContainer ImageProcessor::process(const ImageContainer& container, const ImageProcessingContext&) const {
  ImageContainer out = container;
  out.image = process(container.image);
  return out;
}

// Processors are left out on purpose of sharing: requests that differ only in them use the same
// download and the same file.
std::string ImageRequest::dataCacheKey() const { return urlRequest.url.string(); }

// URL "u" with processors "a" and "bc" gives "u", "a" and "bc" joined by the separator, so the
// same processors in another order make another key. Null processors add nothing, just as
// `applyProcessors` skips them.
std::string ImageRequest::imageCacheKey() const {
  std::string key = dataCacheKey();
  for (const auto& processor : processors) {
    if (!processor) continue;
    // A separator no URL holds unescaped keeps "a" + "bc" apart from "ab" + "c".
    key += '\x1f';
    key += processor->identifier();
  }
  return key;
}

// State shared by the pipeline and its running calls. The mutex guards `closed`, `nextDownload`
// and `downloads`; the configuration, client and executor are set in the constructor and then read
// without it.
struct ImagePipeline::Impl {
  explicit Impl(ImagePipelineConfiguration c) : configuration(std::move(c)) {
    client = configuration.httpClient;
    // Only a client made here gets the pipeline's size limit. One passed in keeps its own
    // settings, which is why `fetchData` checks the body's size again.
    if (!client) {
      net::HTTPClientConfiguration own;
      own.maxBodySize = configuration.maxDataSize;
      client = std::make_shared<net::HTTPClient>(std::move(own));
    }
    decoding = configuration.decodingExecutor.value_or(ioPool());
  }

  ImagePipelineConfiguration configuration;
  std::shared_ptr<net::HTTPClient> client;
  Executor decoding{ioPool()};

  std::mutex mutex;
  bool closed = false;
  std::uint64_t nextDownload = 0;
  struct Download {
    std::uint64_t id;
    SharedTask<Data> task;
  };
  // One download per URL in flight; later callers await the same one.
  std::unordered_map<std::string, Download> downloads;

  // The original bytes: from the disk cache, else downloaded (and stored there).
  static Task<Data> fetchData(Impl* self, std::string key, std::uint64_t id, net::URLRequest request) {
    // Takes the download off the map however the coroutine ends, by return or by exception. The id
    // makes sure it removes only its own entry. The referenced key is a coroutine parameter and so
    // outlives this local object.
    struct Forget {
      Impl* self;
      const std::string& key;
      std::uint64_t id;
      ~Forget() {
        std::lock_guard lock(self->mutex);
        const auto found = self->downloads.find(key);
        if (found != self->downloads.end() && found->second.id == id) self->downloads.erase(found);
      }
    } forget{self, key, id};

    // Looked up here even though `image` has already tried the disk: `loadData` comes straight
    // here, and another load may have stored the bytes in the meantime.
    if (const auto& cache = self->configuration.dataCache) {
      if (auto cached = cache->cachedData(key)) co_return std::make_shared<const std::string>(std::move(*cached));
    }
    net::Response response;
    try {
      response = co_await self->client->data(std::move(request));
    } catch (const net::URLError& error) {
      if (error.code() == net::URLError::DataLengthExceedsMaximum)
        throw ImagePipelineError(ImagePipelineError::Kind::DataDownloadExceededMaximumSize,
                                 "The image is larger than the pipeline allows");
      throw ImagePipelineError(ImagePipelineError::Kind::DataLoadingFailed,
                               std::string("The image could not be downloaded: ") + error.what());
    }
    const int status = response.statusCode();
    if (status < 200 || status > 299)
      throw ImagePipelineError(ImagePipelineError::Kind::DataLoadingFailed,
                               "The image could not be downloaded: status " + std::to_string(status), status);
    // All checks come before the store below, so error pages, empty bodies and oversized ones do
    // not reach the disk cache.
    if (response.body.empty())
      throw ImagePipelineError(ImagePipelineError::Kind::DataIsEmpty, "The image data is empty");
    if (response.body.size() > self->configuration.maxDataSize)
      throw ImagePipelineError(ImagePipelineError::Kind::DataDownloadExceededMaximumSize,
                               "The image is larger than the pipeline allows");
    auto data = std::make_shared<const std::string>(std::move(response.body));
    // Stored before the coroutine ends and `Forget` clears the map entry. A caller arriving later
    // thus joins this download or, if the store succeeded, finds the bytes on disk.
    if (const auto& cache = self->configuration.dataCache) cache->storeData(key, *data);
    co_return data;
  }

  Task<Data> data(const ImageRequest& request) {
    std::string key = request.dataCacheKey();
    // Looking up and inserting happen under one lock. Of two callers with the same URL, the first
    // creates the task and the second gets that same task rather than a download of its own.
    SharedTask<Data> task = [&] {
      std::lock_guard lock(mutex);
      if (closed) throw CancellationError();
      if (const auto found = downloads.find(key); found != downloads.end()) return found->second.task;
      const std::uint64_t id = nextDownload++;
      // The closure holds a bare `this`, so the state must outlive the download.
      SharedTask<Data> created(
          ioPool(), [this, key, id, urlRequest = request.urlRequest] { return fetchData(this, key, id, urlRequest); });
      downloads.emplace(key, Download{id, created});
      return created;
    }();
    // Started outside the lock: on a pool thread the download may run at once and, its bytes on
    // disk, finish and forget itself before this returns. `close` starts and stops any download
    // it finds, so one not started yet is stopped all the same.
    return task.value();
  }

  void close() {
    std::vector<TaskHandle<Data>> running;
    {
      std::lock_guard lock(mutex);
      // Set under the same lock that `data` checks, so no download can be added after the running
      // ones are collected.
      closed = true;
      for (auto& [key, download] : downloads) running.push_back(download.task.start());
    }
    // Cancelled and joined without the lock, because a download ending takes the mutex in
    // `Forget`; waiting with it held would block both sides. All are cancelled before the first
    // wait, so they wind down together.
    for (const auto& handle : running) handle.cancel();
    // The limit applies to each download in turn: three that do not stop could hold this up for 15
    // seconds.
    for (const auto& handle : running) {
      if (!handle.join(kJoinTimeout)) imagesLog().error("[ImagePipeline] a download did not stop in time");
    }
  }
};

ImagePipeline::ImagePipeline(ImagePipelineConfiguration configuration)
    : impl_(std::make_shared<Impl>(std::move(configuration))) {}

ImagePipeline::~ImagePipeline() { impl_->close(); }

const ImagePipelineConfiguration& ImagePipeline::configuration() const { return impl_->configuration; }

std::string ImagePipeline::version() { return "1.0.0"; }

namespace {

// The decoded pixels are what the memory cache is for: the bytes are not kept with them.
void keepInMemory(const ImagePipelineConfiguration& configuration, const std::string& key,
                  const ImageContainer& container) {
  if (!configuration.imageCache) return;
  // Only this copy loses its bytes. The caller that loaded the image still gets them, while a
  // later memory hit returns a container whose data is null.
  auto kept = std::make_shared<ImageContainer>(container);
  kept->data = nullptr;
  configuration.imageCache->store(key, std::move(kept));
}

// Everything is taken by value, so the request and the handler live in the coroutine's frame and
// the pointer to the handler stays valid during decoding.
Task<ImageContainer> decodeOn(ImageRequest request, Data data, std::size_t maxPixels,
                              ImagePipeline::PreviewHandler onPreview) {
  co_return decodeAndProcess(request, data, maxPixels, onPreview ? &onPreview : nullptr);
}

// The bytes from the disk cache, decoded and processed in the same job; nullopt when the cache
// does not hold them.
Task<std::optional<ImageContainer>> decodeCachedOn(ImageRequest request, std::shared_ptr<DataCache> cache,
                                                   std::size_t maxPixels, ImagePipeline::PreviewHandler onPreview) {
  auto bytes = cache->cachedData(request.dataCacheKey());
  // A miss is an empty result and damaged bytes are an exception, so the caller can tell them
  // apart.
  if (!bytes) co_return std::nullopt;
  const Data data = std::make_shared<const std::string>(std::move(*bytes));
  co_return decodeAndProcess(request, data, maxPixels, onPreview ? &onPreview : nullptr);
}

}  // namespace

Task<ImageContainer> ImagePipeline::image(ImageRequest request, PreviewHandler onPreview) {
  // The caller's frame keeps the state alive; the pipeline's destructor stops the downloads, so
  // an await that outlives it ends with a cancellation.
  const std::shared_ptr<Impl> impl = impl_;
  const std::string imageKey = request.imageCacheKey();
  // A hit returns at once, without calling the preview handler.
  if (const auto& memory = impl->configuration.imageCache) {
    if (auto cached = memory->image(imageKey)) co_return *cached;
  }
  // Clearing the handler here turns previews off for both the disk and the download path.
  if (!impl->configuration.isProgressiveDecodingEnabled) onPreview = nullptr;
  const auto& diskCache = impl->configuration.dataCache;
  std::optional<ImageContainer> container;
  if (diskCache) {
    try {
      // Bytes already on disk are read where they are decoded: one hop to the decoding executor
      // and back instead of one to read them and another to decode them.
      container = co_await runOn(impl->decoding,
                                 decodeCachedOn(request, diskCache, impl->configuration.maxPixels, onPreview));
    } catch (const ImagePipelineError& error) {
      // Cached bytes that do not decode were damaged there: fetched once more, as if they had
      // never been stored.
      if (error.kind() != ImagePipelineError::Kind::DecodingFailed) throw;
      // The container stays empty after this, which leads into the download below. The entry must
      // go first, or `fetchData` would find the same damaged bytes on disk again.
      diskCache->removeData(request.dataCacheKey());
      imagesLog().warning("[ImagePipeline] cached bytes do not decode ({}); removed and fetched again", error.what());
    }
  }
  // A failure from here on is final: freshly downloaded bytes that do not decode are removed from
  // disk and the error goes to the caller, with no further attempt.
  if (!container) {
    const Data data = co_await impl->data(request);
    try {
      container = co_await runOn(impl->decoding,
                                 decodeOn(request, data, impl->configuration.maxPixels, std::move(onPreview)));
    } catch (const ImagePipelineError& error) {
      // Bytes that do not decode would fail every later load too.
      if (error.kind() == ImagePipelineError::Kind::DecodingFailed && diskCache)
        diskCache->removeData(request.dataCacheKey());
      throw;
    }
  }
  // Only the completed, processed image gets here, under a key that includes its processors;
  // previews are not cached.
  keepInMemory(impl->configuration, imageKey, *container);
  co_return std::move(*container);
}

// Reads the file, decodes and processes on the calling thread, and does not touch the network.
// Pipeline errors become an empty result.
std::optional<ImageContainer> ImagePipeline::cachedImage(const ImageRequest& request) {
  const std::string imageKey = request.imageCacheKey();
  const auto& configuration = impl_->configuration;
  if (configuration.imageCache) {
    if (auto cached = configuration.imageCache->image(imageKey)) return *cached;
  }
  if (!configuration.dataCache) return std::nullopt;
  auto bytes = configuration.dataCache->cachedData(request.dataCacheKey());
  if (!bytes) return std::nullopt;
  ImageContainer container;
  try {
    container = decodeAndProcess(request, std::make_shared<const std::string>(std::move(*bytes)),
                                 configuration.maxPixels, nullptr);
  } catch (const ImagePipelineError& error) {
    // A processor's failure says nothing against the bytes, so they stay on disk for other
    // requests.
    if (error.kind() == ImagePipelineError::Kind::DecodingFailed)
      configuration.dataCache->removeData(request.dataCacheKey());
    imagesLog().debug("[ImagePipeline] cached data not usable: {}", error.what());
    return std::nullopt;
  }
  keepInMemory(configuration, imageKey, container);
  return container;
}

Task<void> ImagePipeline::loadData(ImageRequest request) {
  const std::shared_ptr<Impl> impl = impl_;
  // The bytes are dropped here; what remains is the copy `fetchData` put in the disk cache, so
  // without one nothing is kept. Download errors still reach the caller.
  co_await impl->data(request);
}

}  // namespace platform::images
