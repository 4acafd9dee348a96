/*
 * Feeds one queue of URLs to a bounded number of worker coroutines, each of which loads one URL's
 * bytes at a time through the pipeline. mutex_ guards the queue, the worker count and pending_,
 * the number of URLs queued or in flight. The finish that brings pending_ to zero posts
 * didComplete.
 */
#include <Platform/Images/ImagePrefetcher.h>

#include <Platform/Images/ImagesLog.h>

#include <algorithm>

namespace platform::images {

ImagePrefetcher::ImagePrefetcher(ImagePipeline& pipeline, std::size_t maxConcurrentRequestCount,
                                 Executor completionExecutor)
    : pipeline_(pipeline),
      maxConcurrent_(std::max<std::size_t>(1, maxConcurrentRequestCount)),
      completionExecutor_(std::move(completionExecutor)),
      scope_(ioPool()) {}

ImagePrefetcher::~ImagePrefetcher() { stopPrefetching(); }

void ImagePrefetcher::startPrefetching(const std::vector<net::URL>& urls) {
  std::size_t toStart = 0;
  bool nothing = false;
  {
    std::lock_guard lock(mutex_);
    for (const auto& url : urls) queue_.push_back(url);
    pending_ += urls.size();
    nothing = pending_ == 0;
    while (workers_ < maxConcurrent_ && toStart < queue_.size()) {
      ++workers_;
      ++toStart;
    }
  }
  // Launched once the lock is released, since worker() takes mutex_ itself.
  for (std::size_t i = 0; i < toStart; ++i) scope_.launch(worker());
  if (nothing && didComplete) post(completionExecutor_, [done = didComplete] { done(); });
}

Task<void> ImagePrefetcher::worker() {
  for (;;) {
    net::URL url;
    {
      std::lock_guard lock(mutex_);
      // The empty check and the lowered count share one lock, so a concurrent start either leaves
      // its URL to this worker or finds room for a new one.
      if (queue_.empty()) {
        --workers_;
        co_return;
      }
      url = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      co_await pipeline_.loadData(ImageRequest(net::URLRequest(url)));
    } catch (const std::exception& error) {
      // A cancelled worker skips finishOne(); stopPrefetching() resets both counts.
      if (isCancellation(std::current_exception())) throw;
      imagesLog().debug("[ImagePrefetcher] {} not prefetched: {}", url.redacted(), error.what());
    }
    finishOne();
  }
}

void ImagePrefetcher::finishOne() {
  std::function<void()> done;
  {
    std::lock_guard lock(mutex_);
    if (pending_ > 0 && --pending_ == 0) done = didComplete;
  }
  if (done) post(completionExecutor_, std::move(done));
}

void ImagePrefetcher::stopPrefetching() {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    pending_ = 0;
  }
  // Joined without holding mutex_, which a finishing worker still needs.
  scope_.cancelAndJoin();
  std::lock_guard lock(mutex_);
  workers_ = 0;
}

}  // namespace platform::images
