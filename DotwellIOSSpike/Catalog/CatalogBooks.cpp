/*
 * Draws a book, a catalog post holding several drawings, as a catalog cell and as a sheet of pages
 * that unlock as others are finished. Progress is not kept here: it is looked up by page id in the
 * project store's records whenever a view is built, and the number of finished pages decides which
 * pages are locked. Tapping an open page stores it in the sheet's play state, which brings up the
 * game screen with a launch made from book and page. A change in the store's records bumps a
 * revision counter so that the sheet is drawn again.
 */
#include <Catalog/CatalogBooks.h>

#include <Catalog/CatalogLayout.h>

#include <Overlay/CompletedCheck.h>
#include <Overlay/DrawingTile.h>
#include <Overlay/KitTimers.h>
#include <Overlay/PressStyles.h>
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/PreviewContentAdapters.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/PreviewSaveRecords.h>
#include <Settings/HapticsPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

const Color kBookTextGrey = Color::rgb(75, 75, 75);
const Color kBookLightGrey = Color::rgb(229, 229, 229);
const Color kBookGreen = Color::rgb(88, 204, 2);

// Without a lookup the key itself is shown, so a missing localisation gives readable text and not
// a failed call.
std::string bookText(const CatalogTextLookup& localized, std::string_view key) {
  return localized ? localized(key) : std::string(key);
}

// The search goes on behind the inserted value, so a value that itself contains the placeholder is
// not replaced again and the loop ends.
std::string replacedBookPlaceholder(std::string text, const std::string& value) {
  static const std::string placeholder = "{0}";
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

// An absent id and an entry without a value both give null, meaning the page was never started.
// The pointer leads into the given records, so use it at once and don't keep it.
const GameSaveRecord* bookPageRecord(const ProjectStore::Records& records, const std::string& id) {
  const auto it = records.find(id);
  return it == records.end() || !it->second ? nullptr : &*it->second;
}

// Without a shared store every page counts as not started. The empty set is static because it is
// returned by reference.
const ProjectStore::Records& bookRecordsNow() {
  static const ProjectStore::Records none;
  const auto store = ProjectStore::shared();
  return store ? store->records() : none;
}

/// A page as a catalog post of its own, for its preview.
CatalogPost bookPagePost(const DrawingRaw& page) {
  // The post takes the page's id, not the book's, so that the preview and the launch refer to the
  // page's own saved progress.
  CatalogPost post;
  post.post_id = page.id;
  post.data.colors = page.colors;
  post.data.matrix = page.matrix;
  return post;
}

decl::AnyView bookPagePreview(const DrawingRaw& page) {
  return decl::AnyView(AnimatedDrawingPreview(previewPost(bookPagePost(page)), previewSaveState(page.id),
                                              classicTileTextureIndex(), false));
}

/// A page's preview on a white card with a light outline (the book cell's front pages).
decl::AnyView bookPreviewTile(const DrawingRaw& page) {
  // Stacked from back to front: white shows through wherever the preview is transparent, the clip
  // keeps its square corners inside the card, and the outline comes last so that the preview can't
  // cover it.
  const decl::RoundedRectangle shape(8);
  return decl::ZStack({shape.fill(Color::whiteColor()), bookPagePreview(page).clipShape(decl::AnyShape(shape)),
                       shape.strokeBorder(kBookLightGrey, 2)});
}

/// A layer of a cell laid out on the 187-point reference square.
decl::AnyView bookLayer(decl::AnyView content, double w, double h, double x, double y, double s) {
  // Offsets are measured from the centre of the enclosing stack, with negative y upwards. In a
  // cell 374 points wide s is 2, so a 100 × 101 layer at (-11, -33) becomes 200 × 202 at (-22,
  // -66).
  return content.frame(w * s, h * s).offset(x * s, y * s);
}

std::shared_ptr<const decl::PrimitiveButtonStyle> bookPressStyle() {
  static const auto style = std::make_shared<PixelPressEffectStyle>(2, true, true);
  return std::static_pointer_cast<const decl::PrimitiveButtonStyle>(style);
}

}  // namespace

