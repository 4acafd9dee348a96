/*
 * Builds the catalog screen: a scrolling grid of tiles under a floating block of carousel and
 * category pills, with a header bar, a milestone gauge and layers for the milestone panel, a book
 * and a drawing preview. body() reads the model through its observer and assembles these pieces.
 * Taps write to view states such as preview, bookDetail and open, and the rebuild that follows
 * shows the matching layer or full-screen cover. Scrolling goes through a separate scroll state,
 * so it rebuilds the floating block alone. withReactions() attaches the loads and subscriptions,
 * among them the daily artwork load, which guards itself against overlapping triggers.
 */
#include <Catalog/CatalogView.h>

#include <Catalog/CatalogAnalytics.h>
#include <Catalog/CatalogBooks.h>
#include <Catalog/CatalogCarousel.h>
#include <Catalog/CatalogHeader.h>
#include <Catalog/CatalogLog.h>
#include <Catalog/CatalogWaits.h>
#include <Catalog/CatalogPlaceholders.h>
#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogTiles.h>
#include <Catalog/DrawingCell.h>
#include <Previews/DrawingPreviewView.h>

#include <Overlay/KitTimers.h>
#include <Overlay/PressStyles.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// One set of hooks shared by all catalog views. Being a function-local static, it is built on the
// first call, so installing hooks during start-up does not depend on the order of static
// initialisation.
CatalogScreenHooks& catalogScreenHooks() {
  static CatalogScreenHooks hooks;
  return hooks;
}

// Carries the measured height of the floating block up to its onPreferenceChange. Reducing by
// maximum means a default of 0 cannot replace a real height: 180 and 0 give 180.
struct CatalogHeaderHeightKey {
  using Value = double;
  static Value defaultValue() { return 0; }
  static void reduce(Value& value, const Value& next) { value = std::max(value, next); }
};

constexpr const char* kCatalogDisplayedOnceKey = "catalog_displayed_once";

// The style is made once and shared by the tiles, so a grid rebuild does not allocate one for each
// tile.
std::shared_ptr<const decl::PrimitiveButtonStyle> catalogPressStyle() {
  static const auto style = std::make_shared<PixelPressEffectStyle>(2, true, true);
  return std::static_pointer_cast<const decl::PrimitiveButtonStyle>(style);
}

// The 20-point glyph sits in a 44-point frame, both scaled by s, so the button's area is larger
// than the mark it shows.
decl::AnyView catalogCloseButton(double s, std::function<void()> close) {
  return decl::Button(std::move(close), decl::Text("\u2715")
                                            .font(AppFont::appRounded(20 * s, platform::ui::FontWeight::Bold))
                                            .foregroundColor(Color::rgb(75, 75, 75))
                                            .frame(44 * s, 44 * s))
      .accessibilityIdentifier("catalog.close");
}

// The order of the modifiers shapes the card: the 16-point padding comes before the background and
// so lies inside the white card, while the 20-point padding comes after it and keeps the card off
// the sides of the screen.
decl::AnyView catalogPanel(double s, decl::AnyView content) {
  return decl::ZStack({decl::Rectangle().fill(Color{0, 0, 0, 0.45}).ignoresSafeArea(),
                       content.padding(16 * s)
                           .background(decl::RoundedRectangle(24 * s).fill(Color::whiteColor()))
                           .padding(decl::Edges::horizontal(), 20 * s)});
}

// Free coroutines: their parameters live in their frames.
platform::Task<void> loadCatalogShortEvent(std::shared_ptr<CatalogModel> model) {
  // The shared pointer in the frame keeps the model alive while the load is suspended, even if the
  // view that started it has gone.
  auto load = model->loadShortEventIfNeeded();
  co_await std::move(load);
}

platform::Task<void> refreshCatalogGifts(std::shared_ptr<CatalogProgress> gifts) {
  auto refresh = gifts->refreshUnlockedGifts();
  co_await std::move(refresh);
}

// The cover shown when the app has no game screen to present: the picture and a close button.
struct CatalogGameCover : decl::View<CatalogGameCover> {
  CatalogGameLaunch launch;
  decl::Environment<decl::DismissKey> dismiss;
  decl::Environment<decl::DesignScaleKey> ds;

  explicit CatalogGameCover(CatalogGameLaunch launched) : launch(std::move(launched)) {}
  decl::AnyView body() const {
    const double s = *ds;
    // The dismiss action is copied out of the environment here, so the closure does not point back
    // into this view value.
    auto close = [dismissAction = *dismiss] { dismissAction(); };
    // Interpolation is off so that the enlarged picture keeps hard pixel edges instead of being
    // blurred.
    return decl::ZStack({decl::Rectangle().fill(Color::whiteColor()).ignoresSafeArea(),
                         decl::VStack({decl::HStack({decl::Spacer(), catalogCloseButton(s, close)}),
                                       decl::Image(tileColorImage(launch.post))
                                           .resizable()
                                           .interpolation(platform::ui::Interpolation::None)
                                           .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                                           .padding(24 * s),
                                       decl::Spacer()})})
        .accessibilityIdentifier("catalog.game." + launch.post.post_id);
  }
};

