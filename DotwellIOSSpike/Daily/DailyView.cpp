/*
 * Builds the daily calendar as one lazy list: per month a clear anchor strip, a header with the
 * medal progress, the rows of days and, in the current month, today's card. A tap on a day or card
 * sets `previewPost`, which shows the preview sheet; play there clears it and sets `open`, which
 * presents the game. Completed counts are worked out afresh from the saved records and drive the
 * medal run, which starts only while the tab is selected and no game is open. The shell's hooks
 * must be set before a view is built, as its observer subscribes to their change signal once.
 */
#include <Daily/DailyView.h>
#include <Theme/Palette.h>

#include <Daily/DailyLog.h>

#include <Catalog/DrawingCell.h>
#include <Content/Analytics.h>
#include <Content/ProjectStore.h>
#include <Overlay/PressStyles.h>
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/DrawingPreviewView.h>
#include <Previews/PreviewContentAdapters.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/PreviewSaveRecords.h>
#include <Progress/CoinPill.h>
#include <Results/CelebrationFireworks.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/LocaleText.h>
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
#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

const Color kBlue = palette::blue();
const Color kBlueDark = Color::rgb(23, 152, 213);
const Color kGreen = Color::rgb(88, 204, 2);
const Color kGold = Color::rgb(247, 193, 0);
const Color kLightBlue = Color::rgb(215, 242, 255);
const Color kGreyText = Color::rgb(75, 75, 75);
const Color kCellGrey = Color::rgb(229, 229, 229);

// A function-local static is built at first use, so the hooks can be read or replaced during
// start-up without depending on the order in which files initialise their globals.
DailyScreenHooks& dailyHooks() {
  static DailyScreenHooks hooks;
  return hooks;
}

// Without a hook the key itself becomes the text.
std::string localized(std::string_view key) {
  const auto& hooks = dailyHooks();
  return hooks.localized ? hooks.localized(key) : std::string(key);
}

// The result is never empty: an unset hook and a hook that returns no code both give "en". The
// casing and the month and weekday names below rely on it.
std::string language() {
  const auto& hooks = dailyHooks();
  auto code = hooks.language ? hooks.language() : std::string("en");
  return code.empty() ? std::string("en") : code;
}

bool hookFlag(const std::function<bool()>& flag, bool fallback) { return flag ? flag() : fallback; }

// The fallbacks describe a screen without hooks: no future dates, full medal counts, and the tab
// taken as selected, so that visibility then depends on the open game alone.
bool futureDates() { return hookFlag(dailyHooks().includeDailyFutureDates, false); }
bool shortRewards() { return hookFlag(dailyHooks().shortDailyRewards, false); }
bool dailyTabSelected() { return hookFlag(dailyHooks().dailyTabSelected, true); }

// A missing store, a missing record and a null record all count as not complete. The month counts,
// today's card and the preview sheet all ask here, so they agree about a drawing.
bool isComplete(const std::string& drawingId) {
  const auto store = ProjectStore::shared();
  if (!store) return false;
  const auto& records = store->records();
  const auto it = records.find(drawingId);
  return it != records.end() && it->second && it->second->complete;
}

// One style object is made at first use and shared by today's card and every day cell.
std::shared_ptr<const decl::PrimitiveButtonStyle> dailyPressStyle() {
  static const auto style = std::make_shared<PixelPressEffectStyle>(2, true, true);
  return std::static_pointer_cast<const decl::PrimitiveButtonStyle>(style);
}

platform::ui::Font rounded(double size, FontWeight weight) { return AppFont::appRounded(size, weight); }

// The binder ring's hook, in its 18 × 26 frame (points relative to the frame's origin: the shape
// is handed its rectangle where it is laid out).
platform::ui::Path ringHookPath(const platform::ui::Rect& r) {
  const auto at = [&r](double x, double y) { return platform::ui::Point{r.minX() + x, r.minY() + y}; };
  platform::ui::Path p;
  // The outline runs clockwise. It starts with the outer quarter circle of radius 9 about (9, 9),
  // goes down to the hook's open end at y 13, and returns along an inner arc of radius 4 about the
  // same centre. The difference of the radii, 9 - 4, gives the band its width of 5.
  p.moveTo(at(9, 0));
  p.cubicTo(at(13.97, 0), at(18, 4.03), at(18, 9));
  p.lineTo(at(18, 13));
  p.lineTo(at(13, 13));
  p.lineTo(at(13, 9));
  p.cubicTo(at(13, 6.79), at(11.21, 5), at(9, 5));
  p.cubicTo(at(6.79, 5), at(5, 6.79), at(5, 9));
  p.lineTo(at(5, 17));
  p.cubicTo(at(5, 19.21), at(6.79, 21), at(9, 21));
  p.lineTo(at(9.5, 21));
  // Rounds the lower end with a half circle of radius 2.5 about (9.5, 23.5), from y 21 to y 26,
  // the same 5 as the band's width.
  p.cubicTo(at(10.88, 21), at(12, 22.12), at(12, 23.5));
  p.cubicTo(at(12, 24.88), at(10.88, 26), at(9.5, 26));
  p.lineTo(at(9, 26));
  // The outer edge goes back up the left side to the starting point, so close() adds no visible
  // line.
  p.cubicTo(at(4.03, 26), at(0, 21.97), at(0, 17));
  p.lineTo(at(0, 9));
  p.cubicTo(at(0, 4.03), at(4.03, 0), at(9, 0));
  p.close();
  return p;
}

