#include <Daily/DailyModel.h>

#include <Daily/DailyLog.h>

#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogWaits.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <unordered_map>

namespace dotwell {

namespace {

std::shared_ptr<DailyModel>& sharedDailyModel() {
  static std::shared_ptr<DailyModel> model;
  return model;
}

std::shared_ptr<DailySources>& installedDailySources() {
  static std::shared_ptr<DailySources> sources;
  return sources;
}

// A task of the model holds it from the moment it is launched, so it never reaches a freed model.
platform::Task<void> dailyModelJob([[maybe_unused]] std::shared_ptr<DailyModel> model, platform::Task<void> job) {
  co_await std::move(job);
}

// The months file is read from the device or the content service: bounded like the catalog's.
constexpr double kMonthsReadTimeoutSeconds = 10;

}  // namespace

platform::CalendarDay dailyToday() { return platform::calendarDay(platform::Clock::shared().now()); }

DailyModel& DailyModel::shared() { return *sharedPointer(); }

std::shared_ptr<DailyModel> DailyModel::sharedPointer() {
  platform::assertOnMainLoop();
  auto& model = sharedDailyModel();
  if (!model) {
    auto sources = installedDailySources();
    if (!sources) sources = std::make_shared<DailySourcesImpl>();
    model = create(std::move(sources));
  }
  return model;
}

void DailyModel::installSources(std::shared_ptr<DailySources> sources) { installedDailySources() = std::move(sources); }

void DailyModel::resetShared() {
  if (auto& model = sharedDailyModel()) {
    model->shutdown();
    model.reset();
  }
  installedDailySources().reset();
}

std::shared_ptr<DailyModel> DailyModel::create(std::shared_ptr<DailySources> sources) {
  return std::shared_ptr<DailyModel>(new DailyModel(std::move(sources)));
}

DailyModel::DailyModel(std::shared_ptr<DailySources> sources)
    : sources_(std::move(sources)), scope_(platform::RunLoop::main().executor()) {}

DailyModel::~DailyModel() { scope_.cancel(); }

void DailyModel::shutdown() { scope_.cancelAndJoin(); }

platform::Task<void> DailyModel::load() {
  const auto generation = ++loadGeneration_;
  const auto today = dailyToday();
  std::vector<DailyMonth> feed;
  try {
    auto read = catalog_waits::bounded(kMonthsReadTimeoutSeconds, sources_->dailyMonths());
    feed = co_await std::move(read);
  } catch (...) {
    catalog_waits::rethrowIfCancelled();
    dailyLog().warning("[DailyModel] months load failed: {}", platform::describeError(std::current_exception()));
    if (generation == loadGeneration_) loadError.set(true);
    co_return;
  }
  // A newer load has started meanwhile: its answer (with the switch as it is now) wins.
  if (generation != loadGeneration_) co_return;
  std::reverse(feed.begin(), feed.end());
  const bool future = sources_->includeFutureDates();
  std::vector<DailyMonth> listed;
  std::set<std::string> keys;
  listed.reserve(feed.size());
  for (auto& month : feed) {
    if (!future && !(month.year < today.year ||
                     (month.year == today.year && month.month <= static_cast<std::int64_t>(today.month))))
      continue;
    // Every per-month table is keyed by the month: a month listed twice keeps its first entry.
    if (!keys.insert(month.id()).second) {
      dailyLog().warning("[DailyModel] month {} listed twice; the first entry is kept", month.id());
      continue;
    }
    listed.push_back(std::move(month));
  }
  months.set(std::move(listed));
  std::set<std::string> open;
  if (const auto current = currentMonth()) open.insert(current->id());
  expanded.set(std::move(open));
  loadError.set(false);
}

platform::Task<void> DailyModel::loadIfNeeded() {
  if (!months.get().empty()) co_return;
  co_await load();
}

platform::Task<void> DailyModel::loadPosts(DailyMonth month) {
  const auto key = month.id();
  if (posts.get().count(key) != 0) co_return;
  platform::TaskHandle<void> fetch;
  if (const auto it = monthLoadTasks_.find(key); it != monthLoadTasks_.end()) {
    fetch = it->second.task;
  } else {
    // Listed before it starts: a fetch that needs no wait ends inside the launch, and its end
    // removes the entry it finds; listed after, the ended fetch would stay listed and every
    // later call would wait on it instead of fetching again.
    const auto token = platform::Uuid::random();
    monthLoadTasks_[key] = MonthLoad{token, {}};
    fetch = scope_.launch(dailyModelJob(shared_from_this(), fetchMonth(std::move(month), token)));
    if (const auto listed = monthLoadTasks_.find(key); listed != monthLoadTasks_.end() && listed->second.token == token)
      listed->second.task = fetch;
  }
  try {
    co_await fetch.value();
  } catch (...) {
    // The caller going away does not end the fetch; its result is stored all the same.
    catalog_waits::rethrowIfCancelled();
  }
}

platform::Task<void> DailyModel::fetchMonth(DailyMonth month, platform::Uuid token) {
  const auto key = month.id();
  std::vector<CatalogPost> fetched;
  try {
    auto fetch = catalog_waits::bounded(kPostsTimeoutSeconds + catalog_waits::kGuardSlackSeconds,
                                        sources_->fetchPosts(month.postIds, kPostsTimeoutSeconds));
    fetched = co_await std::move(fetch);
  } catch (...) {
    catalog_waits::rethrowIfCancelled();
    dailyLog().warning("[DailyModel] posts of {} unavailable: {}", key,
                       platform::describeError(std::current_exception()));
  }
  std::unordered_map<std::string, const CatalogPost*> byId;
  for (const auto& post : fetched) byId.emplace(post.post_id, &post);
  std::vector<CatalogPost> ordered;
  ordered.reserve(month.postIds.size());
  for (const auto& id : month.postIds)
    if (const auto it = byId.find(id); it != byId.end()) ordered.push_back(*it->second);
  if (!ordered.empty()) {
    try {
      auto prefetch = sources_->prefetchPreviews(ordered);
      co_await std::move(prefetch);
    } catch (...) {
      catalog_waits::rethrowIfCancelled();
      dailyLog().warning("[DailyModel] preview prefetch of {} failed", key);
    }
  }
  const auto entry = monthLoadTasks_.find(key);
  if (entry == monthLoadTasks_.end() || entry->second.token != token) co_return;
  monthLoadTasks_.erase(entry);
  if (ordered.empty() || posts.get().count(key) != 0) co_return;
  auto all = posts.get();
  all.emplace(key, std::move(ordered));
  posts.set(std::move(all));
}

void DailyModel::toggleExpanded(std::int64_t year, std::int64_t month) {
  const auto key = DailyMonth{year, month, {}}.id();
  auto open = expanded.get();
  if (!open.erase(key)) open.insert(key);
  expanded.set(std::move(open));
}

std::optional<DailyMonth> DailyModel::currentMonth() const {
  const auto& list = months.get();
  if (list.empty()) return std::nullopt;
  const auto today = dailyToday();
  const auto it = std::find_if(list.begin(), list.end(), [&](const DailyMonth& m) {
    return m.year == today.year && m.month == static_cast<std::int64_t>(today.month);
  });
  return it != list.end() ? *it : list.front();
}

std::optional<std::string> DailyModel::todayPostId() const {
  return dailyPostId(months.get(), platform::Clock::shared().now());
}

}  // namespace dotwell
