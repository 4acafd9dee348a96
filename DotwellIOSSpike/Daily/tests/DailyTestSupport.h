#pragma once
// The daily model's scripted sources on the virtual clock: months and posts answered after a
// virtual delay (or a failure), every fetch and prefetch recorded, the admin switch as a flag,
// and "today" set by moving the wall clock in a UTC device profile.
#include <Daily/DailyModel.h>

#include <Content/CatalogPost.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell::daily_test {

inline CatalogPost post(const std::string& id) {
  CatalogPost p;
  p.post_id = id;
  p.data.colors = std::map<std::string, std::string>{{"1", "#FF0000"}};
  p.data.matrix = std::vector<std::vector<std::int64_t>>{{1, 0}, {0, 1}};
  return p;
}

inline std::vector<std::string> ids(const std::string& prefix, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

inline std::vector<std::string> postIds(const std::vector<CatalogPost>& posts) {
  std::vector<std::string> out;
  for (const auto& p : posts) out.push_back(p.post_id);
  return out;
}

inline std::vector<std::string> monthKeys(const std::vector<DailyMonth>& months) {
  std::vector<std::string> out;
  for (const auto& m : months) out.push_back(m.id());
  return out;
}

/// Sets the device's zone to UTC and the wall clock to noon of the day.
inline void setToday(platform::test::TestLoop& t, int year, unsigned month, unsigned day) {
  auto profile = platform::DeviceProfile::current();
  profile.timeZone = "UTC";
  platform::DeviceProfile::setCurrent(profile);
  t.clock().setWallTime(platform::startOfDay(platform::CalendarDay{year, month, day}, "UTC") + std::chrono::hours(12));
}

class FakeDailySources final : public DailySources {
 public:
  std::vector<DailyMonth> feed;
  bool monthsFail = false;
  double monthsDelaySeconds = 0;
  int monthsCalls = 0;
  /// The posts the content client has; a fetch answers those of its ids after `postsDelaySeconds`.
  std::map<std::string, CatalogPost> available;
  double postsDelaySeconds = 0;
  bool postsFail = false;
  std::vector<std::vector<std::string>> fetches;
  std::vector<std::vector<std::string>> prefetches;
  bool future = false;

  platform::Task<std::vector<DailyMonth>> dailyMonths() override {
    ++monthsCalls;
    const auto answer = feed;
    const bool fail = monthsFail;
    if (monthsDelaySeconds > 0) co_await platform::sleep(platform::Clock::shared(), seconds(monthsDelaySeconds));
    if (fail) throw std::runtime_error("catalog file unavailable");
    co_return answer;
  }
  platform::Task<std::vector<CatalogPost>> fetchPosts(std::vector<std::string> wanted, double) override {
    fetches.push_back(wanted);
    if (postsDelaySeconds > 0) co_await platform::sleep(platform::Clock::shared(), seconds(postsDelaySeconds));
    if (postsFail) throw std::runtime_error("bridge unavailable");
    std::vector<CatalogPost> out;
    // Answered in reverse, as the bridge may: the model orders them by the month's ids.
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it)
      if (const auto found = available.find(*it); found != available.end()) out.push_back(found->second);
    co_return out;
  }
  platform::Task<void> prefetchPreviews(std::vector<CatalogPost> posts) override {
    prefetches.push_back(postIds(posts));
    co_return;
  }
  bool includeFutureDates() override { return future; }

  void offer(const std::vector<std::string>& postIds) {
    for (const auto& id : postIds) available[id] = post(id);
  }

 private:
  static platform::Nanoseconds seconds(double value) {
    return std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(value));
  }
};

}  // namespace dotwell::daily_test
