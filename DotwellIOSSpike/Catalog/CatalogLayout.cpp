/*
 * Holds the catalog screen's rules as free functions that work only on their arguments. The one
 * thing that lasts between calls is the scroll tracker, which the caller owns and passes back for
 * each scroll value. A launch is built from a post and later turned into the drawing the game
 * opens.
 */
#include <Catalog/CatalogLayout.h>

#include <Catalog/CatalogPostHelpers.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

CatalogGridColumns catalogGridColumns(platform::ui::Size screen) {
  const double ratio = screen.width > 1 ? screen.height / screen.width : screen.height;
  if (ratio < 1.7) return {.count = 4, .width = 132};
  return {.count = 2, .width = 172};
}

std::size_t catalogSkeletonCount(int columns, std::size_t postCount, bool loading) {
  if (!loading || columns <= 0) return 0;
  const auto c = static_cast<std::size_t>(columns);
  // With 4 columns, 10 posts leave 2 free places, giving 22; 12 posts fill their rows, and the
  // outer remainder turns 4 into 0, giving 20.
  return (c - postCount % c) % c + 20;
}

bool catalogTileTriggersLoadMore(const std::vector<CatalogPost>& posts, const std::string& postId) {
  // The size test keeps `end() - 4` inside the vector.
  const auto first = posts.size() > 4 ? posts.end() - 4 : posts.begin();
  return std::any_of(first, posts.end(), [&](const CatalogPost& post) { return post.post_id == postId; });
}

bool catalogPostIsBook(const CatalogPost& post) { return post.data.pages && post.data.pages->size() >= 2; }

double trackCatalogHeaderOffset(CatalogScrollTracker& tracker, double y, double headerOffset, double headerHeight,
                                double ds) {
  if (y <= 0.001) {
    tracker.previousScroll = y;
    return 0;
  }
  const double delta = y - tracker.previousScroll;
  // The stored scroll stays unchanged here, so very slow movement adds up until it counts.
  if (std::abs(delta) < 0.001) return headerOffset;
  tracker.previousScroll = y;
  if (delta > 0) {
    const double limit = headerHeight - 48 * ds;
    // With a height of 200 and ds 1 the limit is 152: from 140, a scroll of 30 adds 18 and stops
    // at 152.
    if (headerOffset < limit) return std::min(headerOffset + 0.6 * delta, limit);
    return headerOffset;
  }
  if (y < 230 && headerOffset > 0) return std::max(headerOffset + 0.6 * delta, 0.0);
  return headerOffset;
}

double catalogFloatingBlockShift(double headerOffset, double pixelsPerPoint) {
  // Written this way round, the test also catches a scale that is not a number.
  if (!(pixelsPerPoint > 0)) return headerOffset;
  // A hair of slack, so an offset of whole pixels that reads just below them in binary stays.
  return std::floor(headerOffset * pixelsPerPoint + 1e-6) / pixelsPerPoint;
}

bool catalogIsInFront(const CatalogScreenCovers& covers) {
  return catalogHeaderIsOnScreen(covers) && !covers.previewOpen;
}

bool catalogHeaderIsOnScreen(const CatalogScreenCovers& covers) {
  return covers.catalogTabSelected && !covers.gameOpen && !covers.bookOpen;
}

CatalogDrawingSource catalogSelectedCategorySource(const std::string& selected) {
  if (selected == kForYouCategory) return CatalogDrawingSource::forYou;
  if (selected == kShortEventCategory) return CatalogDrawingSource::shortEvent;
  return CatalogDrawingSource::category;
}

CatalogGameLaunch catalogLaunch(const CatalogPost& post, CatalogDrawingSource source,
                                CatalogInterstitialPolicy policy) {
  // `fromCatalog` keeps its default of true, so a launch from a book's pages has to clear it
  // afterwards.
  return CatalogGameLaunch{.post = post, .source = source, .startInterstitialPolicy = policy, .id = post.post_id};
}

DrawingRaw catalogLaunchDrawing(const CatalogGameLaunch& launch) {
  return DrawingRaw{.id = launch.post.post_id,
                    .difficulty = std::nullopt,
                    .colors = launch.post.data.colors.value_or(std::map<std::string, std::string>{}),
                    .matrix = launch.post.data.matrix.value_or(std::vector<std::vector<std::int64_t>>{})};
}

}  // namespace dotwell
