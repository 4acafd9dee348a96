#pragma once
// The local store of community projects, as far as the post domain reads it: one project by
// local id (a pending publication shows the project's content). The project domain implements it
// over the database, with its other operations; tests use an in-memory one.
//
// Synchronous, on the caller's thread.
#include <core/DevTool.h>
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <cstdint>
#include <optional>
#include <string>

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

  using core::Repository::Repository;

  virtual std::optional<RawProject> readProject(const models::LocalId& localId) = 0;
};

}  // namespace murra::v2::project
