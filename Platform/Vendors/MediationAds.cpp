/*
 * Runs the life of an ad from request to delegate call for full-screen ads, banners and native
 * ads. Each load starts a task on the main executor that asks the ad server, waits out the
 * simulated latency and hands the result to a callback in the asking object. That callback uses a
 * raw `this`, so each asking object owns a shared `alive_` flag that its destructor clears before
 * cancelling its pending loads. Showing a full-screen ad moves control to a presentation object,
 * which owns the window and the reward countdown and reports back through a weak link to the ad.
 */
#include <Platform/Vendors/MediationAds.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/ImageView.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/Vendors/VendorsLog.h>

#include <cmath>

namespace platform::vendors::mediation {
namespace {

using MediationDelivery = std::function<void(AdServerResult)>;

/// Asks the SDK's ad server; a filled answer arrives after its waterfall's latency on the shared
/// clock. `deliver` runs on the main loop unless the asking object is gone by then.
platform::Task<void> fetchMediationAd(AdRequest request, std::shared_ptr<bool> alive, MediationDelivery deliver) {
  // Everything needed after a suspension is held by value in the coroutine: the request, the flag
  // and the callback. The asking object itself may be destroyed while this waits.
  auto server = MediationSdk::shared().adServer();
  AdServerResult result = AdError{kNetworkErrorCode, "The ad server could not be asked"};
  try {
    auto serving = server->serve(std::move(request));
    result = co_await std::move(serving);
  } catch (const std::exception& error) {
    // A cancelled load must end silently. Turned into an `AdError`, it would reach the delegate as
    // a failed load.
    if (platform::isCancellation(error)) throw;
    result = AdError{kNetworkErrorCode, error.what()};
  }
  if (auto* ad = std::get_if<Ad>(&result)) {
    // The ID is assigned to filled answers, before the wait, so ads are numbered in the order
    // their answers arrive and not in the order they are delivered. A latency of 0.25 s waits 250
    // ms; zero or less skips the sleep. Errors are delivered without delay.
    ad->id = MediationSdk::shared().nextAdId();
    const auto latency = std::chrono::duration_cast<Nanoseconds>(
        std::chrono::duration<double>(ad->waterfall.latencySeconds));
    if (latency.count() > 0) co_await platform::sleep(latency);
  }
  if (*alive) deliver(std::move(result));
}

platform::TaskHandle<void> startMediationFetch(AdRequest request, const std::shared_ptr<bool>& alive,
                                               MediationDelivery deliver) {
  return platform::spawn(platform::mainExecutor(), fetchMediationAd(std::move(request), alive, std::move(deliver)));
}

// Puts a job off to a later turn of the main loop, so delegates are not called from inside `show`.
// The flag is read when the job runs, not when it is posted, which is what lets jobs capture a raw
// `this`.
void onMediationMain(std::shared_ptr<bool> alive, std::function<void()> job) {
  RunLoop::main().post([alive = std::move(alive), job = std::move(job)] {
    if (*alive) job();
  });
}

std::shared_ptr<platform::ui::ImageView> mediationCreativeView(const Ad& ad) {
  auto view = std::make_shared<platform::ui::ImageView>();
  // An ad without a creative still gets a view, with no image set, so callers can place it without
  // a null check.
  if (ad.creative) view->setImage(platform::ui::Image(*ad.creative));
  view->setContentMode(platform::ui::ContentMode::AspectFit);
  view->setAccessibilityIdentifier("ad.creative");
  return view;
}

// The shared ads and their loads are never destroyed: an ad released during static teardown
// would cancel its load on a main loop and executors already gone.
std::map<std::string, std::shared_ptr<RewardedAd>>& sharedRewardedAds() {
  static auto* ads = new std::map<std::string, std::shared_ptr<RewardedAd>>();
  return *ads;
}

// Handles of loads in flight, per object; cancelled when the object goes.
struct MediationPendingFetches {
  std::vector<platform::TaskHandle<void>> handles;
  void add(platform::TaskHandle<void> handle) {
    // Finished handles are dropped on each add; otherwise a banner that keeps refreshing would
    // grow this list for as long as it lives.
    std::erase_if(handles, [](const auto& h) { return h.isDone(); });
    handles.push_back(std::move(handle));
  }
  void cancelAll() {
    for (auto& handle : handles) handle.cancel();
    handles.clear();
  }
};

// Keyed by the address of the asking object and not locked, so it is for the main loop only. Like
// the shared ads, the map is never destroyed.
std::map<const void*, MediationPendingFetches>& mediationPendingFetches() {
  static auto* fetches = new std::map<const void*, MediationPendingFetches>();
  return *fetches;
}

void trackMediationFetch(const void* owner, platform::TaskHandle<void> handle) {
  mediationPendingFetches()[owner].add(std::move(handle));
}

void cancelMediationFetches(const void* owner) {
  auto& all = mediationPendingFetches();
  if (auto it = all.find(owner); it != all.end()) {
    it->second.cancelAll();
    // The entry has to go with its owner, since a later object may be given the same address and
    // would inherit the old handles.
    all.erase(it);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Full-screen ads.

FullScreenAd::FullScreenAd(std::string adUnitId, AdFormat format) : adUnitId_(std::move(adUnitId)), format_(format) {
  MediationSdk::shared().noteAdUnit(adUnitId_, format_);
}

// The flag is cleared first, so a job or delivery that cancelling does not stop finds it false and
// leaves this object alone.
FullScreenAd::~FullScreenAd() {
  *alive_ = false;
  cancelMediationFetches(this);
}

void FullScreenAd::load() {
  platform::assertOnMainLoop();
  if (loading_) return;
  loading_ = true;
  ++loadCount_;
  AdRequest request{adUnitId_, format_, MediationSdk::shared().settings().userIdentifier, std::nullopt};
  trackMediationFetch(this, startMediationFetch(std::move(request), alive_, [this](AdServerResult result) {
                        // Cleared before the delegate is called, so a delegate may start the next
                        // load from inside either callback. A failed load leaves an ad loaded
                        // earlier in place, and `isReady` stays true.
                        loading_ = false;
                        auto delegate = this->delegate();
                        if (auto* ad = std::get_if<Ad>(&result)) {
                          loaded_ = std::make_shared<const Ad>(std::move(*ad));
                          if (delegate) delegate->didLoadAd(loaded_);
                        } else if (delegate) {
                          delegate->didFailToLoadAd(adUnitId_, std::get<AdError>(result));
                        }
                      }));
}

void FullScreenAd::show(const std::optional<std::string>& placement, const std::optional<std::string>& customData) {
  platform::assertOnMainLoop();
  // Recorded even when the show is refused below.
  lastCustomData_ = customData;
  if (!loaded_ || presentation_) {
    // The delegate needs an ad to be told about, so with nothing loaded a bare one carrying just
    // the unit and format stands in. A show refused because another ad is up does not use up the
    // loaded ad.
    const AdRef ad = loaded_ ? loaded_ : std::make_shared<const Ad>(Ad{.adUnitId = adUnitId_, .format = format_});
    onMediationMain(alive_, [this, ad] {
      if (auto delegate = this->delegate())
        delegate->didFailToDisplayAd(
            ad, AdError{kDisplayFailedCode, presentation_ ? "An ad is already showing" : "The ad is not ready"});
    });
    return;
  }
  // The loaded ad is shared as const and the delegate may have kept it from `didLoadAd`, so the
  // placement is set on a copy. Later callbacks for this showing carry the copy, which has the
  // same ID.
  auto shown = std::make_shared<Ad>(*loaded_);
  shown->placement = placement;
  const AdRef ad = shown;
  loaded_.reset();  // a shown ad is used up
  // A preset display error also uses up the ad: `loaded_` is already empty, so another load is
  // needed before the next try.
  if (ad->displayError) {
    onMediationMain(alive_, [this, ad] {
      if (auto delegate = this->delegate()) delegate->didFailToDisplayAd(ad, *ad->displayError);
    });
    return;
  }
  // `weak_from_this` needs this ad to be owned by a `shared_ptr`; otherwise the link is empty and
  // close, click and reward would not reach the delegate. `presentation_` stays set until the
  // presentation closes and blocks a second show meanwhile.
  presentation_ = std::make_shared<FullScreenAdPresentation>(ad, weak_from_this());
  MediationSdk::shared().setPresentedAd(presentation_);
  presentation_->start();
  onMediationMain(alive_, [this, ad] {
    if (auto delegate = this->delegate()) {
      delegate->didDisplayAd(ad);
      delegate->didPayRevenue(ad);
    }
  });
}

std::shared_ptr<RewardedAd> RewardedAd::shared(const std::string& adUnitId) {
  auto& ads = sharedRewardedAds();
  // `operator[]` adds an empty slot for an unknown unit, which is then filled; later calls with
  // the same ID get the same object, with its delegate and loaded ad.
  auto& slot = ads[adUnitId];
  if (!slot) slot = std::make_shared<RewardedAd>(adUnitId);
  return slot;
}

// Drops just the map's references: an ad held elsewhere lives on, but the next `shared` call for
// its unit makes a new one.
void RewardedAd::resetShared() { sharedRewardedAds().clear(); }

// ---------------------------------------------------------------------------------------------
// The full-screen window.

FullScreenAdPresentation::FullScreenAdPresentation(AdRef ad, std::weak_ptr<FullScreenAd> owner)
    : ad_(std::move(ad)), owner_(std::move(owner)) {}

FullScreenAdPresentation::~FullScreenAdPresentation() {
  // A timer value of 0 means none is pending.
  if (timer_) Clock::shared().cancel(timer_);
}

void FullScreenAdPresentation::start() {
  using namespace platform::ui;
  window_ = std::make_shared<Window>();
  window_->setWindowLevel(WindowLevel::alert + 1);
  window_->setBackgroundColor(Color::black());
  window_->setAccessibilityIdentifier("ad.window");
  const Rect bounds = window_->bounds();

  auto creative = mediationCreativeView(*ad_);
  // Leaves 60 points free above and below the creative: a window 800 high gives it 680. The clamp
  // keeps the height from going negative in a window under 120.
  creative->setFrame(Rect{0, 60, bounds.size.width, std::max(0.0, bounds.size.height - 120)});
  auto tap = std::make_shared<Button>();
  tap->setFrame(creative->frame());
  // The window owns the buttons and this object owns the window, so a strong capture in their
  // actions would form a cycle and keep all of them alive.
  std::weak_ptr<FullScreenAdPresentation> weak = weak_from_this();
  tap->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
    if (auto self = weak.lock()) self->tapCreative();
  });
  window_->addSubview(creative);
  // Added after the creative, so the untitled button lies over the image and receives its taps.
  window_->addSubview(tap);

  auto close = std::make_shared<Button>("Close");
  close->setTitleColor(Color::whiteColor());
  close->setAccessibilityIdentifier("ad.close");
  close->setFrame(Rect{bounds.size.width - 88, 16, 72, 36});
  close->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
    if (auto self = weak.lock()) self->close();
  });
  window_->addSubview(close);

