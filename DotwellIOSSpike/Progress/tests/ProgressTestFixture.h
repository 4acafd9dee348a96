/*
 * Stands in for the services that progress code reaches through shared setters, so a test scripts
 * the inputs first and reads the recorded outputs afterwards. The fixture's constructor installs
 * its fakes and its destructor takes them out again. Reports collect in the sender, coin and bonus
 * calls in the fixture's vectors, and post requests in the content fake. The fixture keeps its own
 * pointer to each fake, so a test can change answers or saved records while the code under test is
 * using them.
 */
#pragma once
// What the progress store tests share: a virtual-clock main loop, a private user-defaults suite,
// the progress time zone, recorded activity reports, recorded rewards, and a scripted content
// source. Every shared store and hook is reset around each test.
#include <Progress/ProgressServices.h>
#include <Progress/ProgressTime.h>

#include <Content/AIGenerationAnalytics.h>
#include <Content/ProjectStore.h>
#include <Content/SaveRecords.h>

#include <Platform/Core/DateTime.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Json.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dotwell::progress_test {

struct SentReport {
  std::string kind;
  std::string content;
};

class ProgressRecordingSender final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    reports.push_back({kind, content});
  }
  std::vector<SentReport> reports;

  // Copies the matches in the order they were sent, so the result does not change when more
  // reports arrive.
  std::vector<SentReport> ofKind(const std::string& kind) const {
    std::vector<SentReport> out;
    for (const auto& r : reports)
      if (r.kind == kind) out.push_back(r);
    return out;
  }
};

/// Each reader answers its scripted value or throws when it has none.
class ScriptedProgressContent final : public ProgressContent {
 public:
  // Unset makes the reader throw, while an empty vector is a successful answer with nothing in it.
  std::optional<std::vector<std::string>> gifts, secrets, rewardedLocked, shortlistIds;
  std::optional<std::vector<DailyMonth>> months;
  std::optional<std::vector<ShortEvent>> events;
  /// Posts by id; an id without an entry is left out. `postsFail` makes the fetch throw.
  std::map<std::string, CatalogPost> posts;
  bool postsFail = false;
  // Gets one entry per fetch, noted before `postsFail` is checked, so failed attempts show up here
  // too.
  std::vector<std::vector<std::string>> postRequests;
  // Counts calls that go through `answer`, including those that throw; post fetches are not
  // counted.
  int readerCalls = 0;

  platform::Task<std::vector<std::string>> giftIds() override { co_return answer(gifts); }
  platform::Task<std::vector<std::string>> secretDrawingIds() override { co_return answer(secrets); }
  platform::Task<std::vector<std::string>> rewardedLockedDrawingIds() override { co_return answer(rewardedLocked); }
  platform::Task<std::vector<std::string>> shortlist() override { co_return answer(shortlistIds); }
  platform::Task<std::vector<DailyMonth>> dailyMonths() override { co_return answer(months); }
  platform::Task<std::vector<ShortEvent>> shortEvents() override { co_return answer(events); }
  platform::Task<std::vector<CatalogPost>> postsByIds(std::vector<std::string> ids, double) override {
    postRequests.push_back(ids);
    if (postsFail) throw std::runtime_error("bridge failed");
    std::vector<CatalogPost> out;
    // Posts come back in the order asked for, and an id asked for twice is returned twice.
    for (const auto& id : ids)
      if (auto it = posts.find(id); it != posts.end()) out.push_back(it->second);
    co_return out;
  }

 private:
  template <typename T>
  T answer(const std::optional<T>& value) {
    ++readerCalls;
    if (!value) throw std::runtime_error("reader failed");
    return *value;
  }
};

/// Saved records and summaries the test sets.
class ProgressFakeProjectStore final : public ProjectStore {
 public:
  const Records& records() const override { return published.get(); }
  platform::Publisher<Records> recordsPublisher() const override { return published.publisher(); }
  std::map<std::string, SummaryStatus> summaries() const override { return summaryMap; }

