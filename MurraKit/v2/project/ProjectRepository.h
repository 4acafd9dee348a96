#pragma once
// The local store of community projects (table storedProject) and of the user's own project list
// "my_projects" (table storedProjectListEntries, read by ascending position; one project may hold
// several positions, positions may be negative).
//
// Writers are the project jobs; readers the manager's states and readers. Every operation but the
// streams and `clear` first asks the installed repository conditioner. A write of several rows is
// one transaction that joins one the caller holds. Synchronous, on the caller's thread; the list
// and row streams read on the library's io dispatcher, when collected and after every committed
// change of their table.
#include <core/DevTool.h>
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <Platform/Core/Flow.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::project {

class ProjectRepository : public core::Repository {
 public:
  struct RawProject {
    models::LocalId projectId;
    models::RemoteId remoteProjectId;
    /// The project's JSON document, kept as text.
    std::string data;
    std::string type;
    std::optional<models::RemoteId> originalRemotePostId;
    std::int64_t createdAt = 0;
    /// "removed" marks an archived project.
    std::string status;
    std::int64_t updatedAt = 0;
    friend bool operator==(const RawProject&, const RawProject&) = default;
  };

  /// The list id of the user's own projects.
  static constexpr const char* MY_PROJECTS_LIST_ID = "my_projects";

  using core::Repository::Repository;

  /// Every list entry, then every project row, in one transaction.
  virtual void clear() = 0;
  /// Stores the project and puts it first in "my_projects" (smallest position - 1, or -1).
  virtual void insertMyProject(const RawProject& project) = 0;
  /// "my_projects" in position order, now and after every committed change of the list.
  virtual platform::Flow<std::vector<models::LocalId>> myProjectIdsFlow() = 0;
  /// Every project stored from now on (the change stream; a lagging collector loses older values).
  virtual platform::Flow<RawProject> projectFlow() = 0;
  /// The row of one project, now and after every committed change of the project table.
  virtual platform::Flow<std::optional<RawProject>> projectRowFlow(const models::LocalId& localId) = 0;
  /// Every row, the row stored last coming last.
  virtual std::vector<RawProject> readAll() = 0;
  virtual std::vector<models::LocalId> readMyProjectIds() = 0;
  virtual std::optional<RawProject> readProject(const models::LocalId& localId) = 0;
  virtual std::optional<RawProject> readProjectFromRemoteId(const models::RemoteId& remoteId) = 0;
  /// A page of "my_projects": with `append` after the list's largest position, else in place of
  /// the list from position 0; every row replaced.
  virtual void writeMyProjects(const std::vector<RawProject>& projects, bool append) = 0;
  /// Stores the project; a project whose status is "removed" leaves "my_projects".
  virtual void writeProject(const RawProject& project) = 0;
};

std::string toString(const ProjectRepository::RawProject& project);

}  // namespace murra::v2::project