// The event's banner until the reward panels provide theirs: a card in the event's colour with
// its title.
decl::AnyView catalogEventBannerStandIn(const ShortEvent& event, double s) {
  const Color colour = packedCarouselColor(parseCarouselColor(event.bgHex));
  // A long title stays on one line and shrinks to 0.6 of its size before it is cut: at s = 1 that
  // is from 22 down to 13.2 points.
  return decl::Text(event.title)
      .font(AppFont::appRounded(22 * s, platform::ui::FontWeight::Bold))
      .foregroundColor(Color::whiteColor())
      .lineLimit(1)
      .minimumScaleFactor(0.6)
      .padding(16 * s)
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 96 * s})
      .background(decl::RoundedRectangle(18 * s).fill(colour))
      .padding(decl::Edges::horizontal(), 16 * s);
}

// Clears a daily artwork load's flag when the load ends, however it ends.
struct CatalogDailyArtLoadEnd {
  // A copy of the caller's state. Clearing it reaches the caller because copies of a State share
  // one value.
  decl::State<bool> flag;
  explicit CatalogDailyArtLoadEnd(decl::State<bool> loading) : flag(std::move(loading)) {}
  // A copy would clear the flag when it was destroyed, while the load it stands for was still
  // running.
  CatalogDailyArtLoadEnd(const CatalogDailyArtLoadEnd&) = delete;
  CatalogDailyArtLoadEnd& operator=(const CatalogDailyArtLoadEnd&) = delete;
  ~CatalogDailyArtLoadEnd() { flag.set(false); }
};

// Used both by the full-screen cover and by the book sheet, so a game looks the same from either.
// An empty hook falls back to the plain cover.
decl::AnyView catalogGameScreenFor(const CatalogGameLaunch& launch) {
  if (const auto& game = catalogScreenHooks().gameScreen) return game(launch);
  return decl::AnyView(CatalogGameCover(launch));
}

}  // namespace

// Makes up to three tries to show the picture of today's daily post. A try succeeds when the post
// arrives and is still today's; no post for the day, an empty fetch and an error all lead to the
// next try. The image and id that are set belong to the screen and outlive this call.
platform::Task<void> loadCatalogDailyArt(std::shared_ptr<CatalogModel> model,
                                         decl::State<std::optional<platform::ui::Image>> image,
                                         decl::State<std::optional<std::string>> postId, decl::State<bool> isLoading) {
  // There is no suspension between this test and the set below, so two triggers on the main loop
  // cannot both get through.
  if (*isLoading) co_return;
  isLoading.set(true);
  // However the load ends, a cancelled content read included, the next trigger may load again.
  const CatalogDailyArtLoadEnd end{isLoading};
  // Indexed after the attempt counter has been raised, so the waits are 0.25 s before the second
  // try and 0.75 s before the third; the first try starts at once.
  static constexpr std::array<double, 3> kWaits = {0, 0.25, 0.75};
  // This reference stays valid across the awaits because the model is held by the coroutine's own
  // parameter.
  auto& sources = model->sources();
  for (std::size_t attempt = 0;;) {
    try {
      auto readMonths = catalog_waits::bounded(CatalogModel::kDeviceReadTimeoutSeconds, sources.dailyMonths());
      const auto months = co_await std::move(readMonths);
      const auto id = dailyPostId(months, platform::Clock::shared().now());
      if (id) {
        // Both parts are needed. At midnight the image is cleared but the id stays, so an equal id
        // alone does not prove that a picture is showing. With both in place, a return to the tab
        // on the same day ends here without a fetch.
        if (*postId == id && *image) co_return;
        // The old picture goes before the fetch starts, so it is not shown for the new day while
        // the new one is on its way or if it fails to arrive.
        if (*postId != id) image.set(std::nullopt);
        // The fetch gets 2.25 s and the wait around it gets that plus the slack, so the fetch's
        // own limit is due first.
        auto fetch = catalog_waits::bounded(2.25 + catalog_waits::kGuardSlackSeconds, sources.fetchPosts({*id}, 2.25));
        const auto posts = co_await std::move(fetch);
        if (!posts.empty()) {
          // The day or the months may have changed while the fetch was suspended, so the id is
          // worked out again from fresh values. If a fetch begun at 23:59:59 ends after midnight,
          // the ids differ, nothing is stored and the next try looks up the new day's post.
          auto again = catalog_waits::bounded(CatalogModel::kDeviceReadTimeoutSeconds, sources.dailyMonths());
          const auto monthsNow = co_await std::move(again);
          if (dailyPostId(monthsNow, platform::Clock::shared().now()) == id) {
            image.set(tileColorImage(posts.front()));
            postId.set(*id);
            co_return;
          }
        }
      }
    } catch (...) {
      // Cancellation leaves the coroutine from here, and the guard above clears the flag on the
      // way out. Other errors count as a failed try and go on to the retry.
      catalog_waits::rethrowIfCancelled();
    }
    // Raised before it is compared, so the third failure makes it 3, equal to the size of the
    // table, and the wait below is not indexed past its end.
    if (++attempt == kWaits.size()) {
      catalogLog().warning("[CatalogView] daily carousel artwork unavailable after retries");
      co_return;
    }
    try {
      co_await platform::sleep(platform::Clock::shared(), catalog_waits::seconds(kWaits[attempt]));
    } catch (...) {
      // A wait that throws, as a cancelled one does, ends the load quietly instead of starting
      // another try.
      co_return;
    }
  }
}

