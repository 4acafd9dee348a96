#pragma once
// The daily pictures tab's state: the months of daily pictures, newest first, with the post ids
// of their days; each month's posts once fetched; the month sections the player opened; whether
// the last months load failed; and today's picture, which the navigation bar badges.
//
// "Today" is the shared clock's instant in the device profile's time zone, read at every call.
// Without the admin switch for future dates, months after today's month are left out.
//
// A month's posts are fetched once at a time under a token: callers that arrive while a fetch
// runs share it, the fetch itself stores its result (so a caller that goes away does not lose
// it) only while its token is still the month's, and an empty result stores nothing, so the next
// call fetches again. Fetched posts stay for the life of the process. A months load publishes only
// when no newer load has started since, so a late answer cannot undo the newer one.
//
// Lives on the main loop; `shared()` is made on first use. The model owns its fetches; `shutdown`
// (the quit, tests) cancels them and waits until they have ended.
#include <Daily/DailySources.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/Core/Uuid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dotwell {

class DailyModel : public std::enable_shared_from_this<DailyModel> {
 public:
  /// How long a month's posts may take to arrive.
  static constexpr double kPostsTimeoutSeconds = 8;

  static DailyModel& shared();
  static std::shared_ptr<DailyModel> sharedPointer();
  /// The sources the shared model is made with (start-up); nullptr: the app's services.
  static void installSources(std::shared_ptr<DailySources> sources);
  /// Shuts the shared model down and drops it (tests, the quit).
  static void resetShared();
  static std::shared_ptr<DailyModel> create(std::shared_ptr<DailySources> sources);
  ~DailyModel();

  /// Newest first.
  platform::Published<std::vector<DailyMonth>> months;
  /// Month key → its fetched posts in the order of its ids; an entry is never empty.
  platform::Published<std::map<std::string, std::vector<CatalogPost>>> posts;
  platform::Published<std::set<std::string>> expanded;
  platform::Published<bool> loadError{false};

  /// Reads the months, reverses them and applies the future-dates switch; the open sections go
  /// back to the current month alone. A failure sets `loadError` and keeps what is shown.
  platform::Task<void> load();
  /// `load` when no months are listed yet.
  platform::Task<void> loadIfNeeded();
  /// Makes sure the month's posts are fetched; returns once the month's fetch has ended.
  platform::Task<void> loadPosts(DailyMonth month);
  void toggleExpanded(std::int64_t year, std::int64_t month);

  /// The listed month of today's year and month; else the first listed; none without months.
  std::optional<DailyMonth> currentMonth() const;
  /// Today's post id in today's month (no fallback to another month); days past the end of the
  /// month's ids give its last id.
  std::optional<std::string> todayPostId() const;
  /// Whether a fetch of the month's posts is running.
  bool isFetchingPosts(const std::string& monthKey) const { return monthLoadTasks_.count(monthKey) != 0; }

  /// Cancels the model's fetches and waits until each has ended.
  void shutdown();

  DailySources& sources() { return *sources_; }

 private:
  struct MonthLoad {
    platform::Uuid token;
    platform::TaskHandle<void> task;
  };

  explicit DailyModel(std::shared_ptr<DailySources> sources);
  platform::Task<void> fetchMonth(DailyMonth month, platform::Uuid token);

  std::shared_ptr<DailySources> sources_;
  platform::CoroutineScope scope_;
  std::map<std::string, MonthLoad> monthLoadTasks_;
  std::uint64_t loadGeneration_ = 0;
};

/// Today in the device's time zone on the shared clock.
platform::CalendarDay dailyToday();

}  // namespace dotwell
