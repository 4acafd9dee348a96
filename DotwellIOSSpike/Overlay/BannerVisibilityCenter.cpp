/*
 * Keeps one banner placement in the topmost live host view and works out whether it shows. Hosts
 * and suppression tokens come and go through the shared instance, and each change ends in
 * updateVisibility, which publishes the slots' state and passes the verdict to the advertising
 * facade. A request to display the placement names its host; the answer returns through the main
 * loop and counts only while that host is still the attached one.
 */
#include <Overlay/BannerVisibilityCenter.h>

#include <Overlay/AdContext.h>

#include <OrvikAdvertisingSDK/OrvikAdvertising.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>

#include <algorithm>
#include <array>

namespace dotwell {
namespace {

// Indexed by the enum's numeric value, so both lists must keep the same order: streak is 6 in
// each. A new reason needs its name at the same index and a larger array size.
constexpr std::array<std::string_view, 20> kReasonNames{
    "drawingPreview", "musicSelection", "pixelSelection", "refillBonus",    "rewardPanel",
    "drawingResume",  "streak",         "manageData",     "postVisibility", "milestone",
    "drawingReward",  "signUp",         "gift",           "colorPicker",    "pixelEditorImport",
    "confirmation",   "resultReward",   "onboarding",     "dailyTutorial",  "aiGeneration"};

std::shared_ptr<BannerVisibilityCenter>& bannerCenterSlot() {
  static std::shared_ptr<BannerVisibilityCenter> slot;
  return slot;
}

std::function<bool()>& showsBannerSlot() {
  static std::function<bool()> slot;
  return slot;
}

AdContext bannerContext(std::string phase) {
  return AdContext{"banner", std::move(phase), std::string(kBannerPlacement)};
}

}  // namespace

std::string_view toString(BannerSuppressionReason reason) {
  const auto index = static_cast<std::size_t>(reason);
  // A value cast from outside the enum falls back to the first name instead of reading past the
  // array.
  return index < kReasonNames.size() ? kReasonNames[index] : "drawingPreview";
}

std::optional<BannerSuppressionReason> bannerSuppressionReasonFromString(std::string_view text) {
  for (std::size_t i = 0; i < kReasonNames.size(); ++i)
    if (kReasonNames[i] == text) return static_cast<BannerSuppressionReason>(i);
  return std::nullopt;
}

BannerVisibilityCenter& BannerVisibilityCenter::shared() {
  auto& slot = bannerCenterSlot();
  if (!slot) slot = std::make_shared<BannerVisibilityCenter>();
  return *slot;
}

std::shared_ptr<BannerVisibilityCenter> BannerVisibilityCenter::sharedPointer() {
  shared();
  return bannerCenterSlot();
}

void BannerVisibilityCenter::resetShared() { bannerCenterSlot().reset(); }

void BannerVisibilityCenter::setShowsBanner(std::function<bool()> showsBanner) {
  showsBannerSlot() = std::move(showsBanner);
}

bool BannerVisibilityCenter::showsBanner() {
  const auto& slot = showsBannerSlot();
  return slot ? slot() : true;
}

namespace {
bool bannerCanComeNow(const std::shared_ptr<orvik::OrvikAdvertising>& ads, bool allowed) {
  return ads && ads->isReady() && allowed;
}
}  // namespace

// Starts from the present ad state, so slots built before the first updateVisibility already get
// the right height.
BannerVisibilityCenter::BannerVisibilityCenter()
    : canShowBanner(bannerCanComeNow(orvik::OrvikAdvertising::shared(), showsBanner())) {
  observe(isSuppressed, canShowBanner);
}

void BannerVisibilityCenter::updateVisibility() {
  platform::assertOnMainLoop();
  const bool suppressed = !suppressions_.empty();
  auto ads = orvik::OrvikAdvertising::shared();
  const bool canShow = bannerCanComeNow(ads, showsBanner());
  // The slots' room comes and goes with these: what sits above a slot (a navigation bar, a
  // palette) slides to its new place instead of jumping there.
  if (isSuppressed.get() != suppressed || canShowBanner.get() != canShow) {
    platform::ui::decl::withAnimation(platform::ui::decl::Animation::easeOut(kBannerRoomSeconds), [&] {
      if (isSuppressed.get() != suppressed) isSuppressed = suppressed;
      if (canShowBanner.get() != canShow) canShowBanner = canShow;
    });
  }
  // Leaves lastDisplayed_ untouched, so the first pass that ever finds a facade still records its
  // verdict.
  if (!ads) return;
  const bool visible = showsBanner() && suppressions_.empty() && !installedHosts_.empty();
  if (!lastDisplayed_ || *lastDisplayed_ != visible) {
    lastDisplayed_ = visible;
    bannerContext(visible ? "visible" : "hidden").recordAndLog();
  }
  ads->setBanner(std::string(kBannerPlacement), visible);
}

void BannerVisibilityCenter::installHost(const platform::Uuid& hostId, const std::shared_ptr<platform::ui::View>& view,
                                         const std::optional<platform::Uuid>& slotId) {
  platform::assertOnMainLoop();
  installedHosts_[hostId] = WeakHost{view};
  std::erase(hostOrder_, hostId);
  auto position = hostOrder_.end();
  if (slotId) {
    // Must precede the trimming below: with 32 hosted slots before it, the new slot would
    // otherwise look unhosted and be dropped at once.
    hostSlots_[hostId] = *slotId;
    if (std::find(slotOrder_.begin(), slotOrder_.end(), *slotId) == slotOrder_.end()) {
      slotOrder_.push_back(*slotId);
      // Slots of screens long gone: the oldest without a host go once the list grows long.
      constexpr std::size_t kRememberedSlots = 32;
      for (auto it = slotOrder_.begin(); slotOrder_.size() > kRememberedSlots && it != slotOrder_.end();) {
        const bool hosted = std::any_of(hostSlots_.begin(), hostSlots_.end(),
                                        [&](const auto& entry) { return entry.second == *it; });
        it = hosted ? it + 1 : slotOrder_.erase(it);
      }
    }
    // A lower rank is an older slot. Say slots A and B were first seen in that order and B's host
    // returns first: the order is b, then A's host finds B's rank 1 above its own 0 and goes in
    // before it, giving a, b with b still on top.
    const auto rank = [this](const platform::Uuid& slot) {
      return std::find(slotOrder_.begin(), slotOrder_.end(), slot) - slotOrder_.begin();
    };
    // Before the first host of a slot that came later.
    position = std::find_if(hostOrder_.begin(), hostOrder_.end(), [&](const platform::Uuid& other) {
      const auto found = hostSlots_.find(other);
      return found != hostSlots_.end() && rank(found->second) > rank(*slotId);
    });
  }
  // Worked out before the insert, which invalidates the vector's iterators.
  const bool onTop = position == hostOrder_.end();
  hostOrder_.insert(position, hostId);
  if (onTop) {
    attach(hostId);
  } else {
    // Below the top, the new host gets the banner only if those above it have expired; otherwise
    // this retries the top one or changes nothing.
    attachTopmostLiveHost();
  }
  updateVisibility();
}

void BannerVisibilityCenter::attach(const platform::Uuid& hostId) {
  if (attachedHost_ == hostId) return;
  auto ads = orvik::OrvikAdvertising::shared();
  if (!showsBanner() || !ads) return;
  const auto found = installedHosts_.find(hostId);
  if (found == installedHosts_.end()) return;
  auto view = found->second.view.lock();
  if (!view) return;
  // Set only once a request is really made, so a host turned down above can be tried again by a
  // later call.
  attachedHost_ = hostId;
  bannerContext("presentation_requested").recordAndLog();
  ads->displayBannerPlacement(std::string(kBannerPlacement), std::nullopt, view, false,
                              [hostId](std::optional<orvik::OrvikAdvertisingError> error) {
                                platform::post(platform::RunLoop::main().executor(), [hostId, error] {
                                  // Looks the coordinator up again instead of holding this, since
                                  // it may have been reset in the meantime.
                                  if (bannerCenterSlot()) bannerCenterSlot()->handleDisplayResult(error, hostId);
                                });
                              });
}

void BannerVisibilityCenter::handleDisplayResult(const std::optional<orvik::OrvikAdvertisingError>& error,
                                                 const platform::Uuid& hostId) {
  // A later attach makes older results void.
  if (attachedHost_ != hostId) return;
  auto context = bannerContext(error ? "presentation_failed" : "ready");
  if (error) {
    context.error = AdContextError{"OrvikAdvertisingSDK.OrvikAdvertisingError",
                                   static_cast<std::int64_t>(error->code())};
    context.recordAndLog();
  } else {
    context.record();
  }
  updateVisibility();
}

void BannerVisibilityCenter::uninstallHost(const platform::Uuid& hostId) {
  platform::assertOnMainLoop();
  installedHosts_.erase(hostId);
  hostSlots_.erase(hostId);
  std::erase(hostOrder_, hostId);
  // Losing a host that does not hold the banner leaves the banner where it is.
  if (attachedHost_ == hostId) {
    attachedHost_.reset();
    attachTopmostLiveHost();
  }
  updateVisibility();
}

void BannerVisibilityCenter::attachTopmostLiveHost() {
  // Walks down from the newest, forgetting expired views on the way, and stops at the first live
  // one even if attach then declines.
  while (!hostOrder_.empty()) {
    const auto id = hostOrder_.back();
    const auto found = installedHosts_.find(id);
    if (found != installedHosts_.end() && !found->second.view.expired()) {
      attach(id);
      return;
    }
    installedHosts_.erase(id);
    hostSlots_.erase(id);
    hostOrder_.pop_back();
  }
}

void BannerVisibilityCenter::insertSuppression(const platform::Uuid& token, BannerSuppressionReason reason) {
  // Keyed by token, not by reason: two panels with the same reason count separately, and the
  // banner returns only after both have gone.
  suppressions_[token] = reason;
  updateVisibility();
}

void BannerVisibilityCenter::removeSuppression(const platform::Uuid& token) {
  suppressions_.erase(token);
  updateVisibility();
}

void BannerSuppression::sync(bool active, bool isPad) {
  if (active && !(phoneOnly_ && isPad)) {
    // Repeated calls while active keep the one token, so a single release is enough.
    if (token_) return;
    const auto token = platform::Uuid::random();
    BannerVisibilityCenter::shared().insertSuppression(token, reason_);
    token_ = token;
    return;
  }
  release();
}

void BannerSuppression::release() {
  if (!token_) return;
  BannerVisibilityCenter::shared().removeSuppression(*token_);
  token_.reset();
}

}  // namespace dotwell
