/*
 * Draws an event's reward card and carries out the collecting of its three tiers. A records change
 * makes the banner rebuild and count the finished pictures again; a changed count goes to the
 * shared reveal object, whose steps redraw the progress panel alone. Collect buttons check the
 * live state again, then either grant a board tool at once or start a coroutine that fetches the
 * reward picture. The fetched picture is put in view state, which opens a cover offering to play
 * it or keep it, and tier 2 is marked collected in those two choices. The tier store, the reveal
 * object and the state values are shared by the copies of the banner that the callbacks hold.
 */
#include <Rewards/ShortEventRewardBanner.h>

#include <Rewards/RewardTexts.h>
#include <Rewards/RewardsLog.h>
#include <Rewards/ShortEventBannerLook.h>

#include <Content/Analytics.h>
#include <Content/ProjectStore.h>
#include <Game/GameView.h>
#include <Overlay/AttributedString.h>
#include <Overlay/KitTimers.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayItem.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PixelCustomButton.h>
#include <Progress/BonusRewardPanelView.h>
#include <Results/GiftPanelView.h>
#include <Settings/HapticsPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/LocaleText.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/AttributedText.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/PresentationOptions.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

// A function-local static, so the slot is built at first use and `shared` and `resetShared` work
// on the same pointer.
std::shared_ptr<ShortEventRecordsChanges>& recordsSlot() {
  static std::shared_ptr<ShortEventRecordsChanges> slot;
  return slot;
}

void lightTap() { HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light); }

/// Hides the loading overlay's hold however the reward load ends, cancelled included.
struct LoadingHold {
  // The id `show` returned, handed back to `hide` on destruction. A copy of this struct would hide
  // the same id a second time, so keep it as a single scoped local.
  std::string id;
  ~LoadingHold() { LoadingPanel::shared().hide(id); }
};

/// The push button of the markers and of the "complete_event" row.
decl::AnyView pushButton(const short_event_look::Colors& colors, const std::string& key, double size, double d,
                         std::function<void()> action) {
  // Upper-casing takes the language code because case rules differ between languages: Turkish "i"
  // becomes a dotted capital. The unbounded frame lets the label fill whatever size the caller
  // gives the button, and the content shape makes that whole area respond to touches, not just the
  // letters.
  auto label = decl::Text(platform::upperCased(OverlayStrings::localized(key), OverlayStrings::languageCode()))
                   .font(AppFont::appRounded(size * d, FontWeight::Bold))
                   .foregroundColor(Color::whiteColor())
                   .lineLimit(1)
                   .minimumScaleFactor(0.7)
                   .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity})
                   .contentShape(decl::RoundedRectangle(12 * d));
  return decl::AnyView(PixelCustomButton({.fill = colors.light40,
                                          .lip = colors.dark15,
                                          .outline = std::nullopt,
                                          .outlineWidth = 0,
                                          .radius = 12,
                                          .lipDrop = 3,
                                          .pressOffset = 3},
                                         std::move(action), std::move(label)));
}

// Template rendering drops the image's own colours and keeps its shape, which is what lets `color`
// tint the same asset differently for each marker state.
decl::AnyView templateImage(const char* name, const Color& color, double side) {
  return decl::Image(name)
      .resizable()
      .renderingMode(platform::ui::RenderingMode::Template)
      .aspectRatio(std::nullopt, decl::AspectMode::Fit)
      .foregroundColor(color)
      .frame(side, side);
}

// Adapts a catalog post to the form the game screen takes. A post without colours or matrix gives
// an empty map or an empty grid, not a failure.
DrawingRaw rewardDrawingRaw(const CatalogPost& post) {
  DrawingRaw drawing;
  drawing.id = post.post_id;
  drawing.colors = post.data.colors.value_or(std::map<std::string, std::string>{});
  drawing.matrix = post.data.matrix.value_or(std::vector<std::vector<std::int64_t>>{});
  return drawing;
}

/// What the progress panel shows besides the bar's state.
struct ShortEventPanelInputs {
  short_event_look::Colors colors;
  std::array<std::int64_t, 3> thresholds{};
  std::int64_t completed = 0;
  std::set<int> collected;
  double width = 0;
  std::function<void(int)> collect;
  std::function<void()> completeEvent;
  bool completeEventShown = false;
  /// The "complete_event" button and the markers, made once from the inputs above (see
  /// `panelStillParts`).
  std::vector<decl::AnyView> stillParts;
};

