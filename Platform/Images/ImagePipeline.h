#pragma once
// The image pipeline: a remote image is downloaded (one download however many ask for it at
// once), kept as its original bytes in an optional disk cache, decoded (PNG, JPEG; a progressive
// JPEG can show its scans on the way), passed through the request's processors and kept, decoded,
// in a memory cache under the URL and the processors' identifiers.
//
//   ImagePipeline pipeline({.dataCache = DataCache::named("avatars")});
//   auto image = co_await pipeline.image(ImageRequest(URLRequest(url)));
//
// Thread-safe: any thread may call; `image` resumes on the caller's executor. Decoding and
// processing run on the configured executor. Destroying the pipeline cancels its downloads and
// waits for them (no work outlives its owner); callers still awaiting get a cancellation.
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Images/DataCache.h>
#include <Platform/Images/ImageCache.h>
#include <Platform/Net/URLRequest.h>
#include <Platform/UI/Graphics/Image.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::net {
class HTTPClient;
}

namespace platform::images {

enum class ImageType { Unknown, PNG, JPEG };

/// A decoded image with what the pipeline knows of it.
struct ImageContainer {
  std::shared_ptr<const ui::Image> image;
  ImageType type = ImageType::Unknown;
  /// A picture of a progressive JPEG before its last scan.
  bool isPreview = false;
  /// The encoded bytes the image came from (shared, not copied).
  std::shared_ptr<const std::string> data;
  /// What the decoder noted: for a progressive JPEG's pictures, `scanNumberKey` holds the number of
  /// the scan drawn (an integer from 1).
  nlohmann::json userInfo = nlohmann::json::object();

  static constexpr const char* scanNumberKey = "scanNumber";
};

class ImagePipelineError : public std::runtime_error {
 public:
  enum class Kind {
    /// The download failed (transport error or a status other than 2xx).
    DataLoadingFailed,
    DataIsEmpty,
    /// The body was larger than the pipeline's `maxDataSize`.
    DataDownloadExceededMaximumSize,
    /// Neither PNG nor JPEG, damaged, or more pixels than `maxPixels`.
    DecodingFailed,
    /// A processor failed; `processorIdentifier` names it.
    ProcessingFailed,
  };

  ImagePipelineError(Kind kind, std::string message, std::optional<int> statusCode = std::nullopt,
                     std::string processorIdentifier = {});
  Kind kind() const { return kind_; }
  /// The HTTP status of a DataLoadingFailed that got an answer.
  std::optional<int> statusCode() const { return statusCode_; }
  const std::string& processorIdentifier() const { return processorIdentifier_; }

 private:
  Kind kind_;
  std::optional<int> statusCode_;
  std::string processorIdentifier_;
};

struct ImageRequest;

/// Where a processor is called from: the request, and whether the image is the final one.
struct ImageProcessingContext {
  const ImageRequest& request;
  bool isCompleted = true;
};

/// Turns one image into another. Processors are compared by `identifier`, which also keys the
/// processed images in the memory cache: two processors with one identifier must do the same.
/// Called on the pipeline's decoding executor.
class ImageProcessor {
 public:
  virtual ~ImageProcessor() = default;
  virtual std::string identifier() const = 0;
  /// The image processed (may be the same image).
  virtual std::shared_ptr<const ui::Image> process(std::shared_ptr<const ui::Image> image) const = 0;
  /// The container with its image processed; the rest is kept. May throw `ImagePipelineError`
  /// (any other exception becomes a ProcessingFailed naming this processor).
  virtual ImageContainer process(const ImageContainer& container, const ImageProcessingContext& context) const;
};

struct ImageRequest {
  ImageRequest() = default;
  explicit ImageRequest(net::URLRequest urlRequest, std::vector<std::shared_ptr<const ImageProcessor>> processors = {})
      : urlRequest(std::move(urlRequest)), processors(std::move(processors)) {}

  net::URLRequest urlRequest;
  std::vector<std::shared_ptr<const ImageProcessor>> processors;

  /// The key of the original bytes (the URL).
  std::string dataCacheKey() const;
  /// The key of the processed image (the URL and each processor's identifier, in order).
  std::string imageCacheKey() const;
};

struct ImagePipelineConfiguration {
  /// Null: the pipeline makes its own client, whose body limit is `maxDataSize`.
  std::shared_ptr<net::HTTPClient> httpClient{};
  /// Null: no disk cache (every miss of the memory cache downloads).
  std::shared_ptr<DataCache> dataCache{};
  /// Null: no memory cache.
  std::shared_ptr<ImageCache> imageCache = std::make_shared<ImageCache>();
  /// Whether a progressive JPEG's pictures before the last scan are decoded for callers that ask
  /// for previews.
  bool isProgressiveDecodingEnabled = false;
  std::size_t maxDataSize = std::size_t{32} << 20;
  std::size_t maxPixels = std::size_t{32} << 20;
  /// Where decoding and processing run. Unset: the shared I/O pool.
  std::optional<Executor> decodingExecutor{};
};

class ImagePipeline {
 public:
  explicit ImagePipeline(ImagePipelineConfiguration configuration = {});
  ~ImagePipeline();
  ImagePipeline(const ImagePipeline&) = delete;
  ImagePipeline& operator=(const ImagePipeline&) = delete;

  const ImagePipelineConfiguration& configuration() const;

  /// Told of each processed preview of a progressive JPEG, on the decoding executor.
  using PreviewHandler = std::function<void(const ImageContainer&)>;

  /// The final image: from the memory cache, else decoded from the disk cache, else downloaded.
  /// Throws `ImagePipelineError` (or a cancellation). Previews are decoded only when
  /// `onPreview` is given and progressive decoding is enabled.
  Task<ImageContainer> image(ImageRequest request, PreviewHandler onPreview = {});

  /// The image from the memory cache, else decoded from the disk cache; none on any miss. Never
  /// downloads. Decodes on the calling thread.
  std::optional<ImageContainer> cachedImage(const ImageRequest& request);

  /// Makes sure the original bytes are in the disk cache, downloading them when missing (no
  /// decoding). Without a disk cache it only downloads. Throws as `image`.
  Task<void> loadData(ImageRequest request);

  /// This pipeline's version text.
  static std::string version();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::images
