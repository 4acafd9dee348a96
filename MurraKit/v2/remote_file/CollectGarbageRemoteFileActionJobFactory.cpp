/*
 * Removes the index's garbage entries, the local copy before the record, and passes over those a
 * stored action still mentions. The executor gets a job from invoke, which runs collect inside a
 * coroutine; collect turns exceptions into a Failed status.
 */
#include <v2/remote_file/CollectGarbageRemoteFileActionJobFactory.h>

#include <v2/remote_file/IndexRepository.h>

#include <core/MurraLog.h>

#include <algorithm>
#include <filesystem>

namespace murra::v2::remote_file {

namespace {

bool mentioned(const std::vector<std::string>& bodies, const std::string& id) {
  // find("") matches at position 0 of any string, so without this test an entry with no remote id
  // would be kept by any stored action.
  if (id.empty()) return false;
  return std::any_of(bodies.begin(), bodies.end(),
                     [&](const std::string& body) { return body.find(id) != std::string::npos; });
}

}  // namespace

CollectGarbageRemoteFileActionJobFactory::CollectGarbageRemoteFileActionJobFactory(
    std::shared_ptr<IndexRepository> index, StoredActionBodies storedActionBodies)
    : index_(std::move(index)), storedActionBodies_(std::move(storedActionBodies)) {}

CollectGarbageRemoteFileActionJobFactory::Job CollectGarbageRemoteFileActionJobFactory::invoke() const {
  // The job carries a copy of the factory, so it can run after the factory is gone; the copy
  // shares the same index.
  return [self = *this]() -> platform::Task<action::ActionStatus> { co_return self.collect(); };
}

action::ActionStatus CollectGarbageRemoteFileActionJobFactory::collect() const {
  try {
    const auto garbage = index_->readGarbageableIndexes();
    if (garbage.empty()) return action::ActionStatusSucceeded{};
    // Read after the garbage list: an action stored in between is seen.
    const auto bodies = storedActionBodies_ ? storedActionBodies_() : std::vector<std::string>{};
    for (const auto& index : garbage) {
      const std::string remoteId = index.remoteOrvikFileId ? index.remoteOrvikFileId->value : std::string();
      if (mentioned(bodies, index.localFileEntryId.value) || mentioned(bodies, remoteId)) continue;
      if (index.internalPath) {
        std::error_code ec;
        // A file that is already gone sets no error, so its record is still deleted below. A real
        // error throws before del, which leaves the record and its path for a later run.
        std::filesystem::remove(*index.internalPath, ec);
        if (ec) throw std::filesystem::filesystem_error("cannot delete remote file copy", *index.internalPath, ec);
      }
      index_->del(index.localFileEntryId);
    }
    return action::ActionStatusSucceeded{};
  } catch (const std::exception& e) {
    remoteFileLog().error("Garbage collection of remote files stopped: {}", e.what());
    return action::ActionStatusFailed{std::make_shared<action::MessageError>(e.what())};
  }
}

}  // namespace murra::v2::remote_file