decl::AnyView ring(bool current, double s) {
  const Color hole = current ? Color::rgb(248, 190, 55) : Color::rgb(188, 227, 247);
  const Color holeEdge = current ? Color::rgb(255, 215, 122) : Color::rgb(234, 247, 255);
  // The hole covers y 17 to 31 and so reaches below the 26-point frame. It comes first in the
  // stack, so the hook's rounded end is drawn over it and seems to enter the page.
  auto holeView = decl::Circle().fill(hole).overlay(decl::Circle().stroke(holeEdge, 2)).frame(14, 14).offset(4, 17);
  auto hook = decl::PathShape(ringHookPath).fill(Color::rgb(255, 231, 207)).frame(18, 26);
  return decl::ZStack({holeView, hook}, decl::Alignment::topLeading())
      .frame(18, 26, decl::Alignment::topLeading())
      .scaleEffect(s);
}

// A label in the calendar's style: one line, shrinking to `minimum`, over the full width.
decl::AnyView pillText(const std::string& text, double size, const Color& colour, double minimum, double s) {
  // Size and padding take the design scale here, while `minimum` is a bare ratio: at size 13 and
  // minimum 0.7 the text may shrink to 9.1 times the scale.
  return decl::Text(platform::upperCased(text, language()))
      .font(rounded(size * s, FontWeight::Heavy))
      .foregroundColor(colour)
      .lineLimit(1)
      .minimumScaleFactor(minimum)
      .padding(decl::Edges::horizontal(), 8 * s)
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity});
}

decl::AnyView filledPillBackground(double radius, double s) {
  return decl::RoundedRectangle(radius * s).fill(kBlue).shadow(kBlueDark, 0, 0, 2 * s);
}

// The cover shown when the app has no game screen to present: the picture's id and a close button.
struct DailyGameCover : decl::View<DailyGameCover> {
  DailyGameLaunch launch;
  decl::Environment<decl::DismissKey> dismiss;

  explicit DailyGameCover(DailyGameLaunch l) : launch(std::move(l)) {}
  decl::AnyView body() const {
    // Copies the dismiss action into the closure, as the button can call it long after this call
    // of body has returned.
    auto close = [action = *dismiss] { action(); };
    return decl::ZStack({decl::Rectangle().fill(Color::whiteColor()).ignoresSafeArea(),
                         decl::VStack({decl::Button(close, decl::Text("\u2715").frame(44, 44))
                                           .accessibilityIdentifier("daily.game.close"),
                                       decl::Text(launch.post.post_id), decl::Spacer()})})
        .accessibilityIdentifier("daily.game." + launch.post.post_id);
  }
};

decl::AnyView gameScreenFor(const DailyGameLaunch& launch) {
  // A game screen from the hooks wins; the plain cover is used only when that hook is unset.
  if (const auto& game = dailyHooks().gameScreen) return game(launch);
  return decl::AnyView(DailyGameCover(launch));
}

// The coroutine holds its own shared pointer, so the model lives until the load has ended even if
// the view that asked for it is gone.
platform::Task<void> loadMonthsIfNeeded(std::shared_ptr<DailyModel> model) {
  auto load = model->loadIfNeeded();
  co_await std::move(load);
}

// Model and month are taken by value for the same reason: a reference could dangle once the
// coroutine has suspended.
platform::Task<void> loadMonthPosts(std::shared_ptr<DailyModel> model, DailyMonth month) {
  auto load = model->loadPosts(std::move(month));
  co_await std::move(load);
}

}  // namespace

// Absent colours or an absent matrix become empty containers, so a caller gets a drawing in either
// case and must check for empty ones itself.
DrawingRaw dailyLaunchDrawing(const DailyGameLaunch& launch) {
  return DrawingRaw{.id = launch.post.post_id,
                    .difficulty = std::nullopt,
                    .colors = launch.post.data.colors.value_or(std::map<std::string, std::string>{}),
                    .matrix = launch.post.data.matrix.value_or(std::vector<std::vector<std::int64_t>>{})};
}

DailyObserver::DailyObserver(std::shared_ptr<DailyModel> m) : model(std::move(m)) {
  // Ties the observer to the four model values that the screen draws from; a model value added to
  // the layout later has to be listed here too to cause a redraw.
  observe(model->months, model->posts, model->expanded, model->loadError);
  // Saved records decide the medal counts and the completed state of cards, so a change of them
  // must redraw the screen as well. The first value delivered is dropped, as body reads the
  // records itself. The sinks capture `this`, which ties the subscriptions to the observer's
  // lifetime.
  if (const auto store = ProjectStore::shared())
    subscriptions_.push_back(
        store->recordsPublisher().dropFirst().sink([this](const ProjectStore::Records&) { sendChange(); }));
  // The hooks are plain functions and cannot announce a new result themselves. This signal makes
  // the screen read them again, for instance after a tab switch. It is looked up once, so hooks
  // set later bring no subscription to an existing observer.
  if (const auto& changes = dailyHooks().changes)
    subscriptions_.push_back(changes->objectWillChange().sink([this](const int&) { sendChange(); }));
}