// Runs until its sleep is cancelled, clearing the picture once at each change of day.
static platform::Task<void> clearCatalogDailyArtAtMidnight(decl::State<std::optional<platform::ui::Image>> image,
                                                           std::function<void()> reload) {
  for (;;) {
    const auto now = platform::Clock::shared().now();
    // Found through the calendar rather than by adding 24 hours, so a day made longer or shorter
    // by a clock change still ends at its own midnight. At 22:30 on the 5th, this is the start of
    // the 6th and the sleep lasts an hour and a half. It is worked out afresh on each pass.
    const auto midnight = platform::startOfDay(platform::addDays(platform::calendarDay(now), 1));
    try {
      co_await platform::sleep(platform::Clock::shared(), midnight - now);
    } catch (...) {
      co_return;
    }
    // The card's date is the day it is built on: without this reload yesterday's picture stayed
    // under the new date until a trigger loaded today's, so it goes with the day and today's
    // loads at once.
    image.set(std::nullopt);
    reload();
  }
}

platform::Task<void> revealCatalogShortEventBanner(std::function<void()> scroll) {
  try {
    co_await platform::sleep(platform::Clock::shared(), std::chrono::milliseconds(250));
  } catch (const std::exception& error) {
    // A cancelled wait only ends early: the banner is brought into view all the same.
    if (!platform::isCancellation(error)) throw;
  }
  // The scroll is called inside the animation block so that the move it causes is animated rather
  // than a jump. An empty function is skipped.
  decl::withAnimation(decl::Animation::timingCurve(0.39, 0.575, 0.565, 1, 1.0), [&] {
    if (scroll) scroll();
  });
}

// The parameter has been moved from, so the body reads the member instead. The view is rebuilt for
// the properties listed here; if body() comes to read another one, it has to be added or its
// changes will not show.
CatalogModelObserver::CatalogModelObserver(std::shared_ptr<CatalogModel> m) : model(std::move(m)) {
  observe(model->categories, model->selected, model->posts, model->loading, model->loadingMore, model->error,
          model->shortEvent, model->shortEventThumb);
}

// Replaces the whole set, so a hook left out of the new one becomes empty. Some hooks are read
// when the screen is built and others when a tap happens, so the set should be in place before the
// first catalog view is built.
void CatalogView::setScreenHooks(CatalogScreenHooks hooks) { catalogScreenHooks() = std::move(hooks); }

// The tracker, scroll state, load scope and proxy slot are held by pointer, so callbacks change
// the shared object in place without setting a view state. A null gift store falls back to the
// shared one.
CatalogView::CatalogView(std::shared_ptr<CatalogModel> model, std::function<void()> redisplayed,
                         std::shared_ptr<CatalogProgress> gifts)
    : observer(std::make_shared<CatalogModelObserver>(std::move(model))),
      onCatalogRedisplayed(std::move(redisplayed)),
      scrollTracker(std::make_shared<CatalogScrollTracker>()),
      scrollState(std::make_shared<CatalogScrollState>()),
      dailyArtLoads(std::make_shared<platform::CoroutineScope>(platform::RunLoop::main().executor())),
      scrollProxy(std::make_shared<decl::ScrollViewProxy>()),
      progress(gifts ? std::move(gifts) : CatalogProgress::shared()) {}

// Setting the state is what presents the game cover. The function is static and takes the state as
// an argument, so delayed callbacks can call it without holding the view.
void CatalogView::launch(const decl::State<std::optional<CatalogGameLaunch>>& open, const CatalogPost& post,
                         CatalogDrawingSource source) {
  open.set(catalogLaunch(post, source, CatalogInterstitialPolicy::none));
}

// A snapshot of what lies over the grid at this build. The event banner uses it to tell whether it
// is in front, and the header to tell whether it is on screen.
CatalogScreenCovers CatalogView::covers() const {
  return CatalogScreenCovers{.catalogTabSelected = *catalogTabSelected,
                             .gameOpen = open->has_value(),
                             .previewOpen = preview->has_value(),
                             .bookOpen = bookDetail->has_value()};
}

