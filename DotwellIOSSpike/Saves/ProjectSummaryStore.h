#pragma once
// `ProjectSummaryStore`: for every community post, whether the player has not started, is
// colouring, or has finished the drawing or book made from it. It merges the summaries the
// creation service reports for the signed-in account with the digests of the local projects; a
// local status always replaces the remote one for the same post, and when two local projects name
// one post, the later one in project-id order wins.
//
// The remote map is fetched at creation and for every value of the profile changes, when signed
// in (60 s at most each). A failed fetch empties it; a refresh while signed out leaves it as it is.
//
// Lives on the main loop. Its subscriptions end with it; a fetch in flight is cancelled and
// joined when it goes.
#include <Content/ProjectStore.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dotwell {

class ProjectSummaryStore : public std::enable_shared_from_this<ProjectSummaryStore> {
 public:
  using Summaries = std::map<std::string, SummaryStatus>;

  struct Options {
    /// The project store whose digests are merged; required.
    std::shared_ptr<ProjectStore> projects = nullptr;
    /// Whether an account is signed in; required.
    std::function<bool()> isSignedIn = nullptr;
    /// The creation service's summaries for the signed-in account; required (throws on failure).
    std::function<platform::Task<Summaries>()> fetchRemote = nullptr;
    /// Tells whenever the signed-in profile changes; each value refreshes. None: no refresh on
    /// profile changes.
    std::optional<platform::Publisher<bool>> profileChanges = std::nullopt;
  };

  /// Creates the store: subscribes to the digests (throttled to one merge per 200 ms) and the
  /// profile changes, merges once and starts the first refresh.
  static std::shared_ptr<ProjectSummaryStore> make(Options options);
  ~ProjectSummaryStore();
  ProjectSummaryStore(const ProjectSummaryStore&) = delete;
  ProjectSummaryStore& operator=(const ProjectSummaryStore&) = delete;

  /// The installed store (any thread), or nullptr.
  static std::shared_ptr<ProjectSummaryStore> shared();
  static void setShared(std::shared_ptr<ProjectSummaryStore> instance);

  const Summaries& summaries() const { return summaries_.get(); }
  platform::Publisher<Summaries> summariesPublisher() const { return summaries_.publisher(); }
  bool hasAnyDone() const;
  const Summaries& remote() const { return remote_; }

  /// Rebuilds the merged map; publishes only when it changed.
  void recompute();
  /// Refetches the remote map when signed in, then merges. Never throws.
  platform::Task<void> refreshRemote();

  /// The local status of one project's digest.
  static SummaryStatus status(bool isBook, const std::vector<std::string>& saveStatuses);

 private:
  explicit ProjectSummaryStore(Options options);
  void start();
  void startRefresh();

  Options options_;
  platform::Published<Summaries> summaries_;
  Summaries remote_;
  platform::AnyCancellable inputsSubscription_;
  platform::AnyCancellable profileSubscription_;
  std::vector<platform::TaskHandle<void>> refreshes_;
};

}  // namespace dotwell