// Replaces the whole set: a hook left unset in the new value goes back to its fallback, even if it
// was set before.
void DailyView::setScreenHooks(DailyScreenHooks hooks) { dailyHooks() = std::move(hooks); }
const DailyScreenHooks& DailyView::screenHooks() { return dailyHooks(); }

DailyView::DailyView(std::shared_ptr<DailyModel> model)
    : observer(std::make_shared<DailyObserver>(model)),
      progress(std::make_shared<DailyMonthProgress>(
          [weak = std::weak_ptr<DailyModel>(model)] {
            // The progress object holds the model weakly and sees an empty month list once the
            // model is gone. The observer is what keeps the model alive for the view.
            const auto m = weak.lock();
            return m ? m->months.get() : std::vector<DailyMonth>{};
          },
          [] { return shortRewards(); })),
      scrollProxy(std::make_shared<decl::ScrollViewProxy>()) {}

// Nothing is cached, so every call reflects the records and the short-reward switch of that
// moment. The result maps a month's id to its count, and body compares it between updates to
// notice progress.
std::map<std::string, std::int64_t> DailyView::completedCounts() const {
  return daily_medals::completedCounts(observer->model->months.get(), isComplete, shortRewards());
}

// Restart is tested first and wins: a restarted drawing that was also unlocked with a video still
// gets `always`. The video spares the interstitial only when the drawing is not a restart.
DrawingStartInterstitialPolicy DailyView::policyFor(bool restart, bool unlockedWithRewardedVideo) {
  if (restart) return DrawingStartInterstitialPolicy::always;
  return unlockedWithRewardedVideo ? DrawingStartInterstitialPolicy::none
                                   : DrawingStartInterstitialPolicy::afterFirstDrawing;
}

// Runs on appearance, on a tab switch and when a game opens or closes. It brings the shared
// visibility flag and the medal run in line with what the user can see now.
void DailyView::visibilitySync() const {
  const bool active = dailyTabSelected() && !open->has_value();
  if (*progressIsVisible != active) progressIsVisible.set(active);
  // The first star reads the state and the second follows the shared pointer in it.
  auto& p = **progress;
  if (!active) {
    // Reverting to the start counts keeps the progress unplayed, so it can be replayed when the
    // screen is seen again.
    p.cancel(true);
    return;
  }
  const auto counts = completedCounts();
  // Seeding comes before starting, so the run finds its months in the tables.
  p.seed(counts);
  p.start(counts);
}

decl::AnyView DailyView::monthHeader(const DailyMonth& month, bool isCurrent, double s) const {
  const Color text = isCurrent ? Color::whiteColor() : kGreyText;
  const auto name = platform::monthName(static_cast<int>(month.year), static_cast<int>(month.month), language());
  auto title = decl::VStack({decl::Text(platform::upperCased(name, language()))
                                 .font(rounded(30 * s, FontWeight::Bold))
                                 .foregroundColor(text)
                                 .lineLimit(1)
                                 .minimumScaleFactor(0.6),
                             decl::Text(std::to_string(month.year))
                                 .font(rounded(17 * s, FontWeight::Bold))
                                 .foregroundColor(text)
                                 .lineLimit(1)},
                            0, decl::HorizontalAlignment::Leading)
                   .layoutPriority(1);
  // The fallback is worked out from the current counts, so the column has something right to show
  // before the progress object holds an entry for this month.
  const auto counts = completedCounts();
  const auto fallback = (*progress)->presentationFor(month, counts);
  auto column = decl::AnyView(DailyMonthProgressColumn(*progress, month, fallback, s));
  const Color main = isCurrent ? kGold : kLightBlue;
  const Color band = isCurrent ? Color::rgb(249, 205, 51) : Color::rgb(233, 248, 255);
  auto background = decl::VStack(
      {decl::Rectangle().fill(band).frame(std::nullopt, 14 * s), decl::Rectangle().fill(main)}, 0);
  // The ring positions are given for a header 367 wide and stretched to the real width, which only
  // the geometry reader knows. At width 734 the ring at 47 is centred at 94, so its frame starts
  // at 85.
  auto rings = decl::GeometryReader([isCurrent, s](const decl::GeometryProxy& proxy) {
    const double width = proxy.size().width;
    std::vector<decl::AnyView> layers;
    // Each ring's 18 × 26 frame is centred on the header's top edge; its scale by the design
    // scale is about that centre, so the offset stays in unscaled points.
    for (const double x : {47.0, 77.0, 287.0, 317.0})
      layers.push_back(ring(isCurrent, s).offset(x / 367 * width - 9, -13));
    return decl::ZStack(std::move(layers), decl::Alignment::topLeading())
        .frame(width, proxy.size().height, decl::Alignment::topLeading());
  });
  // The order of the modifiers matters: the clip rounds the background, and the rings are laid
  // over afterwards because they stick out above the top edge and would be cut off by it. They
  // take no touches.
  return decl::HStack({title, decl::Spacer(4 * s), column}, 10 * s)
      .padding(decl::Edges::horizontal(), 16 * s)
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 129 * s, .maxHeight = 129 * s})
      .background(background)
      .clipShape(decl::UnevenRoundedRectangle(10 * s, 0, 0, 10 * s))
      .overlay(rings.allowsHitTesting(false), decl::Alignment::top());
}