decl::AnyView CatalogView::eventBanner(CatalogModel& model, double s) const {
  // The event must be present: the optional is dereferenced unchecked, and body() tests it before
  // calling.
  const auto& event = *model.shortEvent.get();
  // The reveal scrolls a while later, through the reader's proxy as it is then.
  auto reveal = [proxy = *scrollProxy] {
    platform::spawn(platform::RunLoop::main().executor(), revealCatalogShortEventBanner([proxy] {
                      proxy->scrollTo(std::string(kShortEventHeaderScrollTarget), decl::UnitPoint::top());
                    }));
  };
  const bool isActive = catalogIsInFront(covers());
  const auto& factory = catalogScreenHooks().shortEventRewardBanner;
  auto banner = factory ? factory(event, model.shortEventThumb.get(), isActive, reveal)
                        : catalogEventBannerStandIn(event, s);
  return banner.accessibilityIdentifier("catalog.event.banner").padding(decl::Edges::only(decl::Edge::Top), 8 * s);
}

// An unchanged offset sends nothing, so scroll callbacks that leave the block where it is cost no
// rebuild. The value is stored before the change is sent, so an observer that reads it back gets
// the new one.
void CatalogScrollState::setHeaderOffset(double offset) {
  if (offset == headerOffset_) return;
  headerOffset_ = offset;
  sendChange();
}

// Several scroll phases map to the same flag: going from one moving phase to another stays true
// and sends nothing, and observers hear of the start and the stop.
void CatalogScrollState::setScrolling(bool scrolling) {
  if (scrolling == isScrolling_) return;
  isScrolling_ = scrolling;
  sendChange();
}

namespace {

// The floating block: the carousel and the pills, slid up by the scroll. It observes the scroll
// state alone, so a scroll frame rebuilds it and nothing else; the carousel and the pills are
// handed over as the same descriptions each time, so they are not built again, and the block
// slides by whole pixels, so the pills' drawing is kept as it moves.
struct CatalogViewFloatingBlock : decl::View<CatalogViewFloatingBlock> {
  decl::ObservedObject<CatalogScrollState> scroll;
  // Both versions are made in advance by the screen, so the block can swap them during a scroll
  // without asking the screen to rebuild.
  decl::AnyView advancingCarousel;
  decl::AnyView stillCarousel;
  // Empty while the model has no categories; the block is then the carousel alone.
  std::optional<decl::AnyView> strip;
  double headerHeight = 0;
  double s = 1;
  std::function<void(double)> measured;

  decl::AnyView body() const {
    const double pixels = platform::ui::DisplayScale::current();
    const double offset = scroll->headerOffset();
    const double shown = catalogFloatingBlockShift(offset, pixels);
    // The carousel advances by itself while the scroll is at rest and more than 50 scaled points
    // of the block are still in view. With a height of 200 and s = 1 it runs at an offset of 149
    // and stops at 150. Before the first measurement the height is 0, the limit is 0 and it stays
    // still.
    const bool autoAdvance = !scroll->isScrolling() && offset < std::max(headerHeight - 50 * s, 0.0);
    std::vector<decl::AnyView> block{autoAdvance ? advancingCarousel : stillCarousel};
    if (strip) block.push_back(*strip);
    // The clear background takes the block's own size, so it measures the height without affecting
    // the layout. The offset comes last and moves the drawing, not the measured height, so sliding
    // the block does not feed back into the grid's padding.
    return decl::VStack(std::move(block), 0)
        .background(decl::Rectangle().fill(Color::whiteColor()))
        .background(decl::GeometryReader([](const decl::GeometryProxy& proxy) {
          return decl::Rectangle().fill(Color::clear()).preference<CatalogHeaderHeightKey>(proxy.size().height);
        }))
        .onPreferenceChange<CatalogHeaderHeightKey>([m = measured](const double& height) { m(height); })
        .offset(0, -shown);
  }
};

}  // namespace

decl::AnyView CatalogView::tile(CatalogModel& model, const CatalogPost& post) const {
  const bool book = catalogPostIsBook(post);
  // The tile's closures hold the model weakly, so a tile does not keep it alive. Once the model
  // has gone, a text falls back to its key.
  std::weak_ptr<CatalogModel> texts = observer->model;
  auto localized = [texts](std::string_view key) {
    auto m = texts.lock();
    return m ? m->sources().localized(key) : std::string(key);
  };
  // A book cell is square and needs its width to lay itself out, hence the geometry reader. A
  // drawing cell has a ratio of 43 to 42: 86 points wide gives 84 high.
  auto label =
      book ? decl::AnyView(decl::GeometryReader([post, localized](const decl::GeometryProxy& proxy) {
               return decl::AnyView(BookCell(post, proxy.size().width, localized));
             })).aspectRatio(1, decl::AspectMode::Fit)
           : decl::AnyView(DrawingCell(post, std::nullopt, false)).aspectRatio(43.0 / 42.0, decl::AspectMode::Fit);
  // The tap writes to captured states, and the next build shows the book sheet or the preview from
  // them.
  auto tap = [post, book, previewState = preview, bookState = bookDetail] {
    if (book) {
      // Without a bridge the feedback is skipped and the book still opens.
      if (const auto bridge = MurraBridge::shared()) bridge->sendViewPostFeedback(post.post_id);
      bookState.set(post);
    } else {
      previewState.set(post);
    }
  };
  auto button =
      decl::Button(tap, label).buttonStyle(catalogPressStyle()).accessibilityIdentifier("catalog.tile." + post.post_id);
  std::weak_ptr<CatalogModel> weak = observer->model;
  // Runs at each appearance of the tile, not just the first, and looks at the posts held at that
  // moment. A tile built before the list grew is therefore judged by its place in the current
  // list.
  auto appear = [weak, id = post.post_id] {
    auto m = weak.lock();
    if (m && catalogTileTriggersLoadMore(m->posts.get(), id)) m->loadMore();
  };
  (void)model;
  // Identity follows the post, not the position. When pinned gifts push the tiles along, each
  // keeps its own state and does not fade in again.
  return decl::AnyView(CatalogTileAppearance(button, appear)).id(post.post_id);
}