  void save(const std::string& id, double progress, bool complete, std::optional<std::string> origin = "catalog") {
    // Works on a copy of the map and publishes it once with a new record, so an earlier record for
    // the same id is replaced rather than edited. Pass `std::nullopt` as the origin for a record
    // without one.
    auto next = published.get();
    auto record = std::make_shared<GameSaveRecord>();
    record->drawingId = id;
    record->progress = progress;
    record->complete = complete;
    record->origin = std::move(origin);
    next[id] = std::move(record);
    published.set(std::move(next));
  }

  platform::Published<Records> published;
  // A plain map: changing it publishes nothing, unlike `save`.
  std::map<std::string, SummaryStatus> summaryMap;
};

inline CatalogPost progressPost(const std::string& id, std::size_t rows = 30) {
  CatalogPost post;
  post.post_id = id;
  // Each row is {1, 2}, so the default 30 rows make 60 cells; with 0 rows the matrix is left
  // unset.
  if (rows > 0) post.data.matrix = std::vector<std::vector<std::int64_t>>(rows, std::vector<std::int64_t>{1, 2});
  return post;
}

class ProgressFixture : public ::testing::Test {
 public:
  ProgressFixture() {
    ActivityReportSender::setShared(sender_);
    progress_time::setTimeZoneOverride(zone_);
    // These hooks capture `this`, so they must be replaced before the fixture's vectors are
    // destroyed; the destructor body does that, as it runs before members go.
    ProgressRewards::setShared({.addLocalCoins = [this](std::int64_t n) { credited.push_back(n); },
                                .presentGrantedCoins = [this](std::int64_t n) { presented.push_back(n); },
                                .addBonus = [this](BoardTool t, std::int64_t n) { bonuses.emplace_back(t, n); }});
    ProgressContent::setShared(content_);
    ProjectStore::setShared(projects_);
  }
  ~ProgressFixture() override {
    ActivityReportSender::setShared(nullptr);
    progress_time::setTimeZoneOverride("");
    ProgressRewards::setShared({});
    ProgressContent::setShared(nullptr);
    ProjectStore::setShared(nullptr);
  }

  /// Moves the virtual clock to `hour` of `day` in `zone` (the progress zone when empty).
  void setLocalTime(platform::CalendarDay day, std::chrono::minutes time, const std::string& zone = {}) {
    const std::string z = zone.empty() ? zone_ : zone;
    // `time` counts from the start of the day in the chosen zone, so 90 minutes means 01:30 on a
    // day without a clock change.
    loop_.clock().setWallTime(platform::startOfDay(day, z) + time);
  }
  void setZone(std::string zone) {
    // The member and the override change together, so `setLocalTime` keeps using the same zone as
    // the code under test.
    zone_ = std::move(zone);
    progress_time::setTimeZoneOverride(zone_);
  }
  static nlohmann::json reportJson(const SentReport& r) { return platform::json::parse(r.content); }

  // Declared first, so the loop exists before the other members and outlives them.
  platform::test::TestLoop loop_;
  platform::test::TempDir dir_;
  // Must follow `dir_`, whose path it takes when constructed.
  platform::UserDefaults defaults_{"progress-test", dir_ / "prefs"};
  std::string zone_ = "Europe/Berlin";
  std::shared_ptr<ProgressRecordingSender> sender_ = std::make_shared<ProgressRecordingSender>();
  std::shared_ptr<ScriptedProgressContent> content_ = std::make_shared<ScriptedProgressContent>();
  std::shared_ptr<ProgressFakeProjectStore> projects_ = std::make_shared<ProgressFakeProjectStore>();
  std::vector<std::int64_t> credited;
  std::vector<std::int64_t> presented;
  std::vector<std::pair<BoardTool, std::int64_t>> bonuses;
};

}  // namespace dotwell::progress_test
