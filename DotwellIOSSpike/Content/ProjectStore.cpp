/*
 * Provides the installed store instance, the defaults for some optional members, and queries
 * derived from the virtual accessors. The list queries read the records or projects at call time,
 * keep the matches and sort them with newestFirst. Their results are copies, so a later change in
 * the store leaves a returned list as it was. A store that overrides only the accessors gets these
 * queries unchanged.
 */
#include <Content/ProjectStore.h>

#include <algorithm>

#include <Content/SharedSlot.h>

namespace dotwell {
namespace {
// The function-local static is built on first use, so a call during another file's static
// initialization still finds a constructed slot.
content_detail::SharedSlot<ProjectStore>& projectStoreSlot() {
  static content_detail::SharedSlot<ProjectStore> s;
  return s;
}
}  // namespace

std::shared_ptr<ProjectStore> ProjectStore::shared() { return projectStoreSlot().get(); }
void ProjectStore::setShared(std::shared_ptr<ProjectStore> instance) { projectStoreSlot().set(std::move(instance)); }

const ProjectStore::SummaryInputs& ProjectStore::summaryInputs() const {
  // Callers get a reference, so the empty map needs static storage; a local one would dangle.
  static const SummaryInputs none;
  return none;
}

platform::Publisher<ProjectStore::SummaryInputs> ProjectStore::summaryInputsPublisher() const {
  return platform::Publisher<SummaryInputs>([](platform::Publisher<SummaryInputs>::Sink receive) {
    // Delivered inside the subscription call itself. No later value follows, so the returned
    // cancellable has nothing to cancel.
    receive(SummaryInputs{});
    return platform::AnyCancellable();
  });
}

platform::Task<void> ProjectStore::waitUntilLoaded(double timeoutSeconds) {
  (void)timeoutSeconds;
  co_return;
}

std::vector<GameSaveRecord> ProjectStore::completedRecords() const {
  std::vector<GameSaveRecord> done;
  for (const auto& [id, record] : records())
    if (record->complete) done.push_back(*record);
  std::sort(done.begin(), done.end(),
            [](const GameSaveRecord& a, const GameSaveRecord& b) { return newestFirst(a, b); });
  return done;
}

namespace {
std::vector<ProfileProjectRecord> profileProjectsWhere(std::vector<ProfileProjectRecord> all, bool completed) {
  // Erases the projects whose state differs from the wanted one, so one helper serves both lists
  // and every project lands in exactly one of them.
  std::erase_if(all, [completed](const ProfileProjectRecord& p) { return p.isCompleted() != completed; });
  std::sort(all.begin(), all.end(),
            [](const ProfileProjectRecord& a, const ProfileProjectRecord& b) { return newestFirst(a, b); });
  return all;
}
}  // namespace

std::vector<ProfileProjectRecord> ProjectStore::completedProfileProjects() const {
  return profileProjectsWhere(profileProjectRecords(), true);
}

std::vector<ProfileProjectRecord> ProjectStore::inProgressProfileProjects() const {
  return profileProjectsWhere(profileProjectRecords(), false);
}

std::vector<GameSaveRecord> ProjectStore::aiGeneratedRecords(const Records& records) {
  std::vector<GameSaveRecord> out;
  for (const auto& [id, record] : records) {
    // The first test guards the dereference: a record without an origin is skipped.
    if (record->origin && *record->origin == "ml") out.push_back(*record);
  }
  std::sort(out.begin(), out.end(), [](const GameSaveRecord& a, const GameSaveRecord& b) { return newestFirst(a, b); });
  return out;
}

SaveStateFlags ProjectStore::saveStateFlags(const std::string& postId) const {
  const auto& all = records();
  const auto it = all.find(postId);
  if (it == all.end()) return {};
  return {.hasSave = true, .firstPageDone = it->second->complete, .lastPageDone = it->second->complete};
}

bool ProjectStore::hasDoneSummary() const {
  // summaries() returns by value; the range-for keeps that temporary map alive until the loop
  // ends.
  for (const auto& [id, status] : summaries())
    if (status == SummaryStatus::done) return true;
  return false;
}

}  // namespace dotwell
