/*
 * Builds sample projects and profiles from a local and a remote id, with the other fields fixed,
 * and offers a fixture that stores them through the real repositories. The repositories share one
 * database and one test loop, so a row written through one store is visible to the others. Tests
 * write and read through the stores directly, or hand tasks and jobs to run and runJob, which
 * drive the loop until the result is there. The two status helpers then turn a job's outcome into
 * something a test can compare.
 */
#pragma once
// Shared pieces of the project and profile tests: the database stores of projects, profiles, posts
// and file indexes over one temporary database, a scripted HTTP client, and the JSON the service
// sends for projects.
#include "SocialTestSupport.h"

#include <v2/action/Action.h>
#include <v2/action/ActionJobFactory.h>
#include <v2/models/MurraProfile.h>
#include <v2/profile/ProfileRepositoryImplDatabase.h>
#include <v2/project/ProjectRepositoryImpDatabase.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace murra::v2::test {

/// A project object as the service sends it.
inline nlohmann::ordered_json projectJson(const std::string& id, nlohmann::ordered_json data = {{"k", 1}}) {
  // The fixed values match those of rawProject (type, status, data, 10 and 20), so a project
  // parsed from this JSON can be compared with one built there. ordered_json keeps the keys in the
  // order written here, which keeps the serialized text predictable.
  return {{"project_id", id},        {"original_post_id", nullptr}, {"status", "active"},
          {"type", "pixel_drawing"}, {"data", std::move(data)},     {"created_at", 10},
          {"updated_at", 20},        {"profile_id", "me-remote"}};
}

// Only the ids and the status vary. Two calls with the same remote id but different local ids give
// the clash that the one-row-per-remote-id tests need.
inline project::ProjectRepository::RawProject rawProject(const std::string& local, const std::string& remote,
                                                         std::string status = "active") {
  project::ProjectRepository::RawProject p;
  p.projectId = models::LocalId{local};
  p.remoteProjectId = models::RemoteId{remote};
  p.data = R"({"k":1})";
  p.type = "pixel_drawing";
  p.createdAt = 10;
  p.status = std::move(status);
  p.updatedAt = 20;
  return p;
}

// makeDefault fills the fields, then the username is derived from the local id ("a" gives "user
// a"), so profiles can be told apart by name too.
inline profile::ProfileRepository::RawProfile rawProfile(const std::string& local, const std::string& remote) {
  auto p = profile::ProfileRepository::RawProfile::makeDefault(models::LocalId{local}, models::RemoteId{remote});
  p.username = "user " + local;
  return p;
}

/// The real stores over one database; streams read on the test loop.
class ProjectProfileStoreTest : public database::test::DatabaseTest {
 protected:
  // Declared before the stores because their initializers take its executor. Members are destroyed
  // in reverse order, so the loop also outlives them.
  platform::test::TestLoop t;
  // The deleter does nothing because db belongs to the base fixture. With a normal deleter the
  // shared_ptr would delete an object it does not own. The base part is destroyed after these
  // members, so the pointer stays valid for them.
  std::shared_ptr<database::MurraDatabase> database{&db, [](database::MurraDatabase*) {}};
  std::shared_ptr<project::ProjectRepositoryImpDatabase> projects =
      std::make_shared<project::ProjectRepositoryImpDatabase>(std::make_shared<core::RepositoryDevToolImpl>(), database,
                                                              t.executor());
  std::shared_ptr<profile::ProfileRepositoryImplDatabase> profiles =
      std::make_shared<profile::ProfileRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                               database, t.executor());
  std::shared_ptr<post::PostRepositoryImplDatabase> posts = std::make_shared<post::PostRepositoryImplDatabase>(
      std::make_shared<core::RepositoryDevToolImpl>(), database, t.executor());
  std::shared_ptr<remote_file::IndexRepositoryImplDatabase> indexes =
      std::make_shared<remote_file::IndexRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                                 database, t.executor());
  std::shared_ptr<NumberedUuids> uuids = std::make_shared<NumberedUuids>();
  std::shared_ptr<ScriptedHttpClient> client = std::make_shared<ScriptedHttpClient>();
  // Must stay below uuids, profiles and indexes: members are initialized in declaration order, and
  // this initializer reads all three.
  std::shared_ptr<profile::RemoteProfileWriterImpl> profileWriter = std::make_shared<profile::RemoteProfileWriterImpl>(
      uuids, profiles, indexes);

  template <class T>
  T run(platform::Task<T> task) {
    return t.await(std::move(task));
  }
  // A job is a callable that yields a task. Calling it here starts one run, and the loop is driven
  // until that run has its status.
  action::ActionStatus runJob(const action::ActionJob& job) { return t.await(job()); }
};

/// The message of a Failed status; throws for another status.
inline std::string failureMessage(const action::ActionStatus& status) {
  // std::get throws std::bad_variant_access when the status is not a failure, which fails the
  // test. The text is copied into a string, so it outlives the status and its error.
  return std::get<action::ActionStatusFailed>(status).error->what();
}

inline bool succeeded(const action::ActionStatus& status) {
  return std::holds_alternative<action::ActionStatusSucceeded>(status);
}

}  // namespace murra::v2::test
