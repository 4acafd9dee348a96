/*
 * Turns the image loader's completion-handler calls into awaitable tasks. Each method wraps its
 * call in a continuation that the loader's handler resumes, so the loader must call that handler
 * for the await to end.
 */
#include <OrvikPublishingSDK/RemoteImageLoaderAdapter.h>

#include <stdexcept>

namespace orvik {

RemoteImageLoaderAdapter::RemoteImageLoaderAdapter(std::shared_ptr<RemoteImageLoader> imageLoader)
    : imageLoader_(std::move(imageLoader)) {
  if (!imageLoader_) throw std::invalid_argument("RemoteImageLoaderAdapter needs an image loader");
}

platform::Task<void> RemoteImageLoaderAdapter::preloadImages(std::vector<platform::net::URL> urls) {
  // The coroutine holds its own reference, so the loader outlives the adapter if that is destroyed
  // during the wait.
  auto loader = imageLoader_;
  platform::UniqueFunction<void(platform::Continuation<void>)> body =
      [loader, urls = std::move(urls)](platform::Continuation<void> continuation) {
        // The continuation is copied into the handler, which may run after this body has returned.
        loader->preloadImagesAt(urls, [continuation] { continuation.resume(); });
      };
  co_await platform::withContinuation<void>(std::move(body));
}

platform::Task<RemoteImageLoader::ImagePtr> RemoteImageLoaderAdapter::loadImage(platform::net::URL url) {
  using ImagePtr = RemoteImageLoader::ImagePtr;
  auto loader = imageLoader_;
  platform::UniqueFunction<void(platform::Continuation<ImagePtr>)> body =
      [loader, url = std::move(url)](platform::Continuation<ImagePtr> continuation) {
        loader->loadImageAt(url, [continuation](ImagePtr image, std::exception_ptr error) {
          // An error wins over an image that came with it; neither is a failure of its own.
          if (error) {
            continuation.resumeThrowing(error);
          } else if (image) {
            continuation.resume(std::move(image));
          } else {
            // Reported as an error so that the awaiting caller never receives a null image.
            continuation.resumeThrowing(std::make_exception_ptr(RemoteImageLoaderNoImageError()));
          }
        });
      };
  co_return co_await platform::withContinuation<ImagePtr>(std::move(body));
}

}  // namespace orvik