  if (ad_->format == AdFormat::rewarded) {
    // Part seconds round up and the minimum is one: 2.5 gives 3, and 0 gives 1. The reward is
    // therefore never granted while the window is still being set up.
    secondsLeft_ = std::max(1, static_cast<int>(std::ceil(ad_->rewardSeconds)));
    TextStyle style;
    style.color = Color::whiteColor();
    countdown_ = std::make_shared<Label>("", style);
    countdown_->setAccessibilityIdentifier("ad.countdown");
    countdown_->setFrame(Rect{16, 16, 200, 36});
    window_->addSubview(countdown_);
    tick();
  }
  window_->makeKeyAndVisible();
}

// Shows the current count and arms a one-second timer that lowers it and calls back here. Starting
// from 3, the label reads 3, 2, 1, and the call that finds 0 grants the reward and arms nothing
// more, so it is granted once.
void FullScreenAdPresentation::tick() {
  if (closed_) return;
  if (secondsLeft_ <= 0) {
    rewardGranted_ = true;
    countdown_->setText("Reward earned");
    if (auto owner = owner_.lock())
      if (auto delegate = owner->delegate()) delegate->didRewardUser(ad_);
    return;
  }
  countdown_->setText("Reward in " + std::to_string(secondsLeft_) + " s");
  std::weak_ptr<FullScreenAdPresentation> weak = weak_from_this();
  timer_ = Clock::shared().schedule(std::chrono::seconds(1), RunLoop::main().executor(), [weak] {
    if (auto self = weak.lock()) {
      // This timer has fired, so its handle is cleared before `tick` stores the next one; after
      // the last tick it stays 0 and `close` has nothing to cancel.
      self->timer_ = 0;
      --self->secondsLeft_;
      self->tick();
    }
  });
}