// Counts finished pages wherever they stand in the book; a page without a record counts as
// unfinished.
int bookCompletedCount(const std::vector<DrawingRaw>& pages, const ProjectStore::Records& records) {
  int count = 0;
  for (const auto& page : pages) {
    const auto* record = bookPageRecord(records, page.id);
    if (record && record->complete) ++count;
  }
  return count;
}

// How many more pages must be finished before this one opens; 0 means open. With none finished,
// pages 0 and 1 are open, page 2 needs one and page 3 needs two; finishing any one page opens page
// 2. The index is cast before the subtraction because an unsigned 0 - 1 would wrap to a huge
// number.
int bookPageLockRequirement(std::size_t index, int completedCount) {
  return std::max<int>(0, static_cast<int>(index) - 1 - completedCount);
}

// The singular text is for exactly one missing page. Both texts go through the placeholder step,
// so either may show the number.
std::string bookPageLockMessage(int lockRequirement, const CatalogTextLookup& localized) {
  const auto key = lockRequirement == 1 ? "book_detail_drawing_locked_singular" : "book_detail_drawing_locked";
  return replacedBookPlaceholder(bookText(localized, key), std::to_string(lockRequirement));
}

// The launch has the page's id and picture but the book's local_id. fromCatalog is cleared after
// catalogLaunch, so the value set here is the one that stands.
CatalogGameLaunch bookPageLaunch(const CatalogPost& book, const DrawingRaw& page, CatalogDrawingSource source,
                                 CatalogInterstitialPolicy policy) {
  CatalogPost post = bookPagePost(page);
  post.local_id = book.local_id;
  auto launch = catalogLaunch(post, source, policy);
  launch.fromCatalog = false;
  return launch;
}

// The title is a text key. A book without one falls back to its post id, which goes through the
// same lookup.
std::string bookTitle(const CatalogPost& book, const CatalogTextLookup& localized) {
  return bookText(localized, book.data.title.value_or(book.post_id));
}

// Wide screens get four columns, tall ones two: 768 × 1024 has a ratio of 1.33 and gives 4, 390 ×
// 844 has 2.16 and gives 2. A width of 1 or less, as before the first layout, is not divided by;
// the height then stands in for the ratio.
int bookDetailColumnCount(platform::ui::Size screen) {
  const double ratio = screen.width > 1 ? screen.height / screen.width : screen.height;
  return ratio < 1.7 ? 4 : 2;
}

