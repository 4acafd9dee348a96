#pragma once
// The presenter's source of remote images: who provides them, cached images, preloading and
// loading. The publishing SDK implements it over the app's image loader.
#include <Platform/Core/Task.h>
#include <Platform/Net/URL.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

namespace orvik {

/// Any thread; the presenter awaits the two asynchronous operations from its tasks.
class DistantAssetProvider {
 public:
  using ImagePtr = std::shared_ptr<const platform::ui::Image>;

  virtual ~DistantAssetProvider() = default;
  virtual std::string providerName() const = 0;
  virtual std::string providerVersion() const = 0;
  /// The image when it is cached; never downloads.
  virtual ImagePtr cachedImage(const platform::net::URL& url) const = 0;
  /// Returns once the images are preloaded.
  virtual platform::Task<void> preloadImages(std::vector<platform::net::URL> urls) = 0;
  /// The image, or the provider's error.
  virtual platform::Task<ImagePtr> loadImage(platform::net::URL url) = 0;
};

}  // namespace orvik