void FullScreenAdPresentation::close() {
  platform::assertOnMainLoop();
  // Makes a second close harmless: the delegate hears `didHideAd` once. Cancelling the timer below
  // is what denies the reward when the ad is closed early.
  if (closed_) return;
  closed_ = true;
  if (timer_) Clock::shared().cancel(timer_);
  timer_ = 0;
  window_->setHidden(true);
  // Resetting the owner's pointer below may release the last other reference to this object;
  // `self` keeps it, and `ad_`, alive through the delegate call. The reset comes first, so the
  // delegate can show another loaded ad from `didHideAd`.
  auto self = shared_from_this();
  if (auto owner = owner_.lock()) {
    owner->presentation_.reset();
    if (auto delegate = owner->delegate()) delegate->didHideAd(ad_);
  }
}

void FullScreenAdPresentation::tapCreative() {
  if (auto owner = owner_.lock())
    if (auto delegate = owner->delegate()) delegate->didClickAd(ad_);
}

// ---------------------------------------------------------------------------------------------
// Banners.

BannerAdView::BannerAdView(std::string adUnitId, AdFormat format) : adUnitId_(std::move(adUnitId)), format_(format) {
  MediationSdk::shared().noteAdUnit(adUnitId_, format_);
  setAccessibilityIdentifier("ad.banner");
  setClipsToBounds(true);
}

