/*
 * Provides in-memory collaborators that a test can inspect and steer through public members. The
 * two repositories keep records in maps keyed by local id, so a test can fill or check the rows
 * directly, and their list and stream methods throw when called. The UUID source counts upwards,
 * which makes generated ids predictable. The executor runs nothing: an executed action stays
 * pending until the test replaces or clears the pending set, and observers of that set see each
 * change.
 */
#pragma once
// Stand-ins for the community domains' collaborators: in-memory profile and project stores (rows
// only: their lists and streams are the database implementations' and are refused here),
// numbered UUIDs, and an action executor whose pending actions the test sets.
#include <v2/action/ActionExecutor.h>
#include <v2/profile/ProfileRepository.h>
#include <v2/project/ProjectRepository.h>

#include <core/DevTool.h>
#include <core/SmallServices.h>

#include <Platform/Core/StateFlow.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace murra::v2::test {

class InMemoryProfileRepository final : public profile::ProfileRepository {
 public:
  InMemoryProfileRepository() : ProfileRepository(std::make_shared<core::RepositoryDevToolImpl>()) {}

  std::map<std::string, RawProfile> rows;  // by local id
  // Counts successful calls to updateProfiles, not rows: a batch of three adds 1, and so does an
  // empty batch. Single writes through updateProfile are not counted.
  int batchWrites = 0;
  /// Makes the next write throw (a failing store).
  bool failWrites = false;

  std::optional<RawProfile> readProfile(const models::LocalId& localId) override {
    const auto it = rows.find(localId.value);
    if (it == rows.end()) return std::nullopt;
    return it->second;
  }
  // Remote ids are not indexed, so this scans the rows in order of local id. If two rows share a
  // remote id, the one with the lower local id is returned.
  std::optional<RawProfile> readProfileForRemoteId(const models::RemoteId& remoteId) override {
    for (const auto& [id, row] : rows) {
      if (row.remoteProfileId == remoteId) return row;
    }
    return std::nullopt;
  }
  void updateProfile(const RawProfile& profile) override {
    // Checked before the map is touched, so a failed write leaves the rows as they were. Nothing
    // here resets the flag: writes keep throwing until the test clears it. Clearing and deleting
    // ignore it.
    if (failWrites) throw std::runtime_error("profile store failed");
    rows[profile.profileId.value] = profile;
  }
  void updateProfiles(const std::vector<RawProfile>& profiles) override {
    // Throws before the count and before the first row, so a failed batch is neither counted nor
    // partly stored.
    if (failWrites) throw std::runtime_error("profile store failed");
    ++batchWrites;
    // When a batch holds the same local id twice, the later record wins.
    for (const auto& p : profiles) rows[p.profileId.value] = p;
  }
  void clear() override { rows.clear(); }
  void deleteProfile(const models::LocalId& localId) override { rows.erase(localId.value); }
  // Rows come out in text order of their local ids, so "p10" comes before "p2", whatever the order
  // of writing.
  std::vector<RawProfile> readAll() override {
    std::vector<RawProfile> all;
    for (const auto& [id, row] : rows) all.push_back(row);
    return all;
  }
  // The throw happens at the call itself, not when a flow is collected, so a test that strays into
  // lists or streams fails where it does so.
  platform::Flow<std::optional<RawProfile>> profileFlow(const models::LocalId&) override { throw unkept(); }
  platform::Flow<std::optional<RawProfile>> profileFlow(const models::RemoteId&) override { throw unkept(); }
  platform::Flow<std::vector<models::LocalId>> profileIds(const ListIdentifier&) override { throw unkept(); }
  std::vector<models::LocalId> readProfileIds(const ListIdentifier&) override { throw unkept(); }
  void writeProfileIds(const ListIdentifier&, const std::vector<models::LocalId>&, bool) override { throw unkept(); }
  void writeProfiles(const ListIdentifier&, const std::vector<RawProfile>&, bool) override { throw unkept(); }

 private:
  // Returns the exception instead of throwing it, so that each override ends in a visible throw
  // and needs no return value. A logic_error marks misuse of the store, apart from the
  // runtime_error of a simulated failure.
  static std::logic_error unkept() { return std::logic_error("the in-memory profile store keeps rows only"); }
};

// Follows the profile store, without a failure switch or a write count. Writing a project stores
// its row only; everything about the list of own projects is refused.
class InMemoryProjectRepository final : public project::ProjectRepository {
 public:
  InMemoryProjectRepository() : ProjectRepository(std::make_shared<core::RepositoryDevToolImpl>()) {}
  std::map<std::string, RawProject> rows;
  std::optional<RawProject> readProject(const models::LocalId& localId) override {
    const auto it = rows.find(localId.value);
    if (it == rows.end()) return std::nullopt;
    return it->second;
  }
  std::optional<RawProject> readProjectFromRemoteId(const models::RemoteId& remoteId) override {
    for (const auto& [id, row] : rows) {
      // The first match in order of local id wins here too.
      if (row.remoteProjectId == remoteId) return row;
    }
    return std::nullopt;
  }
  void writeProject(const RawProject& project) override { rows[project.projectId.value] = project; }
  void clear() override { rows.clear(); }
  std::vector<RawProject> readAll() override {
    std::vector<RawProject> all;
    for (const auto& [id, row] : rows) all.push_back(row);
    return all;
  }
  void insertMyProject(const RawProject&) override { throw unkept(); }
  platform::Flow<std::vector<models::LocalId>> myProjectIdsFlow() override { throw unkept(); }
  platform::Flow<RawProject> projectFlow() override { throw unkept(); }
  platform::Flow<std::optional<RawProject>> projectRowFlow(const models::LocalId&) override { throw unkept(); }
  std::vector<models::LocalId> readMyProjectIds() override { throw unkept(); }
  void writeMyProjects(const std::vector<RawProject>&, bool) override { throw unkept(); }

 private:
  static std::logic_error unkept() { return std::logic_error("the in-memory project store keeps rows only"); }
};

/// "uuid-1", "uuid-2", ...
class NumberedUuids final : public core::UuidManager {
 public:
  // Increments before use, so the first id is "uuid-1". Each instance counts for itself, and the
  // number an object gets depends on the order of calls.
  std::string uuid() override { return "uuid-" + std::to_string(++count_); }

 private:
  int count_ = 0;
};

/// Pending actions are what the test sets; `execute` appends to them.
class PendingActionsExecutor final : public action::ActionExecutor {
 public:
  platform::MutableStateFlow<action::PendingActions> pending{action::PendingActions{}};

  void execute(action::ActionPtr action) override {
    // Replaces the current value with one that has the action at its end, so the order of
    // execution is kept, which matters to folds where the last action counts.
    pending.update([&](const action::PendingActions& now) { return now.appended(action); });
  }
  platform::StateFlow<action::PendingActions> observePendingActions() override { return pending; }
  // Each call gives a new flow holding the idle status, whatever the action. It is not tied to the
  // pending set, so nothing can be learned here about an action's progress.
  platform::StateFlow<action::ActionStatus> observeStatus(const action::ActionPtr&) override {
    return platform::MutableStateFlow<action::ActionStatus>(action::ActionStatusIdle{});
  }
  /// Drops the pending actions, as the executor ends them.
  void stopQueuedActions() override { pending.setValue({}); }
};

}  // namespace murra::v2::test