decl::AnyView DailyView::todayCard(const CatalogPost& post, double s) const {
  const auto today = dailyToday();
  // One flag picks both the pill's look and its identifier, so the two cannot disagree: an
  // outlined pill when complete, a filled one otherwise.
  const bool complete = isComplete(post.post_id);
  auto pill = complete
                  ? pillText(localized("daily_card_completed"), 13, kBlue, 0.7, s)
                        .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 40 * s, .maxHeight = 40 * s})
                        .overlay(decl::RoundedRectangle(12 * s).stroke(kBlue, 2 * s))
                  : pillText(localized("daily_card_start_coloring"), 13, Color::whiteColor(), 0.7, s)
                        .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 40 * s, .maxHeight = 40 * s})
                        .background(filledPillBackground(12, s));
  auto texts =
      decl::VStack(
          {decl::Text(std::to_string(today.day)).font(rounded(48 * s, FontWeight::Heavy)).foregroundColor(kBlue),
           decl::Text(platform::upperCased(platform::weekdayName(today, language()), language()))
               .font(rounded(17 * s, FontWeight::Heavy))
               .foregroundColor(kGreyText)
               .lineLimit(1)
               .minimumScaleFactor(0.7),
           decl::Spacer(8 * s), pill.accessibilityIdentifier(complete ? "daily.today.completed" : "daily.today.start")},
          2 * s)
          .frame(decl::FrameBounds{.maxWidth = decl::kInfinity});
  // The qualified name is needed, as the member `previewPost` hides the free function that
  // converts the post.
  auto preview = decl::AnyView(AnimatedDrawingPreview(dotwell::previewPost(post), previewSaveState(post.post_id),
                                                      classicTileTextureIndex(), false))
                     .aspectRatio(1, decl::AspectMode::Fit)
                     .background(decl::Rectangle().fill(Color::whiteColor()))
                     .clipShape(decl::RoundedRectangle(14 * s))
                     .overlay(decl::RoundedRectangle(14 * s).stroke(kCellGrey, 1 * s))
                     .frame(156 * s, 156 * s);
  // The preview's 156 and the padding of 14 above and below it add up to 184, the card's fixed
  // height; change the three together. The corners rounded here are the ones the header leaves
  // square, so the card joins on beneath it.
  auto label = decl::HStack({texts, preview}, 14 * s)
                   .padding(14 * s)
                   .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 184 * s, .maxHeight = 184 * s})
                   .background(decl::UnevenRoundedRectangle(0, 12 * s, 12 * s, 0).fill(kLightBlue))
                   .overlay(decl::UnevenRoundedRectangle(0, 12 * s, 12 * s, 0).stroke(kBlue, 2 * s));
  // The tap only stores a copy of the post; previewLayer shows the sheet when body is built again.
  return decl::Button([state = previewPost, post] { state.set(post); }, label)
      .buttonStyle(dailyPressStyle())
      .accessibilityIdentifier("daily.today." + post.post_id);
}

std::vector<decl::AnyView> DailyView::grid(const std::vector<DailyDayEntry>& entries, bool large, double s) const {
  const auto& device = platform::DeviceProfile::current();
  // Expanded and collapsed months differ through `large`: it picks the layout, the corner radius
  // and whether a cell gets its day number.
  const auto layout = dailyGridLayout(large, screen->width, screen->height, device.screenWidth, device.screenHeight);
  // The lazy list has no spacing of its own, so each row brings its gap as top padding: 10 above
  // the first row, the layout's spacing above the others.
  std::vector<decl::AnyView> rows;
  const auto columns = static_cast<std::size_t>(layout.columns);
  // Steps by whole rows, so the layout must give at least one column or the loop would not
  // advance. Seven entries in three columns give rows starting at 0, 3 and 6.
  for (std::size_t first = 0; first < entries.size(); first += columns) {
    std::vector<decl::AnyView> places;
    for (std::size_t i = first; i < first + columns; ++i) {
      decl::AnyView place;
      if (i >= entries.size()) {
        // Clear places fill up a short last row, so its cells stay as wide as those above. With
        // seven entries in three columns the last row has one cell and two of these.
        place = decl::AnyView(Color::clear());
      } else if (!entries[i].post) {
        // A day whose post is not there gets a grey block without a button, which keeps the later
        // days in their places.
        place = decl::RoundedRectangle(large ? 16 : 12)
                    .fill(kCellGrey)
                    .accessibilityIdentifier("daily.placeholder." + std::to_string(entries[i].day));
      } else {
        const auto& post = *entries[i].post;
        auto cell = decl::AnyView(
            DrawingCell(post, large ? std::optional<std::int64_t>(entries[i].day) : std::nullopt, !large));
        place = decl::Button([state = previewPost, post] { state.set(post); }, cell)
                    .buttonStyle(dailyPressStyle())
                    .accessibilityIdentifier("daily.day." + post.post_id)
                    .id(post.post_id);
      }
      // The same ratio and an unlimited width for every kind of place make the row divide evenly.
      places.push_back(place.aspectRatio(layout.aspectRatio, decl::AspectMode::Fit)
                           .frame(decl::FrameBounds{.maxWidth = decl::kInfinity}));
    }
    // Each row is a child of the lazy list of its own, built as it scrolls in and kept on its own.
    rows.push_back(decl::HStack(std::move(places), layout.spacing * s)
                       .padding(decl::Edges::only(decl::Edge::Top), (first == 0 ? 10 : layout.spacing) * s));
  }
  return rows;
}