decl::AnyView CatalogView::grid(CatalogModel& model, double s) const {
  const auto columns = catalogGridColumns(*screen);
  std::vector<decl::AnyView> cells;
  const auto& posts = model.posts.get();
  // The extra 24 places leave room for skeletons; this is a reservation, not a limit.
  cells.reserve(posts.size() + 24);
  for (const auto& post : posts) cells.push_back(tile(model, post));
  // Skeletons depend on either kind of load, so they stand in for a first page and also follow the
  // posts already shown while more are fetched.
  const auto skeletons = catalogSkeletonCount(columns.count, posts.size(),
                                              model.loading.get() || model.loadingMore.get());
  for (std::size_t i = 0; i < skeletons; ++i)
    cells.push_back(
        decl::AnyView(SkeletonCell{}).accessibilityIdentifier("catalog.skeleton").id("skeleton-" + std::to_string(i)));
  // Columns have a fixed width with gaps of 7. Three columns 110 wide at s = 1 would take 3 × 110
  // + 2 × 7 = 344 points.
  std::vector<decl::GridItem> items(static_cast<std::size_t>(columns.count),
                                    decl::GridItem::fixed(columns.width * s, 7 * s));
  return decl::LazyVGrid(std::move(items), std::move(cells), 12 * s);
}

decl::AnyView CatalogView::categoryStrip(CatalogModel& model, double s) const {
  std::vector<decl::AnyView> pills;
  std::weak_ptr<CatalogModel> weak = observer->model;
  for (const auto& id : model.categories.get()) {
    // The click is reported before the selection changes, so the report is made while the model
    // still holds the category the user came from.
    auto action = [weak, id] {
      auto m = weak.lock();
      if (!m) return;
      CatalogAnalytics::categoryClicked(m->sources(), id);
      m->select(id);
    };
    pills.push_back(
        decl::AnyView(CategoryPill(model.categoryTitle(id), categoryIconName(id), id == model.selected.get(), action))
            .accessibilityIdentifier("catalog.pill." + id)
            .id(id));
  }
  return decl::HStack(std::move(pills), 8 * s).padding(platform::ui::EdgeInsets{2 * s, 16 * s, 2 * s, 16 * s});
}

decl::AnyView CatalogView::previewLayer(CatalogModel& model) const {
  if (!*preview) return decl::AnyView(decl::Group({}));
  const auto source = catalogSelectedCategorySource(model.selected.get());
  // Play does not open the game; it stores the launch for the closing step below. A restart asks
  // for the interstitial always, other actions after the first drawing.
  auto play = [source, pending = pendingLaunch](const CatalogPost& post, DrawingPreviewPlayAction action) {
    const auto policy = action.kind == DrawingPreviewPlayAction::Kind::restart
                            ? CatalogInterstitialPolicy::always
                            : CatalogInterstitialPolicy::afterFirstDrawing;
    pending.set(catalogLaunch(post, source, policy));
  };
  // The pending launch is copied before it is cleared, and cleared even when nothing is opened, so
  // it cannot start a game at a later close. Closing without playing finds it empty and opens
  // nothing.
  auto closed = [previewState = preview, pending = pendingLaunch, openState = open] {
    const auto launch = *pending;
    pending.set(std::nullopt);
    previewState.set(std::nullopt);
    // The game opens once the preview has gone, on the next turn of the main loop.
    if (launch) platform::RunLoop::main().post([openState, launch] { openState.set(launch); });
  };
  // Keyed by the post, so a preview of another drawing starts with fresh state instead of taking
  // over the last one's.
  return decl::AnyView(DrawingPreviewView(**preview, false, std::nullopt, play, closed))
      .id((*preview)->post_id)
      .transition(decl::Transition::opacity());
}

decl::AnyView CatalogView::bookLayer(CatalogModel& model) const {
  if (!*bookDetail) return decl::AnyView(decl::Group({}));
  std::weak_ptr<CatalogModel> weak = observer->model;
  auto localized = [weak](std::string_view key) {
    auto m = weak.lock();
    return m ? m->sources().localized(key) : std::string(key);
  };
  (void)model;
  auto close = [bookState = bookDetail] { bookState.set(std::nullopt); };
  // The z-index draws the book over its sibling layers, the preview included, although the preview
  // comes later in the stack.
  return decl::AnyView(BookDetailView(**bookDetail, CatalogDrawingSource::bookDetail, CatalogInterstitialPolicy::none,
                                      close, localized, catalogGameScreenFor))
      .id((*bookDetail)->post_id)
      .zIndex(2);
}