decl::AnyView BookCell::body() const {
  const double s = size / 187;
  const auto pages = post.bookDrawings();
  const int total = static_cast<int>(pages.size());
  const int completed = bookCompletedCount(pages, bookRecordsNow());
  // The check on total matters: an empty book has 0 of 0 finished and would otherwise turn green
  // and get the check mark.
  const bool allDone = total > 0 && completed == total;
  const Color cover = allDone ? kBookGreen : kBookLightGrey;
  const auto white = Color::whiteColor();

  // The order is the stacking order, back first. The white 163-wide page over the 184-wide cover
  // leaves about 21 points of cover free on the left as the spine, and the two short white bars at
  // x -83 and -82 lie across it.
  std::vector<decl::AnyView> layers{
      decl::RoundedRectangle(16 * s).fill(cover).frame(size, size).offset(0, 3 * s),
      bookLayer(decl::RoundedRectangle(10 * s).fill(white), 160, 180, 12, -2, s),
      bookLayer(decl::RoundedRectangle(10 * s).fill(cover), 184, 175, 0, -6, s),
      bookLayer(decl::RoundedRectangle(10 * s).fill(white), 163, 168, 11, -8, s),
      bookLayer(decl::RoundedRectangle(3 * s).fill(white), 79, 7, -39, 85, s),
      bookLayer(decl::RoundedRectangle(3 * s).fill(white), 19, 8, -83, -60, s),
      bookLayer(decl::RoundedRectangle(3 * s).fill(white), 20, 8, -82, 44, s),
  };
  // The second page goes in before the first because the two overlap and the first has to lie on
  // top. A book with one page shows just the front one.
  if (total >= 2) layers.push_back(bookLayer(bookPreviewTile(pages[1]), 88, 89, 37, 16, s));
  if (total >= 1) layers.push_back(bookLayer(bookPreviewTile(pages[0]), 100, 101, -11, -33, s));
  if (allDone) {
    layers.push_back(bookLayer(decl::AnyView(CompletedCheck(26 * s, 12 * s, false)), 26, 26, 75, -75, s));
  } else {
    // Minimum and maximum width are equal and the text is aligned to the right, so "3/8" and
    // "12/20" end at the same place.
    auto count = decl::Text(std::to_string(completed) + "/" + std::to_string(total))
                     .font(AppFont::appRounded(15 * s, platform::ui::FontWeight::Bold))
                     .foregroundColor(kBookTextGrey)
                     .lineLimit(1)
                     .frame(decl::FrameBounds{
                         .minWidth = 175 * s, .maxWidth = 175 * s, .alignment = decl::Alignment::trailing()})
                     .offset(-6 * s, -71 * s)
                     .accessibilityIdentifier("book.cell.count");
    layers.push_back(count);
  }
  // Aligned to the bottom, so a title of one line sits where the last line of a longer one would.
  // Long titles may shrink to 70 % to fit their two lines.
  layers.push_back(decl::Text(bookTitle(post, localized))
                       .font(AppFont::appRounded(17 * s, platform::ui::FontWeight::Bold))
                       .foregroundColor(kBookTextGrey)
                       .multilineTextAlignment(platform::ui::TextAlignment::Leading)
                       .lineLimit(2)
                       .minimumScaleFactor(0.7)
                       .frame(150 * s, 50 * s, decl::Alignment::bottomLeading())
                       .offset(10 * s, 40 * s));
  return decl::ZStack(std::move(layers)).frame(size, size).accessibilityIdentifier("book.cell." + post.post_id);
}

