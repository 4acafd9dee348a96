#pragma once
// The month progress of the daily calendar: the medal rules (bronze at 7, silver at 15, gold at
// the month's full count; 1, 2 and 3 with the admin's short rewards), what each month's progress
// column shows, and the animation that replays the progress made since a month was last shown:
// the bar fills segment by segment with a continuous haptic, and each medal reached pops, flies
// along an arc into its slot of the medal row and pulses there; gold adds a fanfare, the
// completion sound, a pulse of the three medals in turn and the fireworks.
//
// Nothing here is stored: a fresh screen shows every month at its count. At most one run exists;
// a new start first cancels the running one and puts its months back to their start counts, so
// that the same progress is replayed from them. A cancelled run leaves the presentations as they
// were stored when it began (never half-counted) and clears every flight, pop and pulse.
//
// Values animated in the view (the counting label, the flying medal) keep their tween here, so a
// view reads the value of the moment with `shownCount` and `flightProgress`.
//
// Lives on the main loop.
#include <Content/DailyMonth.h>

#include <Platform/Core/Task.h>
#include <Platform/Core/Uuid.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

/// What the progress column of one month shows. A pure value.
struct DailyMonthProgressPresentation {
  double completedDrawings = 0;
  std::int64_t segmentThreshold = 7;
  std::int64_t nextMedalTier = 0;
  std::int64_t unlockedMedalLevel = 0;
  friend bool operator==(const DailyMonthProgressPresentation&, const DailyMonthProgressPresentation&) = default;
};

struct DailyMonthMedalFlight {
  std::int64_t level = 1;
  double progress = 0;
  friend bool operator==(const DailyMonthMedalFlight&, const DailyMonthMedalFlight&) = default;
};

struct DailyMonthMedalPulse {
  std::int64_t level = 1;
  double scale = 1;
  friend bool operator==(const DailyMonthMedalPulse&, const DailyMonthMedalPulse&) = default;
};

/// The medal rules; each takes the short-reward switch as it is at the call.
namespace daily_medals {
/// The count gold needs: 3 with short rewards, else the month's number of ids; at least 1.
std::int64_t medalTotal(const DailyMonth& month, bool shortRewards);
/// 0 none, 1 bronze, 2 silver, 3 gold.
std::int64_t medalLevel(std::int64_t completed, std::int64_t total, bool shortRewards);
/// The count the bar aims at while a month holds `level`.
std::int64_t thresholdForLevel(std::int64_t level, std::int64_t total, bool shortRewards);
/// The presentation of a count shown without animation.
DailyMonthProgressPresentation presentation(std::int64_t count, std::int64_t total, bool shortRewards);
/// The month's ids whose save is complete, capped at 3 with short rewards, else at the id count.
std::int64_t completedCount(const DailyMonth& month, const std::function<bool(const std::string&)>& isComplete,
                            bool shortRewards);
/// Month key → completed count over `months`; a key listed twice keeps its first month.
std::map<std::string, std::int64_t> completedCounts(const std::vector<DailyMonth>& months,
                                                    const std::function<bool(const std::string&)>& isComplete,
                                                    bool shortRewards);
/// Where the flying medal of `level` is at `progress` (0 … 1), in the progress column's space:
/// from the next-medal image's centre (100, 42) to its slot of the medal row, bowed 13 above the
/// straight line at mid-flight; every length times `designScale`.
struct Point {
  double x = 0;
  double y = 0;
};
Point flyingMedalPosition(std::int64_t level, double progress, double designScale);
/// The medal image of a level: 1 or below bronze, 2 silver, 3 or above gold.
const char* medalAsset(std::int64_t level);
/// The image beside the bar for a next-medal tier: 0 bronze, 1 silver, 2 gold.
const char* nextMedalAsset(std::int64_t tier);
}  // namespace daily_medals

/// What the animation plays and reads; `app()` is the app's shared players and settings.
struct DailyProgressEffects {
  std::function<bool()> hapticsEnabled;
  std::function<void(float level, double duration)> playContinuous;
  std::function<void()> stopContinuous;
  /// The medium impact, fired once and prepared again.
  std::function<void()> mediumImpact;
  std::function<void(const std::string& effect, float pitch, float volume)> playSFX;
  static DailyProgressEffects app();
};

