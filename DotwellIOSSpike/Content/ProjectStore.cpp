#include <Content/ProjectStore.h>

#include <algorithm>

#include <Content/SharedSlot.h>

namespace dotwell {
namespace {
content_detail::SharedSlot<ProjectStore>& projectStoreSlot() {
  static content_detail::SharedSlot<ProjectStore> s;
  return s;
}
}  // namespace

std::shared_ptr<ProjectStore> ProjectStore::shared() { return projectStoreSlot().get(); }
void ProjectStore::setShared(std::shared_ptr<ProjectStore> instance) { projectStoreSlot().set(std::move(instance)); }

std::vector<GameSaveRecord> ProjectStore::completedRecords() const {
  std::vector<GameSaveRecord> done;
  for (const auto& [id, record] : records())
    if (record.complete) done.push_back(record);
  return done;
}

std::vector<GameSaveRecord> ProjectStore::aiGeneratedRecords(const Records& records) {
  std::vector<GameSaveRecord> out;
  for (const auto& [id, record] : records) {
    if (record.origin && *record.origin == "ml") out.push_back(record);
  }
  std::sort(out.begin(), out.end(), [](const GameSaveRecord& a, const GameSaveRecord& b) {
    if (a.lastEdit != b.lastEdit) return a.lastEdit > b.lastEdit;
    return a.drawingId > b.drawingId;
  });
  return out;
}

SaveStateFlags ProjectStore::saveStateFlags(const std::string& postId) const {
  const auto& all = records();
  const auto it = all.find(postId);
  if (it == all.end()) return {};
  return {.hasSave = true, .firstPageDone = it->second.complete, .lastPageDone = it->second.complete};
}

bool ProjectStore::hasDoneSummary() const {
  for (const auto& [id, status] : summaries())
    if (status == SummaryStatus::done) return true;
  return false;
}

}  // namespace dotwell