decl::AnyView BookDrawingCellView::body() const {
  // The grid decides the cell's width, so the scale is known only inside the reader. The closure
  // captures copies because it may run after this view value is gone.
  auto label = decl::GeometryReader([page = page, lock = lockRequirement,
                                     localized = localized](const decl::GeometryProxy& proxy) {
    const double w = proxy.size().width;
    const double s = w / 187;
    const auto* record = bookPageRecord(bookRecordsNow(), page.id);
    const bool complete = record && record->complete;
    const double progress = record ? record->progress : 0;
    const bool locked = lock > 0;

    std::vector<decl::AnyView> layers{
        decl::RoundedRectangle(16 * s).fill(kBookLightGrey).frame(w, w).offset(0, 3 * s),
        bookLayer(decl::RoundedRectangle(16 * s).fill(complete ? kBookGreen : Color::whiteColor()), 183, 181, 0, 0, s),
        bookLayer(
            bookPagePreview(page).clipShape(decl::AnyShape(decl::RoundedRectangle(14 * s))).opacity(locked ? 0.2 : 1),
            183, 181, 0, 0, s),
    };
    // Separate from the progress below: a locked page that already has saved progress shows both
    // the message and the bar.
    if (locked)
      layers.push_back(bookLayer(decl::Text(bookPageLockMessage(lock, localized))
                                     .font(AppFont::appRounded(16 * s, platform::ui::FontWeight::Bold))
                                     .foregroundColor(Color::rgb(76, 76, 76))
                                     .multilineTextAlignment(platform::ui::TextAlignment::Center)
                                     .accessibilityIdentifier("book.page.lock"),
                                 177, 100, 0, 44, s));
    // Finished comes first, so a finished page gets the check and no bar, whatever progress its
    // record holds. A page with no progress gets neither.
    if (complete) {
      layers.push_back(bookLayer(decl::AnyView(CompletedCheck(26 * s, 12 * s, false)), 26, 26, 77, -77, s));
    } else if (displayedDrawingProgress(progress) > 0) {
      // A progress that is not a number shows 0 %, and the bar never runs past its track.
      const double shown = displayedDrawingProgress(progress);
      const Color barGreen = Color::rgb(88, 204, 0);
      // The filled part lies on a pale track of the same green and grows from the left: a progress
      // of 0.4 gives 73.2 of 183 reference points.
      auto bar = decl::ZStack({decl::Rectangle().fill(barGreen.withAlpha(0.2)),
                               decl::Rectangle().fill(barGreen).frame(shown * 183 * s, 4 * s)},
                              decl::Alignment::leading())
                     .frame(183 * s, 4 * s);
      // The spacer pushes the bar to the card's bottom edge, and the clip cuts its ends to the
      // rounded corners, which a bar 4 points high would otherwise stick out of.
      layers.push_back(
          bookLayer(decl::VStack({decl::Spacer(), bar}, 0).clipShape(decl::AnyShape(decl::RoundedRectangle(14 * s))),
                    183, 181, 0, 0, s));
      layers.push_back(decl::Text(drawingProgressPercentText(progress))
                           .font(AppFont::appRounded(15 * s, platform::ui::FontWeight::Bold))
                           .foregroundColor(Color::whiteColor())
                           .lineLimit(1)
                           .fixedSize()
                           .offset(71 * s, -78 * s)
                           .accessibilityIdentifier("book.page.percent"));
    }
    return decl::ZStack(std::move(layers)).frame(w, w);
  });
  // Worked out a second time because the button needs these states and the values inside the
  // reader's closure can't be reached from here.
  const bool locked = lockRequirement > 0;
  const auto* record = bookPageRecord(bookRecordsNow(), page.id);
  const bool complete = record && record->complete;
  // A reader takes whatever space it is offered, so the square ratio is set out here; the drawing
  // above relies on it by using the width alone. Finished pages are disabled as well as locked
  // ones, so they can't be reopened from the book.
  return decl::Button(onPlay, label.aspectRatio(1, decl::AspectMode::Fit))
      .buttonStyle(bookPressStyle())
      .disabled(locked || complete)
      .accessibilityIdentifier("book.page." + page.id);
}

