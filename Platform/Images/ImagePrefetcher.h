#pragma once
// Loads images ahead of need: the original bytes of each URL into the pipeline's disk cache (no
// decoding), a few at a time, and says once when all of them are done, whether each one
// succeeded or not. Stopping (or destroying the prefetcher) cancels what has not finished and
// waits for it.
//
// Thread-safe. `didComplete` runs on the executor given at construction.
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Executor.h>
#include <Platform/Images/ImagePipeline.h>
#include <Platform/Net/URL.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::images {

class ImagePrefetcher {
 public:
  /// `pipeline` must outlive the prefetcher.
  ImagePrefetcher(ImagePipeline& pipeline, std::size_t maxConcurrentRequestCount = 2,
                  Executor completionExecutor = mainExecutor());
  ~ImagePrefetcher();
  ImagePrefetcher(const ImagePrefetcher&) = delete;
  ImagePrefetcher& operator=(const ImagePrefetcher&) = delete;

  /// Called once every URL started so far is done (immediately, on the executor, for none).
  std::function<void()> didComplete;

  void startPrefetching(const std::vector<net::URL>& urls);
  void stopPrefetching();

 private:
  Task<void> worker();
  void finishOne();

  ImagePipeline& pipeline_;
  std::size_t maxConcurrent_;
  Executor completionExecutor_;
  CoroutineScope scope_;
  std::mutex mutex_;
  std::deque<net::URL> queue_;
  std::size_t workers_ = 0;
  std::size_t pending_ = 0;
};

}  // namespace platform::images
