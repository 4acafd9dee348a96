/*
 * Passes the daily model's requests straight on to the content client and the preview renderer,
 * and holds nothing but the admin switch between calls.
 */
#include <Daily/DailySources.h>

#include <Content/ContentClient.h>
#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/PreviewContentAdapters.h>

namespace dotwell {

DailySourcesImpl::DailySourcesImpl(std::function<bool()> includeFutureDates)
    : includeFutureDates_(std::move(includeFutureDates)) {}

platform::Task<std::vector<DailyMonth>> DailySourcesImpl::dailyMonths() {
  co_return co_await ContentClient::shared().dailyMonths();
}

platform::Task<std::vector<CatalogPost>> DailySourcesImpl::fetchPosts(std::vector<std::string> ids,
                                                                      double timeoutSeconds) {
  co_return co_await ContentClient::shared().posts(std::move(ids), timeoutSeconds);
}

// Converts the posts to the renderer's own type first. The task ends when the renderer's prefetch
// has ended, not when it has been queued.
platform::Task<void> DailySourcesImpl::prefetchPreviews(std::vector<CatalogPost> posts) {
  std::vector<PreviewPost> previews;
  previews.reserve(posts.size());
  for (const auto& post : posts) previews.push_back(previewPost(post));
  co_await DrawingPreviewRenderer::prefetch(std::move(previews));
}

// The first test matters, as calling an empty std::function throws.
bool DailySourcesImpl::includeFutureDates() { return includeFutureDates_ && includeFutureDates_(); }

}  // namespace dotwell
