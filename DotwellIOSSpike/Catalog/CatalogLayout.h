#pragma once
// The catalog screen's arithmetic, apart from its views: grid columns from the screen's shape,
// how many loading placeholders fill the grid, which tiles ask for the next page, the floating
// block's slide as the grid scrolls, what a game launched from the catalog is given, and when the
// catalog counts as the screen in front.
#include <BoardModel/DrawingRaw.h>
#include <Content/CatalogPost.h>

#include <Platform/UI/Graphics/Geometry.h>

#include <cstddef>
#include <string>
#include <vector>

namespace dotwell {

struct CatalogGridColumns {
  int count = 2;
  /// Before the design scale.
  double width = 172;
};
/// 4 columns of 132 when height / width is below 1.7, else 2 of 172 (a width of 1 or less
/// compares the height itself).
CatalogGridColumns catalogGridColumns(platform::ui::Size screen);

/// Placeholders shown after `postCount` posts while loading: the rest of the last row plus 20;
/// none when nothing loads.
std::size_t catalogSkeletonCount(int columns, std::size_t postCount, bool loading);

/// Whether the tile of `postId` is one of the last four posts (all posts when fewer).
bool catalogTileTriggersLoadMore(const std::vector<CatalogPost>& posts, const std::string& postId);

/// A post counts as a book when it has two pages or more.
bool catalogPostIsBook(const CatalogPost& post);

/// Remembers the last scroll value the floating block saw.
struct CatalogScrollTracker {
  double previousScroll = 0;
};
/// The floating block's new offset for the scroll value `y`: it slides up at 60% of the scroll
/// until only its lowest 48·ds show, slides back only within 230 points of the top, and snaps
/// back at the top.
double trackCatalogHeaderOffset(CatalogScrollTracker& tracker, double y, double headerOffset, double headerHeight,
                                double ds);
/// How far the floating block is drawn slid up for `headerOffset`: by whole pixels (so its
/// drawing is kept as it moves), never past the offset itself. Slid a fraction of a pixel too
/// far, its lowest 48·ds would leave a sliver of the grid under the header bar, a faint line.
double catalogFloatingBlockShift(double headerOffset, double pixelsPerPoint);

/// What is shown over the catalog screen.
struct CatalogScreenCovers {
  /// The router's selected tab is the catalog's.
  bool catalogTabSelected = true;
  /// A game screen launched from the catalog covers it.
  bool gameOpen = false;
  /// A drawing preview is open over it.
  bool previewOpen = false;
  /// The book sheet covers it (and may hold a game screen of its own).
  bool bookOpen = false;
};
/// The catalog is the screen in front: its tab is selected and nothing is open over it. The
/// event banner counts as active only then.
bool catalogIsInFront(const CatalogScreenCovers& covers);
/// The header bar is on screen: its tab is selected and neither a game nor the book sheet covers
/// it. A drawing preview leaves it in view (it only dims the catalog), so it does not count.
bool catalogHeaderIsOnScreen(const CatalogScreenCovers& covers);

/// Where a drawing opened from the catalog was started (the game screen's analytics source).
enum class CatalogDrawingSource { forYou, category, shortEvent, bookDetail, giftCollectPlay };
/// Whether an interstitial may show before the drawing starts.
enum class CatalogInterstitialPolicy { none, afterFirstDrawing, always };

/// The drawing-start source of the selected category.
CatalogDrawingSource catalogSelectedCategorySource(const std::string& selected);

struct CatalogGameLaunch {
  CatalogPost post;
  CatalogDrawingSource source = CatalogDrawingSource::forYou;
  CatalogInterstitialPolicy startInterstitialPolicy = CatalogInterstitialPolicy::none;
  /// The post's id: what the game screen's cover is identified by.
  std::string id{};
  /// Opened from the catalog's grid (false: from a book's pages).
  bool fromCatalog = true;
  /// A launch is identified by its post.
  friend bool operator==(const CatalogGameLaunch& a, const CatalogGameLaunch& b) { return a.post == b.post; }
};

/// A launch of `post`.
CatalogGameLaunch catalogLaunch(const CatalogPost& post, CatalogDrawingSource source, CatalogInterstitialPolicy policy);

/// The drawing the game screen opens for a launch: the post's id, colours and matrix (empty when
/// absent), no difficulty.
DrawingRaw catalogLaunchDrawing(const CatalogGameLaunch& launch);

}  // namespace dotwell
