/*
 * Keeps one map from post id to status by laying the local projects' digests over the last remote
 * answer. Digest changes lead straight to recompute(), while profile changes start a task that
 * replaces remote_ and then merges too. The published map is written in recompute() alone, on the
 * main loop, so both inputs meet there.
 */
#include <Saves/ProjectSummaryStore.h>

#include <Content/SharedSlot.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>

namespace dotwell {

using namespace std::chrono_literals;

namespace {

constexpr auto kSummaryThrottle = 200ms;
constexpr auto kSummaryFetchTimeout = 60s;

content_detail::SharedSlot<ProjectSummaryStore>& summaryStoreSlot() {
  static content_detail::SharedSlot<ProjectSummaryStore> slot;
  return slot;
}

}  // namespace

std::shared_ptr<ProjectSummaryStore> ProjectSummaryStore::shared() { return summaryStoreSlot().get(); }
void ProjectSummaryStore::setShared(std::shared_ptr<ProjectSummaryStore> instance) {
  summaryStoreSlot().set(std::move(instance));
}

// A book is done only with exactly eight statuses, all done: seven done ones give inProgress, as
// does any mix, while a book whose statuses are all not started gives none. For a single drawing
// the first status decides and the rest are ignored; an unknown value counts as none.
SummaryStatus ProjectSummaryStore::status(bool isBook, const std::vector<std::string>& saveStatuses) {
  if (saveStatuses.empty()) return SummaryStatus::none;
  if (isBook) {
    const auto all = [&saveStatuses](std::string_view wanted) {
      return std::all_of(saveStatuses.begin(), saveStatuses.end(),
                         [wanted](const std::string& s) { return s == wanted; });
    };
    if (saveStatuses.size() == 8 && all(save_status::kDone)) return SummaryStatus::done;
    if (all(save_status::kNotStarted)) return SummaryStatus::none;
    return SummaryStatus::inProgress;
  }
  const std::string& first = saveStatuses.front();
  if (first == save_status::kDone) return SummaryStatus::done;
  if (first == save_status::kInProgress) return SummaryStatus::inProgress;
  return SummaryStatus::none;
}

std::shared_ptr<ProjectSummaryStore> ProjectSummaryStore::make(Options options) {
  std::shared_ptr<ProjectSummaryStore> store(new ProjectSummaryStore(std::move(options)));
  // Wiring waits until a shared_ptr owns the store, because weak_from_this() inside the
  // constructor would yield an empty pointer and the sinks would do nothing.
  store->start();
  return store;
}

ProjectSummaryStore::ProjectSummaryStore(Options options) : options_(std::move(options)) {}

ProjectSummaryStore::~ProjectSummaryStore() {
  inputsSubscription_.cancel();
  profileSubscription_.cancel();
  for (auto& refresh : refreshes_) {
    refresh.cancel();
    refresh.join(std::chrono::seconds(10));
  }
}

void ProjectSummaryStore::start() {
  platform::assertOnMainLoop();
  // The store owns these subscriptions, so a strong capture in their sinks would form a cycle and
  // keep it alive.
  std::weak_ptr<ProjectSummaryStore> weak = weak_from_this();
  inputsSubscription_ = options_.projects->summaryInputsPublisher()
                            .throttle(kSummaryThrottle, platform::mainExecutor(), true)
                            .sink([weak](const ProjectStore::SummaryInputs&) {
                              if (const auto self = weak.lock()) self->recompute();
                            });
  if (options_.profileChanges) {
    // Every value refreshes, the one the publisher tells at once included.
    profileSubscription_ = options_.profileChanges->receiveOn(platform::mainExecutor()).sink([weak](bool) {
      if (const auto self = weak.lock()) self->startRefresh();
    });
  }
  // Merging first makes the local statuses available before the fetch answers.
  recompute();
  startRefresh();
}

bool ProjectSummaryStore::hasAnyDone() const {
  const auto& all = summaries_.get();
  return std::any_of(all.begin(), all.end(), [](const auto& entry) { return entry.second == SummaryStatus::done; });
}

void ProjectSummaryStore::recompute() {
  platform::assertOnMainLoop();
  // Starting from remote_ rather than the current map lets a post fall back to its remote status
  // once no local project names it. A local none still overrides a remote done.
  Summaries merged = remote_;
  // Project-id order: of two projects naming one post, the later id wins.
  for (const auto& [projectId, input] : options_.projects->summaryInputs()) {
    if (!input.parentPostId) continue;
    merged[*input.parentPostId] = status(input.isBook, input.saveStatuses);
  }
  if (merged == summaries_.get()) return;
  summaries_.set(std::move(merged));
}

void ProjectSummaryStore::startRefresh() {
  platform::assertOnMainLoop();
  // Finished handles are dropped here, so the list does not grow with every profile change.
  std::erase_if(refreshes_, [](const platform::TaskHandle<void>& handle) { return handle.isDone(); });
  refreshes_.push_back(platform::spawn(platform::mainExecutor(), refreshRemote()));
}

platform::Task<void> ProjectSummaryStore::refreshRemote() {
  platform::assertOnMainLoop();
  auto self = shared_from_this();
  if (self->options_.isSignedIn()) {
    try {
      // Bounded: a fetch that never answered would hold this refresh, and the store's
      // teardown that joins it, for good.
      auto fetch = self->options_.fetchRemote();
      self->remote_ = co_await platform::withTimeout(kSummaryFetchTimeout, std::move(fetch));
    } catch (const std::exception& e) {
      // Cancellation leaves before remote_ is touched and skips the merge; other failures empty
      // the map and go on to recompute().
      if (platform::isCancellation(e)) throw;
      self->remote_.clear();
    }
  }
  self->recompute();
}

}  // namespace dotwell
