#pragma once
// The app's remote image loader as the publishing kits see it. The kits create an implementation
// by class name (see Platform/Core/ClassRegistry.h) and use it only through this interface.
#include <Platform/Core/ClassRegistry.h>
#include <Platform/Net/URL.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

namespace orvik {

/// Implementations say on which thread their handlers run; each handler is called exactly once.
class RemoteImageLoader {
 public:
  using ImagePtr = std::shared_ptr<const platform::ui::Image>;

  virtual ~RemoteImageLoader() = default;
  /// Sent with every request from then on. Called once, at start-up, before any load.
  virtual void setUserAgent(std::string userAgent) = 0;
  virtual std::string name() const = 0;
  virtual std::string version() const = 0;
  /// The image when it is cached (memory or disk); never downloads.
  virtual ImagePtr getCachedImageFor(const platform::net::URL& url) const = 0;
  /// Calls `completionHandler` with the image, or with the error that stopped the load.
  virtual void loadImageAt(const platform::net::URL& url,
                           std::function<void(ImagePtr, std::exception_ptr)> completionHandler) = 0;
  virtual void preloadImagesAt(const std::vector<platform::net::URL>& urls, std::function<void()> completion) = 0;
};

}  // namespace orvik
