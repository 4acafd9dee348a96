/*
 * Fetches remote images through an image pipeline and blurs the coarse early pictures of
 * progressive ones. A load reads the user agent under a mutex, sends the request with the blur
 * processor attached and hands the result or the error to the caller's handler. Preloads go
 * through prefetchers that share the same pipeline, and cache lookups ask that pipeline directly.
 * Coroutines and prefetchers both use the pipeline, so the destructor ends them before the members
 * go.
 */
#include <ImageLoaderAdapter/ImageLoaderAdapter.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <algorithm>
#include <chrono>

namespace orvik {
namespace images = platform::images;

// Scans 1, 2 and 3 give 10, 6 and 2; scan 4 would give -2 and is held at 2.
double PipelineProgressiveBlurImageProcessor::blurRadius(int scan) { return std::max(14.0 - 4.0 * scan, 2.0); }

images::ImageContainer PipelineProgressiveBlurImageProcessor::process(
    const images::ImageContainer& container, const images::ImageProcessingContext& context) const {
  if (context.isCompleted || !container.image) return container;
  const auto scan = container.userInfo.find(images::ImageContainer::scanNumberKey);
  // Checking the type first keeps get from throwing on text and from cutting 1.5 down to 1.
  if (scan == container.userInfo.end() || !scan->is_number_integer()) return container;
  const auto number = scan->get<std::int64_t>();
  // Compared while still 64 bits wide, so a huge scan number is turned away before the cast to int
  // below.
  if (number > 4) return container;
  platform::ui::Bitmap blurred = container.image->bitmap();
  // The blur's radius is twice its standard deviation.
  platform::ui::Canvas::blur(blurred, 2 * blurRadius(static_cast<int>(number)));
  // The copy carries type, preview flag, data and userInfo over; only the picture is replaced.
  images::ImageContainer out = container;
  out.image = std::make_shared<const platform::ui::Image>(std::move(blurred), container.image->scale(),
                                                          container.image->renderingMode());
  return out;
}

void ImageLoaderAdapter::registerClass() {
  platform::ClassRegistry::shared().registerClass(kClassName, [] { return std::make_shared<ImageLoaderAdapter>(); });
}

ImageLoaderAdapter::ImageLoaderAdapter() : ImageLoaderAdapter(images::ImagePipelineConfiguration{}) {}

ImageLoaderAdapter::ImageLoaderAdapter(images::ImagePipelineConfiguration base)
    : processors_{std::make_shared<PipelineProgressiveBlurImageProcessor>()}, loads_(platform::mainExecutor()) {
  // Set whatever `base` says: without partial pictures the blur processor would have nothing to
  // work on.
  base.isProgressiveDecodingEnabled = true;
  if (!base.dataCache) base.dataCache = images::DataCache::named(kDataCacheName);
  pipeline_ = std::make_unique<images::ImagePipeline>(std::move(base));
}

ImageLoaderAdapter::~ImageLoaderAdapter() {
  // Running loads hold a bare pointer to this object and use its pipeline, so they must end first.
  loads_.cancelAndJoin();
  prefetchers_.clear();  // each stops and waits for its downloads
}

void ImageLoaderAdapter::setUserAgent(std::string userAgent) {
  std::lock_guard lock(mutex_);
  userAgent_ = std::move(userAgent);
}

std::optional<std::string> ImageLoaderAdapter::userAgent() const {
  std::lock_guard lock(mutex_);
  return userAgent_;
}

// Looks up with a bare request, without the processors, timeout or user agent that loadImage adds;
// a miss gives null.
RemoteImageLoader::ImagePtr ImageLoaderAdapter::getCachedImageFor(const platform::net::URL& url) const {
  auto container = pipeline_->cachedImage(images::ImageRequest(platform::net::URLRequest(url)));
  return container ? container->image : nullptr;
}

platform::Task<RemoteImageLoader::ImagePtr> ImageLoaderAdapter::loadImage(platform::net::URL url) {
  platform::net::URLRequest request(std::move(url));
  request.timeoutInterval = std::chrono::seconds(60);
  if (auto agent = userAgent()) request.headers.set("User-Agent", *agent);
  images::ImageContainer container = co_await pipeline_->image(images::ImageRequest(std::move(request), processors_));
  co_return container.image;
}

void ImageLoaderAdapter::loadImageAt(const platform::net::URL& url,
                                     std::function<void(ImagePtr, std::exception_ptr)> completionHandler) {
  // The lambda captures nothing on purpose: parameters are kept in the coroutine's frame, while
  // captures would die with the temporary lambda at the end of this statement.
  loads_.launch([](ImageLoaderAdapter* self, platform::net::URL target,
                   std::function<void(ImagePtr, std::exception_ptr)> handler) -> platform::Task<void> {
    ImagePtr image;
    std::exception_ptr error;
    try {
      image = co_await self->loadImage(std::move(target));
    } catch (...) {
      error = std::current_exception();
    }
    // Called outside the try block, so an exception thrown by the handler cannot lead to a second
    // call with an error.
    if (handler) handler(error ? nullptr : image, error);
  }(this, url, std::move(completionHandler)));
}

void ImageLoaderAdapter::preloadImagesAt(const std::vector<platform::net::URL>& urls,
                                         std::function<void()> completion) {
  // Posting keeps prefetchers_ on the main loop whichever thread calls, so the list needs no lock.
  platform::post(platform::mainExecutor(), [this, urls, completion = std::move(completion)]() mutable {
    auto prefetcher = std::make_unique<images::ImagePrefetcher>(*pipeline_, 2, platform::mainExecutor());
    images::ImagePrefetcher* raw = prefetcher.get();
    prefetchers_.push_back(std::move(prefetcher));
    raw->didComplete = [this, raw, completion = std::move(completion)] {
      // Kept until all are done, then stopped and let go.
      prefetchers_.remove_if([raw](const auto& p) { return p.get() == raw; });
      if (completion) completion();
    };
    // Started last, once the list owns the prefetcher and didComplete is set, so that even an
    // immediate completion is noticed.
    raw->startPrefetching(urls);
  });
}

}  // namespace orvik