decl::AnyView DailyView::toggleButton(const DailyMonth& month, bool expanded, double s) const {
  auto action = [dock = monthToDock, weak = std::weak_ptr<DailyModel>(observer->model), month] {
    // The month to scroll to must be stored before the toggle, because the handler of the changed
    // expansion set reads it and does nothing when it is unset.
    dock.set(month.id());
    if (auto m = weak.lock()) m->toggleExpanded(month.year, month.month);
  };
  auto text = pillText(localized(expanded ? "button_shrink" : "button_expand"), 16,
                       expanded ? kBlue : Color::whiteColor(), 0.7, s)
                  .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 48 * s, .maxHeight = 48 * s});
  auto label = expanded ? text.background(decl::RoundedRectangle(14 * s).fill(kCellGrey))
                              .overlay(decl::RoundedRectangle(14 * s).stroke(kCellGrey, 2 * s))
                        : text.background(filledPillBackground(14, s));
  // The state is part of the identity, so a toggle replaces the button instead of changing it in
  // place, and the identity transition lets the swap happen without an effect.
  const auto id = "daily-month-toggle-" + month.id() + "-" + (expanded ? "true" : "false");
  return decl::Button(action, label)
      .buttonStyle(decl::plainButtonStyle())
      .padding(platform::ui::EdgeInsets{12 * s, 12 * s, 0, 12 * s})
      .accessibilityIdentifier(id)
      .id(id)
      .transition(decl::Transition::identity());
}

std::vector<decl::AnyView> DailyView::monthSection(const DailyMonth& month, bool isCurrent, double s) const {
  auto& model = *observer->model;
  const auto key = month.id();
  // The current month always counts as expanded, whatever the model's set says, and therefore gets
  // no toggle button below.
  const bool isExpanded = isCurrent || model.expanded.get().count(key) != 0;
  const bool shortMode = shortRewards();
  // The bound matches the cap inside completedCount: 3 with short rewards, else the number of ids.
  // The test for an empty month is needed because 0 of 0 would otherwise count as complete.
  const auto bound = shortMode ? std::int64_t{3} : static_cast<std::int64_t>(month.postIds.size());
  const bool monthComplete = !month.postIds.empty() &&
                             daily_medals::completedCount(month, isComplete, shortMode) >= bound;
  const auto& allPosts = model.posts.get();
  const auto loadedIt = allPosts.find(key);
  // Null means the month's posts are not loaded yet, which is different from an empty list. The
  // pointer leads into the model's table, so it is used during this call only and not captured by
  // a handler.
  const std::vector<CatalogPost>* loaded = loadedIt != allPosts.end() ? &loadedIt->second : nullptr;
  const auto today = dailyToday();

  std::vector<decl::AnyView> pieces;
  // This strip must stay first and the header second: the code below attaches its handlers to
  // index 1 and the scroll identity to index 0. The strip also leaves room for the rings that rise
  // above the header.
  pieces.push_back(decl::Rectangle().fill(Color::clear()).frame(std::nullopt, kRingClearance * s));
  pieces.push_back(monthHeader(month, isCurrent, s));
  if (isCurrent)
    if (const auto post = dailyTodayPost(month, loaded, static_cast<std::int64_t>(today.day)))
      pieces.push_back(todayCard(*post, s));
  // The number of days comes from the ids, not from the loaded posts, so the grid can be laid out
  // before the posts arrive.
  const auto days = dailyDaysShown(month.postIds.size(), isCurrent, isExpanded, futureDates(),
                                   static_cast<std::int64_t>(today.day));
  const auto entries = dailyDayEntries(month, loaded, days);
  for (auto& row : grid(entries, isExpanded, s)) pieces.push_back(std::move(row));
  if (!isCurrent) pieces.push_back(toggleButton(month, model.expanded.get().count(key) != 0, s));

  // Called on appearance and on a change of the flag, so a complete month reports each time its
  // header appears. The hook, when set, takes the place of the analytics call. Both receive the
  // month's number less one, so 12 is sent as 11.
  auto report = [month](bool complete) {
    if (!complete) return;
    const auto& hooks = dailyHooks();
    if (hooks.monthCompleted)
      hooks.monthCompleted(month.year, month.month - 1);
    else
      Analytics::dailyMonthCompleted(month.year, month.month - 1);
  };
  // The section's pieces are children of the lazy list one by one; the header carries the
  // section's post load and its completion report, as it comes on screen with the section.
  pieces[1] = pieces[1]
                  .task(key, [model = observer->model, month] { return loadMonthPosts(model, month); })
                  .onAppear([report, monthComplete] { report(monthComplete); })
                  .onChange<bool>(monthComplete, [report](const bool&, const bool& now) { report(now); })
                  .accessibilityIdentifier("daily.month." + key);
  // The anchor keeps the identity that scrolling to the month targets.
  for (std::size_t i = 0; i < pieces.size(); ++i)
    pieces[i] = pieces[i]
                    .padding(decl::Edges::horizontal(), 16 * s)
                    .id(i == 0 ? "daily-month-header-" + key : key + "/" + std::to_string(i));
  return pieces;
}

