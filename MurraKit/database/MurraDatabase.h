#pragma once
// The community library's database object: one driver over "murra_database.db" and the eleven
// query objects built over it (stored actions, activities, comments and comment lists, posts and
// post lists, profiles and profile lists, projects and project lists, the remote-file index).
//
// The file lives in "databases" under the application-support folder, outside the library's
// storage root; it is opened (and created or migrated) when the first statement runs. The
// object graph builds one instance and shares it; it holds no state besides the driver.
//
// Any thread: the driver serialises statements and transactions.
#include <database/MurraDriver.h>

#include <filesystem>
#include <memory>

namespace murra::database {

class ActionQueries;
class ActivityQueries;
class CommentQueries;
class CommentListsQueries;
class PostQueries;
class PostListsQueries;
class ProfileQueries;
class ProfileListsQueries;
class ProjectQueries;
class ProjectListsQueries;
class RemoteFileIndexQueries;

class MurraDatabase {
 public:
  /// <application support>/databases/murra_database.db of the platform container.
  static std::filesystem::path defaultFile();

  /// The database over `driver` (the factory the object graph calls once).
  static std::shared_ptr<MurraDatabase> newInstance(std::shared_ptr<MurraDriver> driver);

  /// A database over a new driver on `file` (tests pass a file in a TempDir).
  explicit MurraDatabase(const std::filesystem::path& file);
  explicit MurraDatabase(std::shared_ptr<MurraDriver> driver);
  ~MurraDatabase();
  MurraDatabase(const MurraDatabase&) = delete;
  MurraDatabase& operator=(const MurraDatabase&) = delete;

  ActionQueries& actionQueries() const { return *actionQueries_; }
  ActivityQueries& activityQueries() const { return *activityQueries_; }
  CommentQueries& commentQueries() const { return *commentQueries_; }
  CommentListsQueries& commentListsQueries() const { return *commentListsQueries_; }
  PostQueries& postQueries() const { return *postQueries_; }
  PostListsQueries& postListsQueries() const { return *postListsQueries_; }
  ProfileQueries& profileQueries() const { return *profileQueries_; }
  ProfileListsQueries& profileListsQueries() const { return *profileListsQueries_; }
  ProjectQueries& projectQueries() const { return *projectQueries_; }
  ProjectListsQueries& projectListsQueries() const { return *projectListsQueries_; }
  RemoteFileIndexQueries& remoteFileIndexQueries() const { return *remoteFileIndexQueries_; }

  MurraDriver& driver() const { return *driver_; }

  /// Runs `fn` in one transaction over all tables; listeners hear of its writes after the
  /// commit, and of nothing when it throws (the transaction then rolls back).
  template <typename F>
  auto transaction(F&& fn) {
    return driver_->transaction(std::forward<F>(fn));
  }

 private:
  std::shared_ptr<MurraDriver> driver_;
  std::unique_ptr<ActionQueries> actionQueries_;
  std::unique_ptr<ActivityQueries> activityQueries_;
  std::unique_ptr<CommentQueries> commentQueries_;
  std::unique_ptr<CommentListsQueries> commentListsQueries_;
  std::unique_ptr<PostQueries> postQueries_;
  std::unique_ptr<PostListsQueries> postListsQueries_;
  std::unique_ptr<ProfileQueries> profileQueries_;
  std::unique_ptr<ProfileListsQueries> profileListsQueries_;
  std::unique_ptr<ProjectQueries> projectQueries_;
  std::unique_ptr<ProjectListsQueries> projectListsQueries_;
  std::unique_ptr<RemoteFileIndexQueries> remoteFileIndexQueries_;
};

}  // namespace murra::database
