/*
 * Animates a month's medal progress from the count last shown to its new count of finished
 * pictures. countsChanged seeds months not yet shown and, when visible, calls start, which gathers
 * the months whose count grew and launches run as one task. run docks to each month, fills its bar
 * threshold by threshold and calls award at each one reached. Presentations take their end values
 * at once, while tweens give the value in between at a given time. Each run carries its own Run
 * token and checks it after every wait, so a cancelled run leaves the state that cancel has reset
 * alone.
 */
#include <Daily/DailyMonthProgress.h>

#include <Settings/HapticsPlayer.h>
#include <Settings/SFXPlayer.h>
#include <Settings/SettingsStore.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Media/HapticPattern.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <set>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace daily_medals {

namespace {
// Finished pictures needed for the first medal; the second bound is the same for the second. The
// third needs the month's total.
std::int64_t firstBound(bool shortRewards) { return shortRewards ? 1 : 7; }
std::int64_t secondBound(bool shortRewards) { return shortRewards ? 2 : 15; }
}  // namespace

std::int64_t medalTotal(const DailyMonth& month, bool shortRewards) {
  const auto count = shortRewards ? std::int64_t{3} : static_cast<std::int64_t>(month.postIds.size());
  // Never below 1, so a month without ids does not yield a total of zero.
  return std::max<std::int64_t>(count, 1);
}

// With a total of 30, counts 6, 7, 15 and 30 give levels 0, 1, 2 and 3.
std::int64_t medalLevel(std::int64_t completed, std::int64_t total, bool shortRewards) {
  if (completed < firstBound(shortRewards)) return 0;
  if (completed < secondBound(shortRewards)) return 1;
  return completed >= total ? 3 : 2;
}

// Takes the level already reached and returns the count that earns the next one. Past level 1 that
// is the total, also once every medal is won.
std::int64_t thresholdForLevel(std::int64_t level, std::int64_t total, bool shortRewards) {
  if (level <= 0) return firstBound(shortRewards);
  if (level == 1) return secondBound(shortRewards);
  return total;
}

// For 16 of 30 the level is 2, the threshold 30 and the next tier 2. Tiers count from 0 and stop
// at 2, so a month with all medals keeps pointing at the last.
DailyMonthProgressPresentation presentation(std::int64_t count, std::int64_t total, bool shortRewards) {
  const auto level = medalLevel(count, total, shortRewards);
  return {.completedDrawings = static_cast<double>(count),
          .segmentThreshold = thresholdForLevel(level, total, shortRewards),
          .nextMedalTier = std::min<std::int64_t>(level, 2),
          .unlockedMedalLevel = level};
}

std::int64_t completedCount(const DailyMonth& month, const std::function<bool(const std::string&)>& isComplete,
                            bool shortRewards) {
  std::int64_t count = 0;
  if (isComplete)
    for (const auto& id : month.postIds)
      if (isComplete(id)) ++count;
  // Unlike medalTotal this may be 0. With short rewards, a month with five finished pictures
  // counts as 3.
  const auto cap = shortRewards ? std::int64_t{3} : static_cast<std::int64_t>(month.postIds.size());
  return std::min(count, cap);
}

std::map<std::string, std::int64_t> completedCounts(const std::vector<DailyMonth>& months,
                                                    const std::function<bool(const std::string&)>& isComplete,
                                                    bool shortRewards) {
  std::map<std::string, std::int64_t> counts;
  // emplace keeps the first entry when a month is listed twice, as start does.
  for (const auto& month : months) counts.emplace(month.id(), completedCount(month, isComplete, shortRewards));
  return counts;
}

// Moves from (100, 42) to the medal's slot at height 11, with slots at x 47, 74 and 101 for levels
// 1 to 3. The sine term lifts the path by up to 13 midway: level 1 at progress 0.5 is at (73.5,
// 13.5) before scaling.
Point flyingMedalPosition(std::int64_t level, double progress, double designScale) {
  const double target = static_cast<double>(level - 1) * 27 + 47;
  return {.x = designScale * (100 + (target - 100) * progress),
          .y = designScale * (42 + (11 - 42) * progress - 13 * std::sin(std::numbers::pi * progress))};
}

const char* medalAsset(std::int64_t level) {
  if (level <= 1) return "medal_bronze";
  if (level == 2) return "medal_silver";
  return "medal_gold";
}