decl::AnyView DailyView::previewLayer() const {
  // An empty group keeps the layer's place in the stack while no post is chosen.
  if (!*previewPost) return decl::AnyView(decl::Group({}));
  // Play ends the sheet and opens the game in the same turn, so the two are never shown together.
  auto play = [previewState = previewPost, openState = open](const CatalogPost& post, DrawingPreviewPlayAction action) {
    // The sheet's action is reduced to an interstitial policy here, as the launch carries the
    // policy and not the action.
    const auto policy = policyFor(action.kind == DrawingPreviewPlayAction::Kind::restart,
                                  action.unlockedWithRewardedVideo);
    previewState.set(std::nullopt);
    openState.set(DailyGameLaunch{post, policy, post.post_id});
  };
  auto closed = [previewState = previewPost] { previewState.set(std::nullopt); };
  // The post's id is also the sheet's identity below, so choosing another post builds a new sheet
  // rather than reusing the state of the old one.
  const auto& post = **previewPost;
  return decl::AnyView(DrawingPreviewView(post, isComplete(post.post_id), std::nullopt, play, closed))
      .id(post.post_id)
      .transition(decl::Transition::opacity());
}

decl::AnyView DailyView::body() const {
  auto& model = *observer->model;
  const double s = *ds;
  const auto current = model.currentMonth();
  std::vector<decl::AnyView> rows;
  const auto& months = model.months.get();
  for (std::size_t i = 0; i < months.size(); ++i) {
    const auto& month = months[i];
    // Without a current month no section is treated as current, so every month gets a toggle
    // button and none shows today's card.
    const bool isCurrent = current && current->id() == month.id();
    // Together with the strip that opens the next section, this gap makes 20 points between two
    // months. The first month has only its strip.
    if (i > 0)
      rows.push_back(
          decl::AnyView(Color::clear()).frame(std::nullopt, (20 - kRingClearance) * s).id(month.id() + "/gap"));
    for (auto& piece : monthSection(month, isCurrent, s)) rows.push_back(std::move(piece));
  }
  auto list = decl::LazyVStack(std::move(rows), 0).padding(decl::Edges::only(decl::Edge::Bottom), 16 * s);
  auto scrolling = decl::ScrollView(
                       list,
                       decl::ScrollOptions{.vertical = true,
                                           .horizontal = false,
                                           .showsIndicators = false,
                                           .offset = std::nullopt,
                                           .onPhaseChange =
                                               [flag = dailyIsScrolling](decl::ScrollPhase, decl::ScrollPhase phase) {
                                                 // Dragging and coasting both count as moving. The
                                                 // flag is written only when it flips, and while it
                                                 // is set the drawing previews are told through the
                                                 // environment to stop being active.
                                                 const bool moving = phase != decl::ScrollPhase::Idle;
                                                 if (*flag != moving) flag.set(moving);
                                               }})
                       .accessibilityIdentifier("daily.list");
  auto header =
      decl::HStack(
          {decl::Text(localized("tapbar_daily")).font(rounded(32 * s, FontWeight::Bold)).foregroundColor(kGreyText),
           decl::Spacer(), decl::AnyView(CoinPill())})
          .padding(decl::Edges::horizontal(), 16 * s)
          .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 44 * s, .maxHeight = 44 * s})
          .background(decl::Rectangle().fill(Color::whiteColor()).ignoresSafeArea());
  // The header stays over the list: the months rest below it and scroll on beneath it.
  auto content = scrolling.safeAreaInset(decl::VerticalEdge::Top, decl::HorizontalAlignment::Center, 0, header)
                     .background(decl::Rectangle().fill(Color::whiteColor()).ignoresSafeArea())
                     .environment<DrawingPreviewsActiveKey>(*parentDrawingPreviewsActive && !*dailyIsScrolling);

  // The handlers below run after body has returned, so they capture a copy of the view instead of
  // `this`.
  auto self = *this;
  const auto counts = completedCounts();
  // The launch's id stands for the open game, so visibilitySync runs both when the cover opens and
  // when it closes.
  const std::string openId = *open ? (*open)->id : std::string();
  const auto expandedKeys = model.expanded.get();
  // Later layers lie on top: the list, then the preview sheet, then the fireworks.
  auto layers =
      decl::ZStack({content, previewLayer(), decl::AnyView(DailyProgressEffectsLayer(*progress, *scrollProxy))})
          .fullScreenCover<DailyGameLaunch>(open.binding(), gameScreenFor)
          // The tab's page stays in the tree while another tab is selected, so it appears only
          // once: keyed by the selection, the months load is tried again whenever the tab comes
          // back, and a first load that failed (offline at start) no longer leaves the tab empty
          // until the next launch. With the months loaded it returns at once.
          .task(dailyTabSelected(), [model = observer->model] { return loadMonthsIfNeeded(model); })
          .onAppear([self] {
            (*self.progress)->seed(self.completedCounts());
            // The seeding just before it is needed on its own, as visibilitySync returns before it
            // seeds when another tab is selected or a game is open.
            self.visibilitySync();
          })
          .onDisappear([visible = progressIsVisible, p = *progress] {
            // The flag goes down before the run is cancelled, so a change of the counts that
            // follows is seeded but starts no run.
            visible.set(false);
            p->cancel(true);
          })
          .onChange<std::map<std::string, std::int64_t>>(
              counts, [p = *progress, visible = progressIsVisible](
                          const auto&, const auto& now) { p->countsChanged(now, *visible); })
          .onChange<bool>(dailyTabSelected(), [self](const bool&, const bool&) { self.visibilitySync(); })
          .onChange<std::string>(openId, [self](const std::string&, const std::string&) { self.visibilitySync(); })
          .onChange<std::set<std::string>>(
              expandedKeys, [dock = monthToDock, proxy = *scrollProxy](const auto&, const auto&) {
                // Only the toggle button stores a month, so an expansion that comes from elsewhere
                // does not move the list.
                const auto key = *dock;
                if (!key) return;
                // The scroll waits for a later turn of the main loop, so it does not run inside
                // the update that is still adding or removing the month's rows.
                platform::RunLoop::main().post([dock, proxy, key] {
                  decl::withAnimation(decl::Animation::easeInOut(0.28),
                                      [&] { proxy->scrollTo("daily-month-header-" + *key, decl::UnitPoint::top()); });
                  // Clearing the month afterwards keeps the next change of the set from scrolling
                  // back to this one.
                  dock.set(std::nullopt);
                });
              });
  return decl::ScrollViewReader([slot = *scrollProxy, layers](const decl::ScrollViewProxy& proxy) {
           *slot = proxy;
           // The proxy is stored in the shared slot before the layers are handed over, so the
           // scroll handlers, which hold the slot and not a proxy, find the newest one.
           return layers;
         })
      .accessibilityIdentifier("daily");
}

