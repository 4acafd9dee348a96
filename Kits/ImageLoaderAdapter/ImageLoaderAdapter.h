#pragma once
// The remote image loader the publishing kits create by name ("PipelineRemoteImageLoader") and
// use as an `orvik::RemoteImageLoader`: the platform's image pipeline with its own disk cache of
// original bytes ("com.orvik.image_assets.datacache" in the caches folder), progressive JPEG
// decoding whose early scans are blurred, and the SDK's user agent on every request.
#include <Platform/Core/ClassRegistry.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Images/ImagePipeline.h>
#include <Platform/Images/ImagePrefetcher.h>
#include <RemoteImageLoaderInterface/RemoteImageLoader.h>

#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

/// Blurs the pictures of a progressive JPEG's first four scans (the coarse ones), more for the
/// earlier ones; the final image and every other picture pass unchanged.
class PipelineProgressiveBlurImageProcessor final : public platform::images::ImageProcessor {
 public:
  static constexpr const char* kIdentifier = "PipelineProgressiveBlurImageProcessor";

  explicit PipelineProgressiveBlurImageProcessor(std::string identifier = kIdentifier)
      : identifier_(std::move(identifier)) {}

  using platform::images::ImageProcessor::process;
  std::string identifier() const override { return identifier_; }
  /// A bare image is returned unchanged.
  std::shared_ptr<const platform::ui::Image> process(std::shared_ptr<const platform::ui::Image> image) const override {
    return image;
  }
  platform::images::ImageContainer process(const platform::images::ImageContainer& container,
                                           const platform::images::ImageProcessingContext& context) const override;

  /// The blur's standard deviation in pixels for the picture of scan `scan` (1 to 4).
  static double blurRadius(int scan);

  friend bool operator==(const PipelineProgressiveBlurImageProcessor&,
                         const PipelineProgressiveBlurImageProcessor&) = default;

 private:
  std::string identifier_;
};

class ImageLoaderAdapter final : public platform::RegisteredClass, public RemoteImageLoader {
 public:
  static constexpr const char* kClassName = "PipelineRemoteImageLoader";
  static constexpr const char* kDataCacheName = "com.orvik.image_assets.datacache";

  /// Registers the class under kClassName with platform::ClassRegistry::shared().
  static void registerClass();

  /// The pipeline's default configuration with progressive decoding on and the adapter's disk
  /// cache in the container's caches folder (none when that folder cannot be made).
  ImageLoaderAdapter();
  /// `base` with progressive decoding on and, unless `base` has one, the adapter's disk cache.
  explicit ImageLoaderAdapter(platform::images::ImagePipelineConfiguration base);
  ~ImageLoaderAdapter() override;

  void setUserAgent(std::string userAgent) override;
  std::string name() const override { return "ORVIK_Pipeline"; }
  std::string version() const override { return platform::images::ImagePipeline::version(); }
  ImagePtr getCachedImageFor(const platform::net::URL& url) const override;
  /// Loads on the main loop; `completionHandler` runs there once, with the image or the
  /// pipeline's error (a cancellation when the adapter goes away first).
  void loadImageAt(const platform::net::URL& url,
                   std::function<void(ImagePtr, std::exception_ptr)> completionHandler) override;
  /// Original bytes into the disk cache only, two downloads at a time; `completion` runs on the
  /// main loop once all are done.
  void preloadImagesAt(const std::vector<platform::net::URL>& urls, std::function<void()> completion) override;

  /// The load itself: the image, or the pipeline's error unchanged.
  platform::Task<ImagePtr> loadImage(platform::net::URL url);

  const std::vector<std::shared_ptr<const platform::images::ImageProcessor>>& processors() const { return processors_; }
  std::optional<std::string> userAgent() const;
  platform::images::ImagePipeline& pipeline() const { return *pipeline_; }

 private:
  std::vector<std::shared_ptr<const platform::images::ImageProcessor>> processors_;
  mutable std::mutex mutex_;
  std::optional<std::string> userAgent_;
  std::unique_ptr<platform::images::ImagePipeline> pipeline_;
  std::list<std::unique_ptr<platform::images::ImagePrefetcher>> prefetchers_;  // main loop only
  platform::CoroutineScope loads_;
};

}  // namespace orvik