BannerAdView::~BannerAdView() {
  *alive_ = false;
  if (refreshTimer_) Clock::shared().cancel(refreshTimer_);
  cancelMediationFetches(this);
}

std::optional<std::string> BannerAdView::extraParameter(const std::string& key) const {
  auto it = extraParameters_.find(key);
  return it == extraParameters_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void BannerAdView::loadAd() {
  platform::assertOnMainLoop();
  if (loading_) return;
  // A manual load replaces the pending refresh, so the interval is counted again from the end of
  // this load.
  if (refreshTimer_) Clock::shared().cancel(refreshTimer_);
  refreshTimer_ = 0;
  loading_ = true;
  ++loadCount_;
  AdRequest request{adUnitId_, format_, MediationSdk::shared().settings().userIdentifier, customData_};
  trackMediationFetch(this, startMediationFetch(std::move(request), alive_, [this](AdServerResult result) {
                        auto delegate = delegate_.lock();
                        if (auto* ad = std::get_if<Ad>(&result)) {
                          current_ = std::make_shared<const Ad>(std::move(*ad));
                          // The old creative is replaced only when a new ad arrives; after a
                          // failed load the banner keeps showing the previous one.
                          if (creativeView_) creativeView_->removeFromSuperview();
                          creativeView_ = mediationCreativeView(*current_);
                          creativeView_->setFrame(bounds());
                          addSubview(creativeView_);
                          if (delegate) delegate->didLoadAd(current_);
                          // The impression counts once the creative is on a visible banner.
                          if (delegate && !isHidden()) {
                            delegate->didDisplayAd(current_);
                            delegate->didPayRevenue(current_);
                          }
                        } else if (delegate) {
                          delegate->didFailToLoadAd(adUnitId_, std::get<AdError>(result));
                        }
                        // Comes after the delegate calls, so `loading_` is still true during them
                        // and a `loadAd` made from a callback is ignored. It runs after failures
                        // too, which keeps auto-refresh going.
                        loadEnded();
                      }));
}

void BannerAdView::loadEnded() {
  // Must be cleared before scheduling, because `scheduleRefresh` does nothing while a load is
  // running.
  loading_ = false;
  if (autoRefresh_) scheduleRefresh();
}

void BannerAdView::scheduleRefresh() {
  // Allows one pending refresh at a time. During a load none is set, as `loadEnded` will do it.
  if (refreshTimer_ || loading_) return;
  refreshTimer_ = Clock::shared().schedule(MediationSdk::shared().configuration().bannerRefreshInterval,
                                           RunLoop::main().executor(), [this, alive = alive_] {
                                             if (!*alive) return;
                                             // Cleared before `loadAd`, which would otherwise try
                                             // to cancel the timer that has just fired.
                                             refreshTimer_ = 0;
                                             if (autoRefresh_) loadAd();
                                           });
}

void BannerAdView::startAutoRefresh() {
  if (autoRefresh_) return;
  autoRefresh_ = true;
  // Until a first load there is nothing to refresh.
  if (loadCount_ > 0) scheduleRefresh();
}

void BannerAdView::stopAutoRefresh() {
  // A load already running is not cancelled and still shows its ad, but `loadEnded` then schedules
  // nothing.
  autoRefresh_ = false;
  if (refreshTimer_) Clock::shared().cancel(refreshTimer_);
  refreshTimer_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Native ads.

NativeAdView::NativeAdView() {
  setAccessibilityIdentifier("ad.native");
  headlineLabel_ = std::make_shared<platform::ui::Label>();
  addSubview(headlineLabel_);
}

// Can be called again on the same view: the label is reused and the image view replaced. The
// headline takes the top 24 points and the creative the rest, so a view 250 high leaves it 226.
// Frames come from the bounds at this moment, so the view should have its size before it is
// filled.
void NativeAdView::fill(const Ad& ad) {
  headline_ = ad.headline;
  headlineLabel_->setText(ad.headline);
  headlineLabel_->setFrame(platform::ui::Rect{0, 0, bounds().size.width, 24});
  if (imageView_) imageView_->removeFromSuperview();
  imageView_ = mediationCreativeView(ad);
  imageView_->setFrame(platform::ui::Rect{0, 24, bounds().size.width, std::max(0.0, bounds().size.height - 24)});
  addSubview(imageView_);
}

NativeAdLoader::NativeAdLoader(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {
  MediationSdk::shared().noteAdUnit(adUnitId_, AdFormat::native);
}

NativeAdLoader::~NativeAdLoader() {
  *alive_ = false;
  cancelMediationFetches(this);
}

void NativeAdLoader::loadAd(std::shared_ptr<NativeAdView> into) {
  platform::assertOnMainLoop();
  AdRequest request{adUnitId_, AdFormat::native, MediationSdk::shared().settings().userIdentifier, customData_};
  // Unlike the other ad objects, this one has no loading guard, so several loads can run at once,
  // each with its own view. Capturing `into` keeps that view alive until the answer arrives; a
  // null view is allowed and is passed on to the delegate as null.
  trackMediationFetch(this, startMediationFetch(std::move(request), alive_, [this, into](AdServerResult result) {
                        auto delegate = delegate_.lock();
                        if (auto* ad = std::get_if<Ad>(&result)) {
                          AdRef loaded = std::make_shared<const Ad>(std::move(*ad));
                          if (into) into->fill(*loaded);
                          if (delegate) {
                            delegate->didLoadNativeAd(into, loaded);
                            delegate->didPayRevenue(loaded);
                          }
                        } else if (delegate) {
                          delegate->didFailToLoadNativeAd(adUnitId_, std::get<AdError>(result));
                        }
                      }));
}

void NativeAdLoader::destroy(const AdRef& ad) {
  // Records the ID and nothing else: the ad and the view it filled are untouched. A null ad is
  // ignored, and destroying the same ad twice lists its ID twice.
  if (ad) destroyed_.push_back(ad->id);
}

}  // namespace platform::vendors::mediation