decl::AnyView DailyMonthProgressColumn::body() const {
  const auto& p = *progress;
  const auto key = month.id();
  const auto& table = p.presentations();
  const auto found = table.find(key);
  // The table entry wins, because during a run it holds the animated state while the fallback
  // already shows the final count.
  const auto shown = found != table.end() ? found->second : fallback;
  const auto scales = p.medalScales().find(key);
  const double nextScale = scales != p.medalScales().end() ? scales->second : 1;
  const auto pulse = p.medalPulses().find(key);

  std::vector<decl::AnyView> medals;
  static constexpr const char* kSlotAssets[] = {"medal_bronze", "medal_silver", "medal_gold"};
  for (std::int64_t slot = 1; slot <= 3; ++slot) {
    // Only the slot whose number equals the pulse's level is scaled: a pulse of level 2 moves the
    // silver medal and leaves the others at 1.
    const double scale = pulse != p.medalPulses().end() && pulse->second.level == slot ? pulse->second.scale : 1;
    medals.push_back(decl::Image(shown.unlockedMedalLevel >= slot ? kSlotAssets[slot - 1] : "medal_white")
                         .resizable()
                         .renderingMode(platform::ui::RenderingMode::Original)
                         .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                         .frame(22 * s, 22 * s)
                         .scaleEffect(scale)
                         .accessibilityIdentifier("daily.medal." + key + "." + std::to_string(slot) +
                                                  (shown.unlockedMedalLevel >= slot ? ".won" : ".open")));
  }
  const double barWidth = 96 * s;
  // The filled part of the bar. A count of 3 towards 7 gives about 0.43, or 41 of the 96 points.
  // The lower bound of 1 avoids a division by zero, and the cap keeps the fill inside the bar.
  const double share = std::min(
      shown.completedDrawings / static_cast<double>(std::max<std::int64_t>(shown.segmentThreshold, 1)), 1.0);
  // The fill turns green at level 3, when gold is won, and stays blue until then.
  const Color fillColour = shown.unlockedMedalLevel > 2 ? kGreen : kBlue;
  const auto threshold = shown.segmentThreshold;
  const double size = 14 * s;
  auto label = decl::TimelineView([progress = progress.get(), key, threshold, size](double) {
    const double now = platform::Clock::shared().mediaTime();
    // Rounds down, so a number appears only once the moving value has reached it: 6.4 shows 6. The
    // tiny addition keeps a value such as 6.9999999999, meant as 7, from showing 6.
    const auto count = static_cast<std::int64_t>(std::floor(progress->shownCount(key, now) + 1e-9));
    return decl::Text(std::to_string(count) + "/" + std::to_string(threshold))
        .font(rounded(size, FontWeight::Bold))
        .foregroundColor(kGreyText)
        .accessibilityIdentifier("daily.progress." + key);
  });
  // Static while nothing moves, so a settled column does not ask for frames.
  if (!p.isAnimating(key, platform::Clock::shared().mediaTime())) {
    // This must format and round exactly as the moving label does, or the number would jump when
    // the animation ends.
    label = decl::Text(std::to_string(static_cast<std::int64_t>(std::floor(shown.completedDrawings + 1e-9))) + "/" +
                       std::to_string(threshold))
                .font(rounded(size, FontWeight::Bold))
                .foregroundColor(kGreyText)
                .accessibilityIdentifier("daily.progress." + key);
  }
  // The stack draws the pale track, the fill and the label in this order. The spacer pushes the
  // fill to the leading edge, so it grows from there.
  auto bar = decl::ZStack(
                 {decl::Capsule().fill(Color{1, 1, 1, 0.55}).frame(barWidth, 22 * s),
                  decl::HStack({decl::Capsule().fill(fillColour).frame(barWidth * share, 22 * s), decl::Spacer()}, 0)
                      .frame(barWidth, 22 * s),
                  label})
                 .frame(barWidth, 22 * s);
  auto next = decl::Image(daily_medals::nextMedalAsset(shown.nextMedalTier))
                  .resizable()
                  .renderingMode(platform::ui::RenderingMode::Original)
                  .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                  .frame(24 * s, 24 * s)
                  .scaleEffect(nextScale)
                  .accessibilityIdentifier("daily.next." + key);
  // The sizes add up to the fixed frame: 96 + 24 - 8 is 112 wide, with the image overlapping the
  // bar by 8, and 22 + 8 + 24 is 54 high. The flight's coordinates rely on this frame.
  auto column = decl::VStack({decl::HStack(std::move(medals), 5 * s), decl::HStack({bar, next}, -8 * s)}, 8 * s,
                             decl::HorizontalAlignment::Trailing)
                    .frame(112 * s, 54 * s, decl::Alignment::trailing());
  // A flight exists only while a medal is on its way; without one the column is returned as it is.
  if (const auto flight = p.medalFlights().find(key); flight != p.medalFlights().end()) {
    const auto level = flight->second.level;
    const double g = s;
    auto flying = decl::TimelineView([progress = progress.get(), key, level, g](double) {
      const double f = progress->flightProgress(key, platform::Clock::shared().mediaTime());
      // The position is the medal's centre while the offset moves its top leading corner, so half
      // of the 24-point image is taken off. At scale 1 a flight starts at (100, 42) and thus at
      // offset (88, 30), right over the next-medal image.
      const auto at = daily_medals::flyingMedalPosition(level, f, g);
      return decl::Image(daily_medals::medalAsset(level))
          .resizable()
          .renderingMode(platform::ui::RenderingMode::Original)
          .aspectRatio(std::nullopt, decl::AspectMode::Fit)
          .frame(24 * g, 24 * g)
          .offset(at.x - 12 * g, at.y - 12 * g)
          .accessibilityIdentifier("daily.flight." + key);
    });
    // The overlay has the column's own frame and is aligned to its top leading corner, so both
    // share one origin. It lets touches through.
    column = column.overlay(decl::ZStack({flying}, decl::Alignment::topLeading())
                                .frame(112 * s, 54 * s, decl::Alignment::topLeading())
                                .allowsHitTesting(false),
                            decl::Alignment::topLeading());
  }
  return column;
}