// Takes a tier counted from 0, whereas medalAsset takes a level counted from 1: tier 0 and level 1
// both mean bronze.
const char* nextMedalAsset(std::int64_t tier) {
  if (tier <= 0) return "medal_bronze";
  if (tier == 1) return "medal_silver";
  return "medal_gold";
}

}  // namespace daily_medals

DailyProgressEffects DailyProgressEffects::app() {
  // Each function looks its service up when called, so a changed haptics setting counts from the
  // next medal on.
  return {
      .hapticsEnabled = [] { return SettingsStore::shared().haptics().get(); },
      .playContinuous = [](float level, double duration) { HapticsPlayer::shared().playContinuous(level, duration); },
      .stopContinuous = [] { HapticsPlayer::shared().stopContinuous(); },
      .mediumImpact = [] { HapticsPlayer::shared().impact(platform::media::ImpactStyle::Medium); },
      .playSFX = [](const std::string& effect, float pitch,
                    float volume) { SFXPlayer::shared().play(effect, pitch, volume); }};
}

double DailyTween::valueAt(double now) const {
  // A time before the start counts as the start, so the value never lies before `from` because of
  // a negative elapsed time.
  const double share = animation.fraction(std::max(now - start, 0.0));
  return from + (to - from) * share;
}

/// One run of the animation: cancelled by `cancel`, which has cleaned up by then.
struct DailyMonthProgress::Run {
  // Shared by the object and the coroutine, which keeps its own pointer and can still read the
  // flag after the object has let go of it.
  bool cancelled = false;
};

namespace {

platform::Nanoseconds seconds(double value) {
  return std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(value));
}

// The run holds the progress from the moment it is launched.
platform::Task<void> progressJob([[maybe_unused]] std::shared_ptr<DailyMonthProgress> owner, platform::Task<void> job) {
  co_await std::move(job);
}

// Tweens start on this clock, so the `now` passed to shownCount, flightProgress and isAnimating
// has to be media time as well.
double mediaNow() { return platform::Clock::shared().mediaTime(); }

}  // namespace

DailyMonthProgress::DailyMonthProgress(std::function<std::vector<DailyMonth>()> months,
                                       std::function<bool()> shortRewards, DailyProgressEffects effects)
    : months_(std::move(months)), shortRewards_(std::move(shortRewards)), effects_(std::move(effects)) {}

DailyMonthProgress::~DailyMonthProgress() {
  if (run_) run_->cancelled = true;
  task_.cancel();
}

DailyMonthProgressPresentation DailyMonthProgress::presentationFor(const DailyMonth& month,
                                                                   const Counts& counts) const {
  // A stored presentation wins over the fresh counts: the month keeps showing its old count until
  // the animation has raised it.
  if (const auto it = presentations_.find(month.id()); it != presentations_.end()) return it->second;
  const auto count = counts.find(month.id());
  return daily_medals::presentation(count != counts.end() ? count->second : 0,
                                    daily_medals::medalTotal(month, shortRewards()), shortRewards());
}

double DailyMonthProgress::shownCount(const std::string& key, double now) const {
  // Once the tween has run out, the stored count takes over. animateCount has already set it to
  // the target, so the number does not jump.
  if (const auto tween = countTweens_.find(key); tween != countTweens_.end() && tween->second.isRunning(now))
    return tween->second.valueAt(now);
  const auto it = presentations_.find(key);
  return it != presentations_.end() ? it->second.completedDrawings : 0;
}

double DailyMonthProgress::flightProgress(const std::string& key, double now) const {
  if (const auto tween = flightTweens_.find(key); tween != flightTweens_.end() && tween->second.isRunning(now))
    return tween->second.valueAt(now);
  const auto it = medalFlights_.find(key);
  return it != medalFlights_.end() ? it->second.progress : 0;
}

bool DailyMonthProgress::isAnimating(const std::string& key, double now) const {
  const auto count = countTweens_.find(key);
  const auto flight = flightTweens_.find(key);
  return (count != countTweens_.end() && count->second.isRunning(now)) ||
         (flight != flightTweens_.end() && flight->second.isRunning(now));
}

void DailyMonthProgress::store(const std::string& key, DailyMonthProgressPresentation presentation) {
  presentations_[key] = presentation;
  sendChange();
}

