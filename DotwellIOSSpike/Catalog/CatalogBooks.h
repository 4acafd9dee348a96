#pragma once
// The three views of a book (a post whose drawing carries pages): `BookCell`, the square cell of
// the catalog grid with previews of its first two pages; `BookDetailView`, the sheet that slides
// in from the right with the book's pages; and `BookDrawingCellView`, one page in that sheet with
// its lock, progress and completion. Pages open in order: the first two always, each further page
// once as many pages are complete as its position minus one (which pages does not matter).
//
// Progress comes from the shared project store; the views follow its records. Texts come through
// `localized` (the key itself when none is given). Built and used on the main loop.
#include <Catalog/CatalogLayout.h>
#include <Content/CatalogPost.h>
#include <Content/ProjectStore.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

using CatalogTextLookup = std::function<std::string(std::string_view)>;

/// The number of the book's pages whose save is complete, wherever they stand.
int bookCompletedCount(const std::vector<DrawingRaw>& pages, const ProjectStore::Records& records);
/// How many more pages must be complete before the page at `index` (from 0) opens; 0: open.
int bookPageLockRequirement(std::size_t index, int completedCount);
/// The lock text of a page: the singular or plural template with {0} replaced by the count.
std::string bookPageLockMessage(int lockRequirement, const CatalogTextLookup& localized);
/// The launch of a book's page: the page as a post of its own under the book's local id, not
/// from the catalog's grid.
CatalogGameLaunch bookPageLaunch(const CatalogPost& book, const DrawingRaw& page, CatalogDrawingSource source,
                                 CatalogInterstitialPolicy policy);
/// The book's title: the translation of its title, or of its post id when it has none.
std::string bookTitle(const CatalogPost& book, const CatalogTextLookup& localized);
/// The page grid's column count for a screen: 4 when height / width is below 1.7, else 2.
int bookDetailColumnCount(platform::ui::Size screen);

struct BookCell : platform::ui::decl::View<BookCell> {
  CatalogPost post;
  double size = 0;
  CatalogTextLookup localized;

  BookCell(CatalogPost post, double size, CatalogTextLookup localized)
      : post(std::move(post)), size(size), localized(std::move(localized)) {}
  platform::ui::decl::AnyView body() const;
};

struct BookDrawingCellView : platform::ui::decl::View<BookDrawingCellView> {
  DrawingRaw page;
  int lockRequirement = 0;
  std::function<void()> onPlay;
  CatalogTextLookup localized;

  BookDrawingCellView(DrawingRaw page, int lockRequirement, std::function<void()> onPlay, CatalogTextLookup localized)
      : page(std::move(page)),
        lockRequirement(lockRequirement),
        onPlay(std::move(onPlay)),
        localized(std::move(localized)) {}
  platform::ui::decl::AnyView body() const;
};

struct BookDetailView : platform::ui::decl::View<BookDetailView> {
  CatalogPost post;
  CatalogDrawingSource source;
  CatalogInterstitialPolicy startInterstitialPolicy;
  std::function<void()> onClose;
  CatalogTextLookup localized;
  /// The game screen for a page's launch (its environment's dismiss action closes it).
  std::function<platform::ui::decl::AnyView(const CatalogGameLaunch&)> gameScreen;
  platform::ui::decl::State<std::optional<DrawingRaw>> play;
  platform::ui::decl::State<bool> isPresented{false};
  platform::ui::decl::State<bool> isClosing{false};
  /// Raised whenever the project store's records change, so the sheet follows them.
  platform::ui::decl::State<std::int64_t> recordsRevision{0};
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;

  BookDetailView(CatalogPost post, CatalogDrawingSource source, CatalogInterstitialPolicy policy,
                 std::function<void()> onClose, CatalogTextLookup localized,
                 std::function<platform::ui::decl::AnyView(const CatalogGameLaunch&)> gameScreen)
      : post(std::move(post)),
        source(source),
        startInterstitialPolicy(policy),
        onClose(std::move(onClose)),
        localized(std::move(localized)),
        gameScreen(std::move(gameScreen)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