decl::AnyView DailyProgressEffectsLayer::body() const {
  const auto& p = *progress;
  decl::AnyView fireworks = decl::AnyView(decl::Group({}));
  // The token serves as the identity of the fireworks, so a new celebration gets a new view that
  // plays from the beginning, while redraws with the same token leave it running.
  if (const auto& token = p.goldCelebrationToken())
    fireworks = decl::AnyView(CelebrationFireworks())
                    .id(token->toString())
                    .allowsHitTesting(false)
                    .accessibilityIdentifier("daily.fireworks");
  // Watches the counter and not the month, since two runs for the same month would leave the
  // month's value unchanged. The handler hangs on the fireworks layer, which is an empty group
  // outside a celebration, so it is in place at all times.
  return fireworks.onChange<std::uint64_t>(
      p.dockRequests(), [weak = std::weak_ptr<DailyMonthProgress>(progress.get()), proxy = proxy](
                            const std::uint64_t&, const std::uint64_t&) {
        // The weak pointer keeps this handler from holding the progress object alive; a request
        // that arrives after its end, or with no month set, is dropped.
        const auto owner = weak.lock();
        if (!owner || !owner->monthToDock()) return;
        const auto key = *owner->monthToDock();
        // Targets the clear strip at the top of the month's section, so the rings above the header
        // come into view with it.
        decl::withAnimation(decl::Animation::easeOut(1.0),
                            [&] { proxy->scrollTo("daily-month-header-" + key, decl::UnitPoint::top()); });
      });
}

}  // namespace dotwell