void DailyMonthProgress::animateCount(const std::string& key, double target, const decl::Animation& animation) {
  const double now = mediaNow();
  // The right side is evaluated before the old tween is replaced, so a new animation sets off from
  // the value on screen at this moment, even halfway through another.
  countTweens_[key] = DailyTween{.from = shownCount(key, now), .to = target, .start = now, .animation = animation};
  decl::withAnimation(animation, [&] {
    presentations_[key].completedDrawings = target;
    sendChange();
  });
}

void DailyMonthProgress::seed(const Counts& counts) {
  const bool shortMode = shortRewards();
  bool changed = false;
  for (const auto& month : months_()) {
    const auto key = month.id();
    // Months already presented are left alone; overwriting them would remove the gap between shown
    // and new count that pending looks for.
    if (presentations_.count(key) != 0) continue;
    const auto count = counts.find(key);
    presentations_[key] = daily_medals::presentation(count != counts.end() ? count->second : 0,
                                                     daily_medals::medalTotal(month, shortMode), shortMode);
    changed = true;
  }
  if (changed) sendChange();
}

void DailyMonthProgress::sync(const Counts& counts) {
  const bool shortMode = shortRewards();
  for (const auto& month : months_()) {
    const auto key = month.id();
    const auto found = counts.find(key);
    const std::int64_t count = found != counts.end() ? found->second : 0;
    const auto it = presentations_.find(key);
    // A month without a presentation is treated as showing its count, so the test below stores it
    // directly.
    const auto shown = it != presentations_.end() ? static_cast<std::int64_t>(std::floor(it->second.completedDrawings))
                                                  : count;
    // A count that is equal or has fallen is taken over without animation. A higher one is left
    // for start to animate.
    if (count <= shown) {
      presentations_[key] = daily_medals::presentation(count, daily_medals::medalTotal(month, shortMode), shortMode);
      // A tween still running would otherwise go on supplying the old number through shownCount.
      countTweens_.erase(key);
    }
  }
  sendChange();
}

std::optional<DailyMonthProgress::Pending> DailyMonthProgress::pending(const DailyMonth& month,
                                                                       const Counts& counts) const {
  const auto key = month.id();
  const auto it = presentations_.find(key);
  const auto count = counts.find(key);
  // Both entries are needed: without a presentation there is no count to start from, which is why
  // seed runs before start.
  if (it == presentations_.end() || count == counts.end()) return std::nullopt;
  const auto from = static_cast<std::int64_t>(std::floor(it->second.completedDrawings));
  if (from >= count->second) return std::nullopt;
  return Pending{month, from, count->second};
}

void DailyMonthProgress::start(const Counts& counts) {
  // Going back to the start counts keeps the interrupted progress pending. A run from 5 to 9 cut
  // short by a count of 10 begins again from 5 to 10.
  if (task_.isValid()) cancel(true);
  std::vector<Pending> pendingMonths;
  std::set<std::string> seen;
  for (const auto& month : months_()) {
    // A month listed twice is animated once, from its first entry.
    if (!seen.insert(month.id()).second) continue;
    if (auto p = pending(month, counts)) pendingMonths.push_back(std::move(*p));
  }
  // With nothing to animate, counts that fell still have to be taken over.
  if (pendingMonths.empty()) {
    sync(counts);
    return;
  }
  // Recorded before the launch, because cancel reads these to put the months back.
  for (const auto& p : pendingMonths) progressAnimationStartCounts_[p.month.id()] = p.from;
  // A new token for each run, so the flag of a cancelled run stays set for its own coroutine.
  run_ = std::make_shared<Run>();
  task_ = platform::spawn(platform::RunLoop::main().executor(),
                          progressJob(shared_from_this(), run(std::move(pendingMonths), counts, run_)));
}

// Ends the run and clears everything it shows in passing. Without the revert, months keep the
// values last stored, which may be the target of an animation that had not finished.
void DailyMonthProgress::cancel(bool revertToStartCounts) {
  // Set before the pointer is dropped; the coroutine holds the same Run and sees the flag at its
  // next check.
  if (run_) run_->cancelled = true;
  run_.reset();
  task_.cancel();
  task_ = {};
  if (effects_.stopContinuous) effects_.stopContinuous();
  goldCelebrationToken_.reset();
  progressMonthToDock_.reset();
  medalFlights_.clear();
  progressMedalScales_.clear();
  medalPulses_.clear();
  flightTweens_.clear();
  if (revertToStartCounts) {
    const bool shortMode = shortRewards();
    const auto months = months_();
    for (const auto& [key, startCount] : progressAnimationStartCounts_) {
      const auto month = std::find_if(months.begin(), months.end(), [&](const DailyMonth& m) { return m.id() == key; });
      // A month no longer listed has no total to compute from, so its presentation stays as it is.
      if (month == months.end()) continue;
      presentations_[key] = daily_medals::presentation(startCount, daily_medals::medalTotal(*month, shortMode),
                                                       shortMode);
      countTweens_.erase(key);
    }
  }
  // Otherwise a later cancel would take months back to the counts of this run.
  progressAnimationStartCounts_.clear();
  sendChange();
}