/// Where the bar lies in a panel `width` wide.
struct PanelGeometry {
  // The side margins add up to 22.6202 and `x0` is half of that, so the bar is centred. With `d` 1
  // and a width of 320.22, `u` is 297.6 and the bar runs from 11.31 to 308.91. A panel narrower
  // than its margins gets a bar of width 0 instead of a negative one.
  double u, x0, y0;
  PanelGeometry(double width, double d) : u(std::max(width - 22.6202 * d, 0.0)), x0(11.31008 * d), y0(23.5 * d) {}
};

// Builds one tier's marker, with `p` as its place along the bar from 0 to 1. The third tier has
// its own larger disc stack; within either size the look depends on whether the tier is collected,
// ready to collect or neither.
decl::AnyView tierMarker(const ShortEventPanelInputs& in, int i, double p, const PanelGeometry& g, double d) {
  const double u = g.u, x0 = g.x0, y0 = g.y0;
  const bool last = i == 2;
  const bool isCollected = in.collected.contains(i);
  const bool ready = short_event_look::canCollect(i, in.completed, in.collected, in.thresholds);
  const bool lit = isCollected || ready;
  std::vector<decl::AnyView> discs;
  // Discs are listed back to front, as the stack draws them in order. The `dark15` disc sits 2
  // points lower than the `light75` one of equal size, so a thin lip shows under it. The `light40`
  // disc comes last because it has to cover the pale one when the tier is lit.
  if (last) {
    discs.push_back(decl::AnyView(decl::Circle().fill(in.colors.base)).frame(45 * d, 45 * d));
    discs.push_back(decl::AnyView(decl::Circle().fill(in.colors.dark15)).frame(39 * d, 39 * d).offset(0, 2 * d));
    discs.push_back(decl::AnyView(decl::Circle().fill(in.colors.light75)).frame(39 * d, 39 * d));
    discs.push_back(decl::AnyView(decl::Circle().fill(Color::whiteColor().withAlpha(0.3))).frame(33 * d, 33 * d));
    if (lit) discs.push_back(decl::AnyView(decl::Circle().fill(in.colors.light40)).frame(33 * d, 33 * d));
  } else {
    discs.push_back(decl::AnyView(decl::Circle().fill(in.colors.base)).frame(31 * d, 31 * d));
    discs.push_back(
        decl::AnyView(decl::Circle().fill(lit ? in.colors.light40 : in.colors.light75)).frame(25 * d, 25 * d));
  }
  // Collected and ready tiers share the bright disc, so the icon tells them apart: a check for
  // collected, a white gift for ready. A tier that is neither keeps a faded gift on the pale disc.
  if (isCollected) {
    discs.push_back(templateImage("check", Color::whiteColor(), (last ? 20 : 15) * d));
  } else {
    discs.push_back(
        templateImage("gift", ready ? Color::whiteColor() : in.colors.base.withAlpha(0.6), (last ? 20 : 14) * d));
  }
  // `position` places a centre, so half the inner disc (39 or 25) is taken off to make the disc's
  // right edge land on the point `p`. For the last tier at `p` 1, with `u` 297.6 and `d` 1, the
  // centre is 11.31 + 297.6 - 19.5 = 289.41 and the disc ends flush with the bar at 308.91.
  const double x = x0 + p * u - (last ? 39 : 25) * d / 2;
  std::vector<decl::AnyView> parts{decl::ZStack(std::move(discs))
                                       .frame(last ? 45 * d : 31 * d, last ? 47 * d : 31 * d)
                                       .accessibilityIdentifier("shortEvent.marker." + std::to_string(i))
                                       .position(x, y0)};
  // The last tier gets no button here: it is claimed through the wide "complete_event" button that
  // `panelStillParts` adds. The action copies the callback and the index, since it runs long after
  // this function has returned.
  if (!last && ready) {
    parts.push_back(pushButton(in.colors, "common_collect_button", 8, d, [collect = in.collect, i] { collect(i); })
                        .frame(80 * d, 30 * d)
                        .accessibilityIdentifier("shortEvent.collect." + std::to_string(i))
                        .position(x, y0 + 35.5 * d));
  }
  return decl::ZStack(std::move(parts), decl::Alignment::topLeading()).id("marker-" + std::to_string(i));
}

