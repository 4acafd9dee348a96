#pragma once
// The server-driven screens' source of distant images, over the app's remote image loader. The
// loader speaks in completion handlers; the screens await.
#include <Platform/Core/Task.h>
#include <Platform/Net/URL.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

namespace orvik {

/// The app's image loader. Implementations say where they live; handlers may be called on any
/// thread, exactly once.
class RemoteImageLoader {
 public:
  using ImagePtr = std::shared_ptr<const platform::ui::Image>;

  virtual ~RemoteImageLoader() = default;
  virtual std::string name() const = 0;
  virtual std::string version() const = 0;
  virtual ImagePtr getCachedImageFor(const platform::net::URL& url) const = 0;
  /// Calls `completionHandler` with the image, or with the error that stopped the load.
  virtual void loadImageAt(const platform::net::URL& url,
                           std::function<void(ImagePtr, std::exception_ptr)> completionHandler) = 0;
  virtual void preloadImagesAt(const std::vector<platform::net::URL>& urls, std::function<void()> completion) = 0;
};

/// Thrown by `loadImage` when the loader answered with neither an image nor an error.
class RemoteImageLoaderNoImageError : public std::runtime_error {
 public:
  RemoteImageLoaderNoImageError() : std::runtime_error("The image loader answered without an image") {}
};

/// Any thread; awaiting resumes on the thread of the loader's handler.
class RemoteImageLoaderAdapter {
 public:
  explicit RemoteImageLoaderAdapter(std::shared_ptr<RemoteImageLoader> imageLoader);

  const std::shared_ptr<RemoteImageLoader>& imageLoader() const { return imageLoader_; }

  /// Returns once the loader says the images are preloaded; never throws.
  platform::Task<void> preloadImages(std::vector<platform::net::URL> urls);
  /// The image; the loader's error when it reports one, even alongside an image.
  platform::Task<RemoteImageLoader::ImagePtr> loadImage(platform::net::URL url);

 private:
  std::shared_ptr<RemoteImageLoader> imageLoader_;
};

}  // namespace orvik
