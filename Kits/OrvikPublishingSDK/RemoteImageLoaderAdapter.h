#pragma once
// The server-driven screens' source of distant images, over the app's remote image loader. The
// loader speaks in completion handlers; the screens await.
#include <DynamicScreen/DistantAssetProvider.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/URL.h>
#include <RemoteImageLoaderInterface/RemoteImageLoader.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

/// Thrown by `loadImage` when the loader answered with neither an image nor an error.
class RemoteImageLoaderNoImageError : public std::runtime_error {
 public:
  RemoteImageLoaderNoImageError() : std::runtime_error("The image loader answered without an image") {}
};

/// The presenter's distant-asset provider. Any thread; awaiting resumes on the thread of the
/// loader's handler.
class RemoteImageLoaderAdapter final : public DistantAssetProvider {
 public:
  explicit RemoteImageLoaderAdapter(std::shared_ptr<RemoteImageLoader> imageLoader);

  const std::shared_ptr<RemoteImageLoader>& imageLoader() const { return imageLoader_; }

  std::string providerName() const override { return imageLoader_->name(); }
  std::string providerVersion() const override { return imageLoader_->version(); }
  ImagePtr cachedImage(const platform::net::URL& url) const override { return imageLoader_->getCachedImageFor(url); }
  /// Returns once the loader says the images are preloaded (an empty list too); never throws.
  platform::Task<void> preloadImages(std::vector<platform::net::URL> urls) override;
  /// The image; the loader's error when it reports one, even alongside an image.
  platform::Task<ImagePtr> loadImage(platform::net::URL url) override;

 private:
  std::shared_ptr<RemoteImageLoader> imageLoader_;
};

}  // namespace orvik