/// The parts of the panel the reveal does not move: the "complete_event" button and the tier
/// markers, which depend on the finished count and the collected tiers only. They are made by the
/// banner and handed to the panel as descriptions it holds, so that the panel, rebuilt at every
/// step of a reveal, passes on the very descriptions it showed and their nodes (and the drawings
/// kept of them) are left as they are instead of being rebuilt, redrawn and recorded anew.
std::vector<decl::AnyView> panelStillParts(const ShortEventPanelInputs& in, double d) {
  // Uses the same geometry as the panel's `body`. Both must be given the same width and scale, or
  // the markers drift away from the bar.
  const PanelGeometry g(in.width, d);
  std::vector<decl::AnyView> parts;
  if (in.completeEventShown) {
    // The button starts at the panel's left edge, its centre being at half its own width, and the
    // 46.6581 left over is room for the count. With a width of 320.22 it ends at 273.56, and the
    // count is centred at 294.42.
    const double w = std::max(0.0, in.width - 46.6581 * d);
    parts.push_back(pushButton(in.colors, "complete_event", 15, d, in.completeEvent)
                        .frame(w, 30 * d)
                        .accessibilityIdentifier("shortEvent.completeEvent")
                        .position(w / 2, 59.1 * d)
                        .id(std::string("complete")));
  }
  for (int i = 0; i < 3; ++i)
    parts.push_back(tierMarker(in, i, short_event_look::kMarkerPositions[static_cast<std::size_t>(i)], g, d));
  return parts;
}

/// The bar and its markers: the part of the banner the progress reveal changes, rebuilt alone
/// while the bar steps. Every child carries an explicit identity: the burst comes and goes among
/// them, and by position alone the children after it would be taken for new views and fade in
/// from elsewhere at every step.
struct ShortEventProgressPanel : decl::View<ShortEventProgressPanel> {
  // Observing the reveal here is what lets a step rebuild this panel without the banner around it.
  // The other inputs stay fixed until the banner builds a new panel.
  decl::ObservedObject<ShortEventProgressReveal> progress;
  ShortEventPanelInputs in;
  decl::Environment<DesignScaleKey> ds;

  ShortEventProgressPanel(std::shared_ptr<ShortEventProgressReveal> reveal, ShortEventPanelInputs inputs)
      : progress(std::move(reveal)), in(std::move(inputs)) {}

  decl::AnyView body() const {
    const double d = *ds;
    const double c = in.width;
    const PanelGeometry g(c, d);
    const double u = g.u, x0 = g.x0, y0 = g.y0;
    // While a reveal supplies a displayed count, the bar and the number follow it; otherwise they
    // show the real finished count. The markers do not use this value, so they can already be lit
    // while the bar is still catching up.
    const std::int64_t shown = progress->displayedCompleted().value_or(in.completed);
    const double f = short_event_look::progressFraction(shown, in.thresholds);

    std::vector<decl::AnyView> children;
    children.push_back(decl::AnyView(decl::UnevenRoundedRectangle(12.5 * d, 12.5 * d, 0, 0).fill(in.colors.light75))
                           .frame(u, 25 * d)
                           .position(x0 + u / 2, y0)
                           .id(std::string("bar")));
    // The centre moves by half the filled width, which pins the left end at `x0` while the bar
    // grows. At a fraction of 0.5 with `u` 297.6, the fill is 148.8 wide, centred at 85.71, and
    // ends at 160.11.
    children.push_back(decl::AnyView(decl::Capsule().fill(in.colors.light40))
                           .frame(u * f, 25 * d)
                           .position(x0 + u * f / 2, y0)
                           .id(std::string("fill")));
    // The burst is centred on the fill's right end and lets touches through. Its identity includes
    // the burst number, so each new number makes a fresh view whose animation starts over.
    if (progress->progressParticlesVisible()) {
      // A burst gives way to the next one when it has faded out to nothing: it goes at once
      // instead of being kept (rebuilt every frame, fully transparent) for the fade of a removal.
      children.push_back(
          decl::AnyView(ShortEventProgressParticleBurst(in.colors.light40))
              .frame(40 * d, 40 * d)
              .allowsHitTesting(false)
              .position(x0 + u * f, y0)
              .transition(decl::Transition::asymmetric(decl::Transition::opacity(), decl::Transition::identity()))
              .id("burst-" + std::to_string(progress->progressParticleBurst())));
    }
    const auto countFont = AppFont::appRounded(14 * d, FontWeight::Bold);
    char number[32];
    // The cast matches `%lld` on platforms where `std::int64_t` is `long`. A 64-bit number needs
    // at most 20 characters, so 32 bytes hold it with the slash and the terminator.
    std::snprintf(number, sizeof number, "%lld", static_cast<long long>(shown));
    char total[32];
    // The total is the third tier's threshold, not the number of pictures in the event: 4 finished
    // with a last threshold of 10 reads "4/10". Nothing here caps the first number at the total.
    std::snprintf(total, sizeof total, "/%lld", static_cast<long long>(in.thresholds[2]));
    // The count changes at each step without rolling: a rolling count (contentTransition) made
    // every frame of the reveal several times dearer.
    children.push_back(
        decl::HStack({decl::Text(number).font(countFont).foregroundColor(in.colors.light40),
                      decl::Text(total).font(countFont).foregroundColor(Color::whiteColor().withAlpha(0.6))},
                     0)
            .fixedSize()
            .accessibilityIdentifier("shortEvent.count")
            .position(c - 25.8 * d, 56 * d)
            .id(std::string("count")));
    // Added last so that the markers and buttons are drawn above the bar, the fill and the burst.
    children.insert(children.end(), in.stillParts.begin(), in.stillParts.end());
    return decl::ZStack(std::move(children), decl::Alignment::topLeading())
        .frame(c, 64 * d, decl::Alignment::topLeading());
  }
};

}  // namespace