/// A value moving under an animation, for the views that show it frame by frame.
struct DailyTween {
  double from = 0;
  double to = 0;
  double start = 0;
  platform::ui::decl::Animation animation;
  /// The value at media time `now`.
  double valueAt(double now) const;
  bool isRunning(double now) const { return !animation.isFinished(now - start); }
};

class DailyMonthProgress : public platform::ui::decl::ObservableObject,
                           public std::enable_shared_from_this<DailyMonthProgress> {
 public:
  using Counts = std::map<std::string, std::int64_t>;
  struct Pending {
    DailyMonth month;
    std::int64_t from = 0;
    std::int64_t to = 0;
  };

  static constexpr double kDockSeconds = 1.0;
  static constexpr double kSegmentSeconds = 0.5;
  static constexpr double kAwardStepSeconds = 0.25;
  static constexpr double kGoldFanfareSeconds = 1.4;

  /// `months` is read at every operation (the model's list, newest first).
  DailyMonthProgress(std::function<std::vector<DailyMonth>()> months, std::function<bool()> shortRewards,
                     DailyProgressEffects effects = DailyProgressEffects::app());
  ~DailyMonthProgress() override;

  // The screen's tables.
  const std::map<std::string, DailyMonthProgressPresentation>& presentations() const { return presentations_; }
  const std::map<std::string, double>& medalScales() const { return progressMedalScales_; }
  const std::map<std::string, DailyMonthMedalFlight>& medalFlights() const { return medalFlights_; }
  const std::map<std::string, DailyMonthMedalPulse>& medalPulses() const { return medalPulses_; }
  const std::map<std::string, std::int64_t>& startCounts() const { return progressAnimationStartCounts_; }
  const std::optional<platform::Uuid>& goldCelebrationToken() const { return goldCelebrationToken_; }
  /// The month whose header the screen scrolls into view for the run.
  const std::optional<std::string>& monthToDock() const { return progressMonthToDock_; }
  /// Counts every time a run docks a month, so the screen scrolls again for the same month.
  std::uint64_t dockRequests() const { return dockRequests_; }
  bool isRunning() const { return task_.isValid(); }

  /// What a month's column shows: its presentation, else the one of its count in `counts`.
  DailyMonthProgressPresentation presentationFor(const DailyMonth& month, const Counts& counts) const;
  /// The count shown at media time `now` (the animated value while the bar fills).
  double shownCount(const std::string& key, double now) const;
  double flightProgress(const std::string& key, double now) const;
  /// Whether a label or a flight of the month moves at `now`.
  bool isAnimating(const std::string& key, double now) const;

  void seed(const Counts& counts);
  void sync(const Counts& counts);
  std::optional<Pending> pending(const DailyMonth& month, const Counts& counts) const;
  void start(const Counts& counts);
  void cancel(bool revertToStartCounts);
  /// The screen's handler of a change of the counts: seed, then start while `visible`.
  void countsChanged(const Counts& counts, bool visible);

 private:
  struct Run;
  platform::Task<void> run(std::vector<Pending> pending, Counts counts, std::shared_ptr<Run> token);
  platform::Task<bool> award(std::int64_t level, const DailyMonth& month, std::int64_t target, std::int64_t total,
                             std::shared_ptr<Run> token);
  platform::Task<bool> pause(double seconds, std::shared_ptr<Run> token);
  void store(const std::string& key, DailyMonthProgressPresentation presentation);
  void animateCount(const std::string& key, double target, const platform::ui::decl::Animation& animation);
  bool shortRewards() const { return shortRewards_ && shortRewards_(); }

  std::function<std::vector<DailyMonth>()> months_;
  std::function<bool()> shortRewards_;
  DailyProgressEffects effects_;
  std::map<std::string, DailyMonthProgressPresentation> presentations_;
  std::map<std::string, double> progressMedalScales_;
  std::map<std::string, DailyMonthMedalFlight> medalFlights_;
  std::map<std::string, DailyMonthMedalPulse> medalPulses_;
  std::map<std::string, std::int64_t> progressAnimationStartCounts_;
  std::optional<platform::Uuid> goldCelebrationToken_;
  std::optional<std::string> progressMonthToDock_;
  std::map<std::string, DailyTween> countTweens_;
  std::map<std::string, DailyTween> flightTweens_;
  std::uint64_t dockRequests_ = 0;
  platform::TaskHandle<void> task_;
  std::shared_ptr<Run> run_;
};

}  // namespace dotwell