void DailyMonthProgress::countsChanged(const Counts& counts, bool visible) {
  // Must come first. A month seen for the first time takes its count at once and so has nothing to
  // animate; a month already shown keeps its gap while not visible.
  seed(counts);
  if (visible) start(counts);
}

// Returns false when the run has to stop. A cancelled sleep is turned into that answer, while
// other errors pass on to the caller.
platform::Task<bool> DailyMonthProgress::pause(double duration, std::shared_ptr<Run> token) {
  try {
    co_await platform::sleep(platform::Clock::shared(), seconds(duration));
  } catch (const std::exception& error) {
    if (!platform::isCancellation(error)) throw;
    if (effects_.stopContinuous) effects_.stopContinuous();
    co_return false;
  }
  // The sleep may end normally although the run was cancelled meanwhile, so the flag decides.
  co_return !token->cancelled;
}

platform::Task<void> DailyMonthProgress::run(std::vector<Pending> pendingMonths, Counts counts,
                                             std::shared_ptr<Run> token) {
  for (const auto& p : pendingMonths) {
    if (token->cancelled) co_return;
    const auto key = p.month.id();
    // Cleared and announced before the key is set, with a yield between, so docking to the month
    // that was docked last still shows as a change.
    progressMonthToDock_.reset();
    sendChange();
    co_await platform::yield();
    if (token->cancelled) co_return;
    progressMonthToDock_ = key;
    ++dockRequests_;
    sendChange();
    if (!co_await pause(kDockSeconds, token)) co_return;

    const bool shortMode = shortRewards();
    const auto total = daily_medals::medalTotal(p.month, shortMode);
    const auto s1 = daily_medals::thresholdForLevel(0, total, shortMode);
    const auto s2 = daily_medals::thresholdForLevel(1, total, shortMode);
    // Finds the segment the start count lies in. From 5 to 16 with a total of 30 starts at tier 0
    // with its end at 7.
    std::int64_t tier = p.from < s1 ? 0 : (p.from < s2 ? 1 : 2);
    std::int64_t end = tier == 0 ? s1 : (tier == 1 ? s2 : total);
    for (;;) {
      // That example fills 5 to 7 and awards a medal, then 7 to 15 and awards another, then 15 to
      // 16.
      const auto target = std::min(end, p.to);
      auto shown = presentations_[key];
      shown.segmentThreshold = end;
      shown.nextMedalTier = std::min<std::int64_t>(tier, 2);
      store(key, shown);
      if (effects_.playContinuous) effects_.playContinuous(0.5F, kSegmentSeconds);
      animateCount(key, static_cast<double>(target),
                   decl::Animation::timingCurve(0.55, 0.055, 0.675, 0.19, kSegmentSeconds));
      // Waits as long as the bar's animation lasts, so the medal comes after the bar has filled.
      if (!co_await pause(kSegmentSeconds, token)) co_return;
      if (effects_.stopContinuous) effects_.stopContinuous();
      // The new count lies short of this threshold, as 16 does of 30, so no medal is due.
      if (p.to < end) break;
      if (!co_await award(tier + 1, p.month, target, total, token)) co_return;
      // Also ends when the count stops exactly on a threshold, and after the last tier, which has
      // no segment beyond it.
      if (end >= p.to || tier >= 2) break;
      ++tier;
      end = daily_medals::thresholdForLevel(tier, total, shortMode);
    }
  }
  // Settles the months that needed no animation, such as those whose count fell during the run.
  sync(counts);
  progressAnimationStartCounts_.clear();
  progressMonthToDock_.reset();
  // An empty handle tells start that nothing is running and needs cancelling.
  task_ = {};
  run_.reset();
  sendChange();
}