// Creates the object on demand and keeps it until `resetShared`. The check and the creation take
// no lock, so this relies on being called from the main loop.
std::shared_ptr<ShortEventRecordsChanges> ShortEventRecordsChanges::shared() {
  auto& slot = recordsSlot();
  if (!slot) slot = std::make_shared<ShortEventRecordsChanges>();
  return slot;
}

// Empties the slot without touching existing banners, which keep the object they already hold. The
// next `shared` call makes a new one that follows the store installed by then.
void ShortEventRecordsChanges::resetShared() { recordsSlot().reset(); }

ShortEventRecordsChanges::ShortEventRecordsChanges() {
  // Without a store at construction, this object never subscribes and stays silent. `dropFirst`
  // skips the first value delivered, so that one causes no rebuild. The records themselves are
  // ignored: the signal tells observers to count again. The callback uses `this`, which is why the
  // subscription is a member that ends with the object.
  if (const auto store = ProjectStore::shared())
    subscription_ = store->recordsPublisher().dropFirst().sink([this](const ProjectStore::Records&) { sendChange(); });
}

// `store` is held purely for its change signal; the counts are read through `tiers`. The reveal
// object made here is an initial state value, so the running reveal survives when the parent
// builds the banner again.
ShortEventRewardBanner::ShortEventRewardBanner(ShortEvent event, std::optional<platform::ui::Image> thumb,
                                               bool isActive, std::function<void()> onProgressNeedsReveal)
    : event(std::move(event)),
      thumb(std::move(thumb)),
      isActive(isActive),
      onProgressNeedsReveal(std::move(onProgressNeedsReveal)),
      store(ShortEventRecordsChanges::shared()),
      tiers(EventTierStore::sharedPointer()),
      progress(std::make_shared<ShortEventProgressReveal>([tierStore = EventTierStore::sharedPointer()] {
        // The thresholds are read from the store at each call, so a reveal sees the current ones
        // and not those from when the banner was made.
        return event_tiers::thresholds(tierStore->shortThresholds());
      })) {}

// Counts afresh at each call instead of caching. Callbacks therefore get the current number even
// when the banner on screen was built from an earlier one.
std::int64_t ShortEventRewardBanner::completedCount() const {
  return event_tiers::finishedCount(event.postIds, tiers->services().isDrawingComplete);
}

std::array<std::int64_t, 3> ShortEventRewardBanner::thresholds() const {
  return event_tiers::thresholds(tiers->shortThresholds());
}

// Combines the live count, the live collected set and the live thresholds. `body` uses it to
// decide what to show, and the buttons use it again before they act.
bool ShortEventRewardBanner::canCollect(int tier) const {
  return short_event_look::canCollect(tier, completedCount(), tiers->collected.get(), thresholds());
}