decl::AnyView CatalogView::milestoneLayer() const {
  if (!*showMilestones) return decl::AnyView(decl::Group({}));
  auto close = [flag = showMilestones] { flag.set(false); };
  // The panel is told to close first and the game opens 0.3 s later, which leaves time for the
  // fade before the cover comes up.
  auto play = [flag = showMilestones, openState = open](const CatalogPost& post) {
    flag.set(false);
    runAfter(0.3, [openState, post] { launch(openState, post, CatalogDrawingSource::forYou); });
  };
  auto panel = progress->milestonePanel(close, play);
  // When the gift store offers no panel, an empty card with a close button takes its place, so the
  // gauge still opens something that can be closed.
  auto shown = panel ? *panel
                     : catalogPanel(1, decl::VStack({decl::HStack({decl::Spacer(), catalogCloseButton(1, close)}),
                                                     decl::Spacer(120)}))
                           .accessibilityIdentifier("catalog.panel.milestones");
  return shown.transition(decl::Transition::opacity());
}

decl::AnyView CatalogView::withReactions(decl::AnyView content) const {
  const auto model = observer->model;
  // The subscriptions below hold the model and gift store weakly, while the tasks hold them
  // strongly because their loads need them until they end.
  const std::weak_ptr<CatalogModel> weakModel = model;
  const std::weak_ptr<CatalogProgress> weakGifts = progress;
  const auto& hooks = catalogScreenHooks();

  // The loads started by a return to the tab or by the app becoming active belong to the screen;
  // the one of each appearance to its task.
  const auto loads = *dailyArtLoads;
  auto loadDailyArt = [weakModel, loads, image = dailyArtImage, id = dailyArtPostId, busy = dailyArtIsLoading] {
    if (auto m = weakModel.lock()) loads->launch(loadCatalogDailyArt(m, image, id, busy));
  };
  // The gift store tells its observers of a value before it stores it, so a request is cleared
  // once the delivery is over: cleared inside it, the value being delivered would be stored
  // after the clear, and the gift would open again at the view's next appearance.
  auto clearAfterDelivery = [weakGifts](void (CatalogProgress::*clear)()) {
    platform::RunLoop::main().post([weakGifts, clear] {
      if (auto gifts = weakGifts.lock()) ((*gifts).*clear)();
    });
  };

  // Without a hook this publisher sends nothing, so the tab flag keeps its initial value and no
  // load is started by a tab change.
  auto tabSelected = hooks.catalogTabSelected ? hooks.catalogTabSelected()
                                              : platform::Publisher<bool>([](platform::Publisher<bool>::Sink) {
                                                  return platform::AnyCancellable();
                                                });
  std::function<void(const bool&)> onTab = [loadDailyArt](const bool& shown) {
    if (shown) loadDailyArt();
  };
  // Written only on a change, so a repeated value does not rebuild the screen.
  std::function<void(const bool&)> followTab = [tabState = catalogTabSelected](const bool& shown) {
    if (*tabState != shown) tabState.set(shown);
  };
  std::function<void(const platform::system::Notification&)> onActive =
      [loadDailyArt](const platform::system::Notification&) { loadDailyArt(); };
  std::function<void(const std::optional<CatalogPost>&)> onPlayRequest =
      [clearAfterDelivery, openState = open](const std::optional<CatalogPost>& post) {
        // The publisher carries empty values too. Skipping them means that clearing a request does
        // not start another launch or another clear.
        if (!post) return;
        clearAfterDelivery(&CatalogProgress::clearGiftPlayRequest);
        runAfter(kGiftLaunchDelaySeconds,
                 [openState, gift = *post] { launch(openState, gift, CatalogDrawingSource::giftCollectPlay); });
      };
  std::function<void(const std::optional<CatalogPost>&)> onInjection =
      [clearAfterDelivery, weakModel](const std::optional<CatalogPost>& post) {
        if (!post) return;
        clearAfterDelivery(&CatalogProgress::clearGiftCatalogInjection);
        if (auto m = weakModel.lock()) m->pinGiftPosts({*post});
      };
  std::function<void(const std::vector<CatalogPost>&)> onUnlocked =
      [weakModel, pins = giftPins](const std::vector<CatalogPost>& posts) {
        // The list is stored before it is pinned because the handler for the end of a load pins it
        // again from this state. It replaces the previous list, so a gift no longer in it is not
        // pinned again.
        pins.set(posts);
        if (auto m = weakModel.lock()) m->pinGiftPosts(*pins);
      };
  // After the update that ended a load, as a change handler runs, so the pins go in over the
  // list the load published. Every end counts, not only a change of the flag: the fresh page that
  // replaces the posts shown from the device ends a load that had already ended, and would drop
  // the pins. Pinning again is harmless, as the model skips posts it already holds.
  std::function<void(const bool&)> onLoading = [weakModel, pins = giftPins](const bool& loading) {
    if (loading) return;
    if (auto m = weakModel.lock()) m->pinGiftPosts(*pins);
  };

  // The tab is subscribed to twice. The load drops the first value, since the appearance task
  // already covers it, and ignores repeats: true, true, false, true starts one load, at the last
  // value. The flag takes the first value as well, because it has to match the current tab.
  return content.task([model] { return loadCatalogShortEvent(model); })
      .task([gifts = progress] { return refreshCatalogGifts(gifts); })
      .task([model, image = dailyArtImage, id = dailyArtPostId, busy = dailyArtIsLoading] {
        return loadCatalogDailyArt(model, image, id, busy);
      })
      .task([image = dailyArtImage, loadDailyArt] { return clearCatalogDailyArtAtMidnight(image, loadDailyArt); })
      .onReceive(tabSelected.removeDuplicates().dropFirst(), onTab)
      .onReceive(tabSelected, followTab)
      .onReceive(platform::system::NotificationCenter::defaultCenter().publisher(
                     std::string(platform::system::kApplicationDidBecomeActiveNotification)),
                 onActive)
      .onReceive(progress->giftPlayRequest(), onPlayRequest)
      .onReceive(progress->giftCatalogInjection(), onInjection)
      .onReceive(progress->unlockedUncompletedGiftPosts(), onUnlocked)
      .onReceive(model->loading.publisher().dropFirst().receiveOn(platform::RunLoop::main().executor()), onLoading);
}