// Plays one medal: the icon grows, flies to its slot, lands with a pulse, and the bar takes the
// next threshold. `level` counts from 1, so run passes tier + 1. False means the run was cancelled
// on the way and the caller must stop too.
platform::Task<bool> DailyMonthProgress::award(std::int64_t level, const DailyMonth& month, std::int64_t target,
                                               std::int64_t total, std::shared_ptr<Run> token) {
  const auto key = month.id();
  const bool shortMode = shortRewards();
  if (effects_.hapticsEnabled && effects_.hapticsEnabled() && effects_.mediumImpact) effects_.mediumImpact();
  decl::withAnimation(decl::Animation::spring(0.25, 0.52, 0), [&] {
    progressMedalScales_[key] = 1.2;
    sendChange();
  });
  if (!co_await pause(kAwardStepSeconds, token)) co_return false;

  auto shown = presentations_[key];
  shown.nextMedalTier = std::min<std::int64_t>(level, 2);
  presentations_[key] = shown;
  // The flight is first published at 0 and the loop given a turn, so the animation to 1 has a
  // starting point on screen.
  medalFlights_[key] = DailyMonthMedalFlight{level, 0};
  flightTweens_.erase(key);
  sendChange();
  co_await platform::yield();
  if (token->cancelled) co_return false;

  const auto linear = decl::Animation::linear(kAwardStepSeconds);
  // Follows the same curve as the animation below, for flightProgress to give the position at a
  // given time.
  flightTweens_[key] = DailyTween{.from = 0, .to = 1, .start = mediaNow(), .animation = linear};
  decl::withAnimation(linear, [&] {
    medalFlights_[key] = DailyMonthMedalFlight{level, 1};
    progressMedalScales_[key] = 1;
    sendChange();
  });
  if (!co_await pause(kAwardStepSeconds, token)) co_return false;

  // Read again after the wait, so that the copy taken before the flight does not overwrite later
  // changes.
  shown = presentations_[key];
  shown.unlockedMedalLevel = level;
  presentations_[key] = shown;
  medalFlights_.erase(key);
  flightTweens_.erase(key);
  medalPulses_[key] = DailyMonthMedalPulse{level, 0.82};
  sendChange();
  // The pulse starts from its small scale: the screen shows it before the spring takes it back.
  co_await platform::yield();
  if (token->cancelled) co_return false;
  decl::withAnimation(decl::Animation::spring(0.22, 0.45, 0), [&] {
    medalPulses_[key] = DailyMonthMedalPulse{level, 1};
    sendChange();
  });
  {
    const auto easeInOut = decl::Animation::easeInOut(kAwardStepSeconds);
    decl::withAnimation(easeInOut, [&] {
      // After the first medal of a 30-day month the bar goes from 7 of 7 to 7 of 15. The change is
      // announced by animateCount just below, whose count is already at the target.
      presentations_[key].segmentThreshold = daily_medals::thresholdForLevel(level, total, shortMode);
    });
    animateCount(key, static_cast<double>(target), easeInOut);
  }
  if (!co_await pause(kAwardStepSeconds, token)) co_return false;
  // The first two medals end here; the celebration below is for the third.
  if (level <= 2) co_return true;

  // A fresh value for each celebration, so one can be told from the one before.
  goldCelebrationToken_ = platform::Uuid::random();
  sendChange();
  if (effects_.playSFX) effects_.playSFX("fanfare", 1.0F, 0.4F);
  if (!co_await pause(kGoldFanfareSeconds, token)) co_return false;
  if (effects_.playSFX) effects_.playSFX("complete", 1.0F, 0.4F);
  for (std::int64_t slot = 1; slot <= 3; ++slot) {
    // A month has a single pulse entry, so moving on to the next slot starts it at normal size
    // before it swells. The three slots take 0.25 s each, 0.75 s in all.
    medalPulses_[key] = DailyMonthMedalPulse{slot, 1};
    sendChange();
    decl::withAnimation(decl::Animation::spring(0.12, 0.38, 0), [&] {
      medalPulses_[key] = DailyMonthMedalPulse{slot, 1.22};
      sendChange();
    });
    if (!co_await pause(0.12, token)) co_return false;
    decl::withAnimation(decl::Animation::spring(0.13, 0.55, 0), [&] {
      medalPulses_[key] = DailyMonthMedalPulse{slot, 1};
      sendChange();
    });
    if (!co_await pause(0.13, token)) co_return false;
  }
  goldCelebrationToken_.reset();
  sendChange();
  co_return true;
}

}  // namespace dotwell
