#pragma once
// The rules of the daily calendar's layout, as pure functions: which days a month section shows,
// which post each shows, today's card, and the grid's columns on phones and pads.
//
// A day shows the post of its own id (day d: the month's d-th id), so a post that could not be
// fetched leaves its own day a placeholder instead of moving later pictures to earlier days.
#include <Content/CatalogPost.h>
#include <Content/DailyMonth.h>
#include <Content/ProjectStore.h>

#include <map>
#include <string>

#include <cstdint>
#include <optional>
#include <vector>

namespace dotwell {

struct DailyDayEntry {
  std::int64_t day = 0;
  /// None while the month's posts are not loaded, or when this day's post could not be fetched.
  std::optional<CatalogPost> post;
};

/// The day numbers a section shows, newest first. The current section without future dates shows
/// the days before today (`todayDay`); with them, every day; other sections their last eight while
/// collapsed, every day when expanded or when the month has at most eight.
std::vector<std::int64_t> dailyDaysShown(std::size_t idCount, bool isCurrent, bool isExpanded, bool futureDates,
                                         std::int64_t todayDay);

/// The entries of `days`, each with the loaded post of its own id when there is one.
std::vector<DailyDayEntry> dailyDayEntries(const DailyMonth& month, const std::vector<CatalogPost>* loaded,
                                           const std::vector<std::int64_t>& days);

/// The post of the today card: the month's id of today's day (its last id past the end), when
/// loaded.
std::optional<CatalogPost> dailyTodayPost(const DailyMonth& month, const std::vector<CatalogPost>* loaded,
                                          std::int64_t todayDay);

struct DailyGridLayout {
  int columns = 2;
  double spacing = 12;
  /// Width over height of one place.
  double aspectRatio = 85.0 / 84.0;
  friend bool operator==(const DailyGridLayout&, const DailyGridLayout&) = default;
};

/// `large` for the current and expanded sections; `screen` the layout's size, `device` the main
/// screen's bounds (either below 1.7 tall over wide gives the pad layout).
DailyGridLayout dailyGridLayout(bool large, double screenWidth, double screenHeight, double deviceWidth,
                                double deviceHeight);

/// Whether the navigation bar's daily tab shows its dot: unless today's picture (`todayPostId`)
/// has the summary `done`; with no picture for today (months not loaded, a month without ids)
/// the dot shows.
bool dailyTabShowsDot(const std::optional<std::string>& todayPostId,
                      const std::map<std::string, SummaryStatus>& summaries);

}  // namespace dotwell