decl::AnyView CatalogView::body() const {
  auto& model = *observer->model;
  const double s = *ds;

  std::vector<decl::AnyView> column;
  // Both conditions are needed: the category may be selected before the event has arrived, and
  // eventBanner() reads the event unchecked.
  if (model.selected.get() == kShortEventCategory && model.shortEvent.get()) column.push_back(eventBanner(model, s));
  // The error page replaces an empty grid. If posts are already shown, a failed load leaves them
  // in place.
  if (model.error.get() && model.posts.get().empty()) {
    std::weak_ptr<CatalogModel> weak = observer->model;
    auto retry = [weak] {
      auto m = weak.lock();
      if (!m) return;
      // A first load that failed may have left no selection, so the retry takes the first
      // category. With no categories either, it selects the empty id.
      std::string id = m->selected.get();
      if (id.empty() && !m->categories.get().empty()) id = m->categories.get().front();
      m->select(id);
    };
    column.push_back(decl::AnyView(NoContentView(model.sources().localized("catalog_no_internet_title"),
                                                 model.sources().localized("catalog_no_internet_subtitle"),
                                                 model.sources().localized("catalog_no_internet_retry_button"), retry))
                         .padding(decl::Edges::only(decl::Edge::Top), 80));
  } else {
    column.push_back(grid(model, s).padding(decl::Edges::vertical(), 12 * s));
  }
  // The floating block lies over the scroll area, so the column starts below it by the measured
  // height. The id marks the target that the banner's reveal scrolls to.
  auto stack = decl::VStack(std::move(column), 0)
                   .padding(decl::Edges::only(decl::Edge::Top), *headerHeight)
                   .id(std::string(kShortEventHeaderScrollTarget));

  auto tracker = *scrollTracker;
  auto scroll = *scrollState;
  // Reading gives back the last tracked position. Writing turns it into a header offset with the
  // height known at that moment, not at build time, and changes the scroll state without touching
  // the screen's own states.
  auto offsetBinding = decl::Binding<platform::ui::Point>(
      [tracker] {
        return platform::ui::Point{0, tracker->previousScroll};
      },
      [tracker, scroll, heightState = headerHeight, s](platform::ui::Point point) {
        scroll->setHeaderOffset(trackCatalogHeaderOffset(*tracker, point.y, scroll->headerOffset(), *heightState, s));
      });
  auto scrolling = decl::ScrollView(stack,
                                    decl::ScrollOptions{
                                        .vertical = true,
                                        .horizontal = false,
                                        .showsIndicators = true,
                                        .offset = offsetBinding,
                                        .onPhaseChange =
                                            [scroll](decl::ScrollPhase, decl::ScrollPhase phase) {
                                              scroll->setScrolling(phase != decl::ScrollPhase::Idle);
                                            },
                                    })
                       .accessibilityIdentifier("catalog.grid");

  std::function<decl::AnyView(bool)> carousel;
  {
    std::weak_ptr<CatalogModel> weak = observer->model;
    auto onEvent = [weak] {
      if (auto m = weak.lock()) {
        CatalogAnalytics::carouselClicked(m->sources(), CarouselButton::shortEvent);
        m->selectShortEvent();
      }
    };
    // The click report needs the model, but the switch to the daily tab does not, so it happens
    // even if the model has gone.
    auto onDaily = [weak] {
      if (auto m = weak.lock()) CatalogAnalytics::carouselClicked(m->sources(), CarouselButton::daily);
      if (const auto& daily = catalogScreenHooks().selectDailyTab) daily();
    };
    auto text = [weak](std::string_view key) {
      auto m = weak.lock();
      return m ? m->sources().localized(key) : std::string(key);
    };
    // Copies the artwork and event of this build, so the advancing and still versions show the
    // same content and swapping them changes nothing but the motion.
    carousel = [art = *dailyArtImage, event = model.shortEvent.get(), thumb = model.shortEventThumb.get(), onEvent,
                onDaily, text, s](bool autoAdvance) {
      return decl::AnyView(CatalogCarousel(art, event, thumb, autoAdvance, onEvent, onDaily, text))
          .padding(platform::ui::EdgeInsets{8 * s, 0, 4 * s, 0});
    };
  }
  std::optional<decl::AnyView> strip;
  // Without categories there is no strip at all, so the block's measured height does not include
  // an empty bar.
  if (!model.categories.get().empty())
    strip = decl::ScrollView(categoryStrip(model, s), decl::ScrollOptions{.vertical = false,
                                                                          .horizontal = true,
                                                                          .showsIndicators = false,
                                                                          .offset = std::nullopt,
                                                                          .onPhaseChange = nullptr})
                .padding(decl::Edges::vertical(), 2 * s);
  // Aggregate initialisation: the leading empty braces are for the View base, and the rest must
  // follow the order in which the fields are declared.
  auto floating = decl::AnyView(CatalogViewFloatingBlock{{},
                                                         scroll,
                                                         carousel(true),
                                                         carousel(false),
                                                         std::move(strip),
                                                         *headerHeight,
                                                         s,
                                                         [heightState = headerHeight](double height) {
                                                           // Setting the height rebuilds the screen, which
                                                           // measures the block again; ignoring an equal height
                                                           // ends that cycle. Zero is ignored so that the key's
                                                           // default does not pull the grid up under the block.
                                                           if (height > 0 && height != *heightState)
                                                             heightState.set(height);
                                                         }});
  // Clipping keeps the block from being drawn over the header bar as it slides up. The spacer
  // holds it at the top of the area.
  auto overlayBlock = decl::VStack({floating, decl::Spacer()}, 0).clipped();

  // An empty id means no book. From empty to a book, the navigation bar is hidden; from a book to
  // empty, it returns and the redisplay callback runs; from one book to another, it stays hidden
  // and the callback does not run.
  auto onBookChange = [redisplayed = onCatalogRedisplayed](const std::string& previous, const std::string& next) {
    decl::withAnimation(decl::Animation::easeOut(0.25), [&] {
      if (const auto& hide = catalogScreenHooks().setNavBarHidden) hide(!next.empty());
    });
    if (!previous.empty() && next.empty() && redisplayed) redisplayed();
  };
  const std::string bookId = *bookDetail ? (*bookDetail)->post_id : std::string();

  // The header bar sits above the scrolling area and the floating block, on white up to the top
  // edge of the screen. Under a game or the book sheet it is not on screen and its countdown
  // holds: the game screen ticks the same countdown itself.
  auto header = decl::AnyView(CatalogHeaderBar(observer->model, progress, catalogHeaderIsOnScreen(covers())))
                    .background(decl::Rectangle().fill(Color::whiteColor()).ignoresSafeArea());
  auto content = decl::VStack({header, decl::ZStack({scrolling, overlayBlock})}, 0);
  // The spacers push the gauge to the bottom leading corner, over the grid and clear of its
  // layout.
  auto gauge = decl::VStack(
                   {decl::Spacer(),
                    decl::HStack({decl::AnyView(MilestoneGauge([flag = showMilestones] { flag.set(true); }, progress)),
                                  decl::Spacer()})},
                   0)
                   .padding(platform::ui::EdgeInsets{0, 4, 6, 0});

  // Layers without a z-index draw in list order, so the milestone panel covers the gauge and the
  // preview covers both. Dismissing the game cover clears the open state through its binding and
  // then reports the catalog as shown again.
  auto screenLayers = decl::ZStack({content, gauge, milestoneLayer(), bookLayer(model), previewLayer(model)})
                          .fullScreenCover<CatalogGameLaunch>(open.binding(), catalogGameScreenFor,
                                                              onCatalogRedisplayed)
                          .onChange(bookId, std::function<void(const std::string&, const std::string&)>(onBookChange));
  auto reactive = withReactions(std::move(screenLayers)).onAppear([] {
    platform::UserDefaults::standard().setBool(kCatalogDisplayedOnceKey, true);
  });
  // The content is built before the reader supplies its proxy, so the proxy is put in a shared
  // slot. The banner's reveal holds that slot and reads it when it scrolls, by which time it has
  // been filled.
  return decl::ScrollViewReader([slot = *scrollProxy, reactive](const decl::ScrollViewProxy& proxy) {
           *slot = proxy;
           return reactive;
         })
      .accessibilityIdentifier("catalog");
}

}  // namespace dotwell
