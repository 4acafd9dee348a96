/*
 * Works out what the daily calendar displays from a month's post ids, the posts loaded so far and
 * today's day number. dailyDaysShown chooses the days and dailyDayEntries pairs them with posts;
 * the other functions answer for today's card, the grid and the tab's dot. Days count from 1 while
 * the id list counts from 0, hence the shifts by one. No state is kept between calls.
 */
#include <Daily/DailyCalendar.h>

#include <algorithm>
#include <unordered_map>

namespace dotwell {

std::vector<std::int64_t> dailyDaysShown(std::size_t idCount, bool isCurrent, bool isExpanded, bool futureDates,
                                         std::int64_t todayDay) {
  const auto n = static_cast<std::int64_t>(idCount);
  if (n == 0) return {};
  // Unchanged, these bounds list every day from n down to 1; the branches below move one end.
  std::int64_t first = n;
  std::int64_t last = 1;
  if (isCurrent && !futureDates) {
    // With 30 ids on day 12 the list runs from 11 to 1. On day 1 this is 0, so the loop adds
    // nothing.
    first = std::min(std::max<std::int64_t>(todayDay - 1, 0), n - 1);
  } else if (!isCurrent && !isExpanded && n > 8) {
    // With 30 ids this is 23, giving the eight days 30 to 23.
    last = n - 7;
  }
  std::vector<std::int64_t> days;
  for (auto d = first; d >= last; --d) days.push_back(d);
  return days;
}

std::vector<DailyDayEntry> dailyDayEntries(const DailyMonth& month, const std::vector<CatalogPost>* loaded,
                                           const std::vector<std::int64_t>& days) {
  // Holds pointers into `loaded`, which must stay unchanged during the call. Of two posts with the
  // same id the first is kept.
  std::unordered_map<std::string, const CatalogPost*> byId;
  if (loaded)
    for (const auto& post : *loaded) byId.emplace(post.post_id, &post);
  std::vector<DailyDayEntry> entries;
  entries.reserve(days.size());
  for (const auto day : days) {
    DailyDayEntry entry{.day = day, .post = std::nullopt};
    if (day >= 1 && static_cast<std::size_t>(day) <= month.postIds.size())
      if (const auto it = byId.find(month.postIds[static_cast<std::size_t>(day - 1)]); it != byId.end())
        entry.post = *it->second;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<CatalogPost> dailyTodayPost(const DailyMonth& month, const std::vector<CatalogPost>* loaded,
                                          std::int64_t todayDay) {
  if (!loaded || month.postIds.empty()) return std::nullopt;
  const auto last = static_cast<std::int64_t>(month.postIds.size()) - 1;
  // The clamp needs a list that is not empty, which the check above ensures.
  const auto& id = month.postIds[static_cast<std::size_t>(std::clamp<std::int64_t>(todayDay - 1, 0, last))];
  const auto it = std::find_if(loaded->begin(), loaded->end(),
                               [&](const CatalogPost& post) { return post.post_id == id; });
  if (it == loaded->end()) return std::nullopt;
  return *it;
}

DailyGridLayout dailyGridLayout(bool large, double screenWidth, double screenHeight, double deviceWidth,
                                double deviceHeight) {
  // A width of 1 or less, as before layout, must not be divided by.
  const double ratio = screenWidth <= 1 ? screenHeight : screenHeight / screenWidth;
  const double shorter = std::min(deviceWidth, deviceHeight);
  const double deviceRatio = shorter > 0 ? std::max(deviceWidth, deviceHeight) / shorter : ratio;
  const double aspect = large ? 85.0 / 84.0 : 85.0 / 81.0;
  if (!large) return {4, 8, aspect};
  if (ratio < 1.7 || deviceRatio < 1.7) return {3, 12, aspect};
  // A 375 × 667 screen has ratio 1.78 and gets two columns; 390 × 844 has 2.16 and gets three.
  return {deviceRatio <= 2 ? 2 : 3, 12, aspect};
}

bool dailyTabShowsDot(const std::optional<std::string>& todayPostId,
                      const std::map<std::string, SummaryStatus>& summaries) {
  if (!todayPostId) return true;
  const auto it = summaries.find(*todayPostId);
  return it == summaries.end() || it->second != SummaryStatus::done;
}

}  // namespace dotwell