decl::AnyView BookDetailView::body() const {
  const double s = *ds;
  const auto pages = post.bookDrawings();
  const int completed = bookCompletedCount(pages, bookRecordsNow());

  // isClosing is set before the slide starts, so a second tap during it does nothing and onClose
  // runs once.
  auto close = [closing = isClosing, presented = isPresented, done = onClose] {
    if (*closing) return;
    closing.set(true);
    decl::withAnimation(decl::Animation::easeIn(0.3), [&] { presented.set(false); });
    // The delay equals the slide's 0.3 s; a shorter one would let the owner remove the sheet while
    // it is still moving. Change both together.
    runAfter(0.3, [done] {
      if (done) done();
    });
  };
  // Title and back button are separate layers, so the title stays centred on the full width and is
  // not pushed aside by the button. The 44-point frame with its content shape makes the tap area
  // larger than the 32-point arrow.
  auto header = decl::ZStack(
      {decl::VStack({decl::Text(bookTitle(post, localized))
                         .font(AppFont::appRounded(20 * s, platform::ui::FontWeight::Heavy))
                         .foregroundColor(kBookTextGrey)
                         .lineLimit(1)
                         .frame(std::nullopt, 44 * s)
                         .padding(decl::Edges::only(decl::Edge::Top), 6 * s),
                     decl::Text(std::to_string(completed) + " / " + std::to_string(pages.size()))
                         .font(AppFont::appRounded(17 * s, platform::ui::FontWeight::Bold))
                         .foregroundColor(kBookTextGrey.withAlpha(0.6))
                         .padding(decl::Edges::only(decl::Edge::Top), -6 * s)
                         .accessibilityIdentifier("book.detail.progress")},
                    0)
           .frame(decl::FrameBounds{.maxWidth = decl::kInfinity}),
       decl::HStack({decl::Button(close, decl::Image("arrow")
                                             .resizable()
                                             .renderingMode(platform::ui::RenderingMode::Template)
                                             .foregroundColor(kBookTextGrey)
                                             .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                                             .frame(32 * s, 32 * s)
                                             .frame(44 * s, 44 * s)
                                             .contentShape(decl::AnyShape(decl::Rectangle())))
                         .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(
                             std::make_shared<HapticCompositeFadeStyle>()))
                         .padding(platform::ui::EdgeInsets{6 * s, 10 * s, 0, 0})
                         .accessibilityIdentifier("book.detail.close"),
                     decl::Spacer()})},
      decl::Alignment::top());

  std::vector<decl::AnyView> cells;
  cells.reserve(pages.size());
  // The cells share the one count taken above, so their locks agree with each other and with the
  // number in the header.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Keeps its own copy of the page, since it runs long after the loop. Setting the play state is
    // what opens the game.
    auto playPage = [page = pages[i], playState = play] {
      HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light);
      playState.set(page);
    };
    cells.push_back(
        decl::AnyView(BookDrawingCellView(pages[i], bookPageLockRequirement(i, completed), playPage, localized))
            .id(pages[i].id));
  }
  const int columns = bookDetailColumnCount(*screen);
  std::vector<decl::GridItem> items(static_cast<std::size_t>(columns),
                                    decl::GridItem::flexible(10, decl::kInfinity, 7 * s));
  auto grid = decl::ScrollView(decl::LazyVGrid(std::move(items), std::move(cells), 7 * s)
                                   .padding(platform::ui::EdgeInsets{0, 16 * s, 11 * s, 16 * s}));

  // Until presented, the sheet stands one screen width to the right, so changing isPresented
  // slides it in or out. It takes no touches while hidden or closing.
  auto sheet = decl::VStack({header.frame(std::nullopt, 80 * s), grid}, 0)
                   .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity})
                   .background(decl::Rectangle().fill(Color::whiteColor()).ignoresSafeArea())
                   .offset(*isPresented ? 0 : screen->width, 0)
                   .allowsHitTesting(*isPresented && !*isClosing);

  // The change is posted to the next turn of the main loop so that the sheet is first laid out off
  // screen and has a place to slide from. The guard keeps a repeated appearance from starting the
  // slide again.
  auto appear = [presented = isPresented] {
    if (*presented) return;
    platform::RunLoop::main().post(
        [presented] { decl::withAnimation(decl::Animation::easeOut(0.3), [&] { presented.set(true); }); });
  };
  // The delivered records are ignored; the counter just marks a change, and the next build reads
  // the store itself.
  auto follow = [revision = recordsRevision](const ProjectStore::Records&) { revision.set(*revision + 1); };
  // The launch is made when the cover opens, not for each cell. Without a screen factory a plain
  // white screen is shown.
  auto cover = [screenFor = gameScreen, src = source, policy = startInterstitialPolicy,
                book = post](const DrawingRaw& page) {
    const auto launch = bookPageLaunch(book, page, src, policy);
    return screenFor ? screenFor(launch) : decl::AnyView(decl::Rectangle().fill(Color::whiteColor()));
  };
  auto result =
      sheet.fullScreenCover<DrawingRaw>(play.binding(), cover).onAppear(appear).accessibilityIdentifier("book.detail");
  // Without a store there is nothing to follow, and the sheet is returned as it is.
  if (const auto store = ProjectStore::shared())
    result = result.onReceive(store->recordsPublisher(), std::function<void(const ProjectStore::Records&)>(follow));
  return result;
}

}  // namespace dotwell