// Picks the text key for the tool and fills in the count, so 3 buckets with the text "{0} paint
// buckets" read "3 paint buckets". `paint` has no subtitle and returns an empty string before the
// text lookup.
std::string ShortEventRewardBanner::toolRewardSubtitle(BoardTool tool, std::int64_t count) {
  const char* key = "";
  switch (tool) {
    case BoardTool::bucket:
      key = "achievement_gift_bucket_subtitle";
      break;
    case BoardTool::bomb:
      key = "achievement_gift_bomb_subtitle";
      break;
    case BoardTool::magicFinger:
      key = "achievement_gift_magic_finger_subtitle";
      break;
    case BoardTool::fireworks:
      key = "achievement_gift_fireworks_subtitle";
      break;
    case BoardTool::paint:
      return "";
  }
  return rewardText(key, {std::to_string(count)});
}

// Passes days first and hours second, and the translated text must number its placeholders in that
// order. The result may contain colour markup, which the caller has to parse before showing it.
std::string ShortEventRewardBanner::remainingTimeText(std::chrono::system_clock::time_point now) const {
  const auto left = short_event_look::timeLeft(now, event.endDate);
  return rewardText("short_event_remaining_time", {std::to_string(left.days), std::to_string(left.hours)});
}

void ShortEventRewardBanner::collectTier(int tier) const {
  // The button was built from an earlier snapshot, so the tier is checked again at the tap. After
  // the first tap has marked the tier collected, a second one ends here and grants nothing.
  if (!canCollect(tier)) return;
  if (tier == 2) {
    loadRewardDrawing();
  } else {
    claimToolTier(tier);
  }
}

// Grants the tool without checking the tier itself; `collectTier` does that first, so call it
// through there. The random tool is drawn once and kept, so that the panel names the same tool
// that went into the stock.
void ShortEventRewardBanner::claimToolTier(int tier) const {
  lightTap();
  const auto tool = event_tiers::randomTool();
  const auto count = event_tiers::toolUnits(tier);
  tiers->services().addBonus(tool, count);
  // Marking the tier is what stops a repeated claim, and it happens before the panel is shown.
  // Dismissing the panel therefore has no effect on the reward.
  tiers->markCollected(tier);
  PanelCenter::shared().setItem(OverlayItem::make(
      true,
      decl::AnyView(BonusRewardPanelView(tool, OverlayStrings::localized("short_event_gift_congrats_you_win"),
                                         toolRewardSubtitle(tool, count), [] { PanelCenter::shared().dismiss(); }))));
  PanelCenter::showHostWindow();
}

// Starts the fetch of the tier 2 picture and returns at once. It does not check whether the tier
// is reached; callers do. An event without a reward post id, or a load already under way, makes it
// do nothing.
void ShortEventRewardBanner::loadRewardDrawing() const {
  if (event.rewardPostId.empty() || *loadingRewardDrawing) return;
  // Set before the coroutine is spawned, so a second tap during the load finds the flag and
  // returns.
  loadingRewardDrawing.set(true);
  lightTap();
  // The lambda captures nothing on purpose. A coroutine copies its parameters into its own frame,
  // but captures stay in the lambda object, which is gone once this function returns while the
  // fetch is still running.
  auto job = [](std::weak_ptr<ShortEventProgressReveal> life, std::shared_ptr<EventTierStore> tierStore,
                std::string postId, decl::State<bool> loading,
                decl::State<std::optional<CatalogPost>> reward) -> platform::Task<void> {
    std::optional<CatalogPost> post;
    {
      // The inner block ends the hold before anything else is presented, so the toast or the gift
      // cover does not appear under the loading overlay.
      LoadingHold hold{LoadingPanel::shared().show("short-event-reward")};
      co_await platform::yield();
      try {
        auto fetch = tierStore->services().fetchPosts({postId}, event_tiers::kRewardFetchTimeoutSeconds);
        auto posts = co_await std::move(fetch);
        // An empty answer leaves `post` unset and ends in the same toast as a failed fetch.
        if (!posts.empty()) post = std::move(posts.front());
      } catch (const std::exception& error) {
        // Cancellation is not a failed download, so it is passed on instead of being logged and
        // reported to the player. The hold is still released as the exception leaves the block.
        if (platform::isCancellation(error)) throw;
        rewardsLog().info("[ShortEventRewardBanner] reward picture {} not fetched: {}", postId, error.what());
      }
    }
    // Cleared after success and failure alike, so the player can tap again after an error toast.
    loading.set(false);
    // The banner went meanwhile: nothing is presented over a screen that no longer shows it.
    if (life.expired()) co_return;
    if (!post) {
      PanelCenter::shared().presentErrorToast(OverlayStrings::localized("download_failed_title"),
                                              OverlayStrings::localized("download_failed_description"));
      co_return;
    }
    // Filling this state opens the gift cover. The tier is not marked yet: closing the cover
    // without choosing leaves it collectable, and the picture can be loaded again.
    decl::withAnimation(decl::Animation::easeOut(0.2), [&] { reward.set(std::move(post)); });
  };
  // The coroutine runs on the main loop, where the view state and panels are used. `*progress` is
  // passed as a weak pointer, so a pending load does not keep the banner's reveal alive and can
  // tell when it has gone.
  platform::spawn(platform::RunLoop::main().executor(),
                  job(*progress, tiers.get(), event.rewardPostId, loadingRewardDrawing, rewardDrawing));
}

// Closes the gift cover first and opens the game half a second later, so that one full-screen
// cover is on its way out before the next is asked for on the same view.
void ShortEventRewardBanner::playRewardNow(const CatalogPost& post) const {
  rewardDrawing.set(std::nullopt);
  tiers->markCollected(2);
  // The post is copied into the delayed action because the reference will not last that long. If
  // the banner has gone by then the game does not open, though the tier is already collected.
  runAfter(0.5, [life = std::weak_ptr<ShortEventProgressReveal>(*progress), play = playReward, post] {
    if (!life.expired()) play.set(post);
  });
}

void ShortEventRewardBanner::keepRewardInProfile(const CatalogPost& post) const {
  const auto& services = tiers->services();
  // The service offers a toggle, so calling it on a post that is already bookmarked would remove
  // the bookmark. The check makes this step add or do nothing.
  if (!services.isBookmarked(post.post_id)) services.toggleBookmark(post);
  tiers->markCollected(2);
  rewardDrawing.set(std::nullopt);
}

// Takes one snapshot of the count, tiers and colours, so that all layers built from it agree. The
// tap handlers go back to the live values instead.
decl::AnyView ShortEventRewardBanner::body() const {
  const double d = *ds;
  const bool tablet = short_event_look::isTablet(*screen);
  const double s = tablet ? 0.8 : 1;
  const double height = (tablet ? 107 : 208) * d;
  const auto colors = short_event_look::colors(event.bgHex);
  const auto t = thresholds();
  const auto completed = completedCount();
  const auto collected = tiers->collected.get();
  const bool completeEventShown = canCollect(2);
  // The layout closure and the handlers run after `body` has returned, when `this` may no longer
  // exist. They hold a copy, whose state and store members still refer to the same shared storage.
  const ShortEventRewardBanner self = *this;

  auto content = [self, d, tablet, s, height, colors, t, completed, collected,
                  completeEventShown](const decl::GeometryProxy& proxy) {
    const double readerWidth = proxy.size().width;
    // Tablets use a fixed panel width; phones leave 8 points on each side. A phone reader of 361
    // points with `d` 1 gives 345, and a reader narrower than the margins gives 0.
    const double c = tablet ? 320.22 * d : std::max(readerWidth - 16 * d, 0.0);
    std::vector<decl::AnyView> layers;
    layers.push_back(decl::AnyView(colors.base));

    auto picture = self.thumb ? decl::AnyView(decl::Image(*self.thumb)
                                                  .resizable()
                                                  .interpolation(platform::ui::Interpolation::None)
                                                  .aspectRatio(std::nullopt, decl::AspectMode::Fill))
                              : decl::AnyView(Color::whiteColor());
    // The picture is 4 points narrower and 6 shorter than the grey card, which leaves a border of
    // 2 at the sides and 3 above and below. The outer unbounded frame comes after the rotation and
    // scaling, and pins the card to the top right corner before the offset.
    layers.push_back(
        decl::ZStack({decl::AnyView(decl::RoundedRectangle(16 * d).fill(Color::rgb(229, 229, 229))),
                      picture.frame(152 * d, 146 * d).clipShape(decl::RoundedRectangle(14 * d))})
            .frame(156 * d, 152 * d)
            .accessibilityIdentifier("shortEvent.picture")
            .rotationEffect(-5.13 * std::numbers::pi / 180)
            .scaleEffect(s)
            .frame(decl::FrameBounds{
                .maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity, .alignment = decl::Alignment::topTrailing()})
            .offset(tablet ? 28 * d : -3 * d, tablet ? -27.5 * d : -6 * d));

    // Scaling about the top left corner keeps that corner where the offset puts it, so the left
    // margin stays 16 points on tablets too.
    layers.push_back(decl::Text(OverlayStrings::localized("event_title"))
                         .font(AppFont::appRounded((tablet ? 17 : 15) * d, FontWeight::Bold))
                         .foregroundColor(colors.base)
                         .lineLimit(1)
                         .fixedSize()
                         .padding(decl::Edges::horizontal(), 10 * d)
                         .frame(std::nullopt, 32 * d)
                         .background(decl::RoundedRectangle(8 * d).fill(Color::whiteColor()))
                         .scaleEffect(s, decl::UnitPoint::topLeading())
                         .offset(16 * d, (tablet ? 21.5 : 24) * d));

    // The title and the time left may carry colour markup; a malformed tag shows as plain text.
    // Its frame ends 8 points before the picture card's left edge (the card's frame is its
    // unrotated box, scaled about its centre): at its full width a phone's card covers the
    // title's end, a long title running under the picture and losing its last letters.
    const double cardLeft = readerWidth + (tablet ? 28 : -3) * d - 78 * d * (1 + s);
    // Dividing by `s` is needed because the text is laid out first and scaled afterwards. On a
    // phone 361 wide with `d` 1, the card starts at 361 - 3 - 156 = 202, leaving 202 - 8 - 16 =
    // 178 for the title. On a tablet 744 wide the result is 759.5, which is capped at 187. A very
    // narrow card gives 0, not a negative width.
    const double titleWidth = std::clamp((cardLeft - 8 * d - 16 * d) / s, 0.0, (tablet ? 187 : 200) * d);
    layers.push_back(decl::Text(AttributedString::fromColorMarkup(self.event.title).runs)
                         .font(AppFont::appRounded(22 * d, FontWeight::Bold))
                         .foregroundColor(Color::whiteColor())
                         .lineLimit(1)
                         .minimumScaleFactor(0.7)
                         .frame(titleWidth, std::nullopt, decl::Alignment::leading())
                         .accessibilityIdentifier("shortEvent.title")
                         .scaleEffect(s, decl::UnitPoint::topLeading())
                         .offset(16 * d, (tablet ? 50.5 : 64) * d));

    // Its own once-a-minute timeline: the rest of the banner is not rebuilt for the clock.
    layers.push_back(decl::TimelineView(
                         [self, d](double) {
                           const auto dim = Color::whiteColor().withAlpha(0.6);
                           return decl::HStack({templateImage("timer", dim, 16 * d),
                                                decl::Text(AttributedString::fromColorMarkup(
                                                               self.remainingTimeText(platform::Clock::shared().now()))
                                                               .runs)
                                                    .font(AppFont::appRounded(16 * d, FontWeight::Bold))
                                                    .foregroundColor(dim)
                                                    .lineLimit(1)
                                                    .fixedSize()},
                                               4 * d)
                               .fixedSize();
                         },
                         60)
                         .scaleEffect(s, decl::UnitPoint::topLeading())
                         .offset(16 * d, (tablet ? 73.1 : 110) * d));

    ShortEventPanelInputs inputs{.colors = colors,
                                 .thresholds = t,
                                 .completed = completed,
                                 .collected = collected,
                                 .width = c,
                                 .collect = [self](int tier) { self.collectTier(tier); },
                                 .completeEvent =
                                     [self] {
                                       // The button may outlast the state it was built from, and
                                       // `loadRewardDrawing` does not check the tier, so the check
                                       // is made here at the tap.
                                       if (self.canCollect(2)) self.loadRewardDrawing();
                                     },
                                 .completeEventShown = completeEventShown,
                                 .stillParts = {}};
    // Must run after the other inputs are filled, since the parts copy the colours, counts and
    // callbacks, and before `inputs` is moved into the panel on the next line.
    inputs.stillParts = panelStillParts(inputs, d);
    ShortEventProgressPanel panel(*self.progress, std::move(inputs));
    // The face is a subtree of its own, and only it is clipped to the card's corners: it holds
    // still while the bar steps, so its drawing is kept and composed, and the bar (which lies
    // well inside the corners) is drawn each frame of a reveal without a clipping layer.
    auto face = decl::ZStack(std::move(layers), decl::Alignment::topLeading())
                    .frame(readerWidth, height, decl::Alignment::topLeading())
                    .clipShape(decl::RoundedRectangle(tablet ? 0 : 18 * d));
    // Scaling about the trailing edge keeps the right end fixed. On a tablet with `d` 1 the 320.22
    // wide panel ends 122.03 points before the reader's right edge, and at 0.8 it shrinks to
    // 256.18 towards that end. That leaves it just left of the unrotated picture card, which
    // begins 112.4 points before the edge.
    auto bar = decl::AnyView(std::move(panel))
                   .scaleEffect(s, decl::UnitPoint::trailing())
                   .position(tablet ? readerWidth - 282.14 * d : readerWidth / 2, tablet ? 57 * d : 162 * d);
    return decl::ZStack({std::move(face), std::move(bar)}, decl::Alignment::topLeading())
        .frame(readerWidth, height, decl::Alignment::topLeading());
  };

  auto reveal = *progress;
  auto onReveal = onProgressNeedsReveal;
  // The tier store is bound to this event before the count is handed to the reveal, so the reveal
  // starts with the store already set to the right event.
  auto appear = [self, reveal, onReveal] {
    self.tiers->bindEvent(self.event.id);
    reveal->appear(self.completedCount(), self.isActive, onReveal);
  };
  auto activeChanged = [self, reveal, onReveal](const bool&, const bool& active) {
    reveal->syncProgressVisibility(active, self.completedCount(), onReveal);
  };
  // Takes the count from the change itself. It fires when a rebuilt `body` yields a different
  // number, which is why the banner has to observe the records signal.
  auto countChanged = [reveal, onReveal](const std::int64_t&, const std::int64_t& count) {
    reveal->completedChanged(count, onReveal);
  };

  // The presence of a post doubles as the "shown" flag, so the two cannot disagree. The setter
  // ignores `true`, because there would be no post to show; `false` clears the state.
  auto rewardShown = decl::Binding<bool>([reward = rewardDrawing] { return reward->has_value(); },
                                         [reward = rewardDrawing](bool shown) {
                                           if (!shown) reward.set(std::nullopt);
                                         });
  auto rewardCover = [self] {
    const auto& post = *self.rewardDrawing;
    // The state can already be cleared when the cover's content is built, so an empty view stands
    // in for it.
    if (!post) return decl::AnyView(decl::EmptyView());
    // The buttons need a copy of their own: `playRewardNow` clears `rewardDrawing` before it has
    // finished with the post, so a reference into that state would dangle.
    const CatalogPost won = *post;
    return decl::presentationBackground(
        decl::AnyView(GiftCollectView(
            won, OverlayStrings::localized("short_event_gift_congrats_you_win"),
            OverlayStrings::localized("short_event_gift_free_picture"),
            OverlayStrings::localized("short_event_gift_play"),
            OverlayStrings::localized("short_event_gift_save_in_profile"), false,
            [self, won] { self.playRewardNow(won); }, [self, won] { self.keepRewardInProfile(won); })),
        Color::clear());
  };
  auto playShown = decl::Binding<bool>([play = playReward] { return play->has_value(); },
                                       [play = playReward](bool shown) {
                                         if (!shown) play.set(std::nullopt);
                                       });
  // Opens the game on the reward picture, with its source set to the short event reward and the
  // starting interstitial policy set to none. It captures just the one state value it reads.
  auto playCover = [play = playReward] {
    const auto& post = *play;
    if (!post) return decl::AnyView(decl::EmptyView());
    GameInputs inputs;
    inputs.drawing = rewardDrawingRaw(*post);
    inputs.source = Analytics::DrawingStartedSource::shortEventReward;
    inputs.fromCatalog = false;
    inputs.sourcePostLocalId = post->local_id;
    inputs.aiPrompt = std::nullopt;
    inputs.startInterstitialPolicy = DrawingStartInterstitialPolicy::none;
    inputs.onboardingDone = nullptr;
    return decl::AnyView(GameView(std::move(inputs)));
  };

  // A geometry reader takes all the space it is offered, so the height is fixed here. The padding
  // lies outside the reader and reduces the width it reports: a phone 393 wide with `d` 1 gives
  // the 361 used in the layout.
  return decl::GeometryReader(content)
      .frame(std::nullopt, height)
      .padding(decl::Edges::horizontal(), tablet ? 0 : 16 * d)
      .onAppear(appear)
      .onChange(isActive, std::function<void(const bool&, const bool&)>(activeChanged))
      .onChange(completed, std::function<void(const std::int64_t&, const std::int64_t&)>(countChanged))
      .onDisappear([reveal] { reveal->disappear(); })
      .fullScreenCover(rewardShown, rewardCover)
      .fullScreenCover(playShown, playCover);
}

}  // namespace dotwell
