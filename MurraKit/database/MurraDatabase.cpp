/*
 * Builds the query objects over one shared driver, so that one transaction can span their tables
 * and a write through one object reaches listeners registered through another. Creating the driver
 * does not touch the file: a file that cannot be opened shows up as an error of the first
 * statement, not here.
 */
#include <Platform/Storage/Container.h>
#include <database/ActionQueries.h>
#include <database/ActivityQueries.h>
#include <database/CommentListsQueries.h>
#include <database/CommentQueries.h>
#include <database/MurraDatabase.h>
#include <database/PostListsQueries.h>
#include <database/PostQueries.h>
#include <database/ProfileListsQueries.h>
#include <database/ProfileQueries.h>
#include <database/ProjectListsQueries.h>
#include <database/ProjectQueries.h>
#include <database/RemoteFileIndexQueries.h>

#include <stdexcept>
#include <utility>

namespace murra::database {

// Only composes the path; the driver makes the folder when it opens the file.
std::filesystem::path MurraDatabase::defaultFile() {
  return platform::Container::shared().applicationSupport() / "databases" / "murra_database.db";
}

std::shared_ptr<MurraDatabase> MurraDatabase::newInstance(std::shared_ptr<MurraDriver> driver) {
  return std::make_shared<MurraDatabase>(std::move(driver));
}

MurraDatabase::MurraDatabase(const std::filesystem::path& file) : MurraDatabase(std::make_shared<MurraDriver>(file)) {}

MurraDatabase::MurraDatabase(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {
  // Checked here because driver() and the query objects dereference the pointer later without a
  // test.
  if (!driver_) throw std::invalid_argument("MurraDatabase needs a driver");
  // From here on driver_ is passed, since the parameter was emptied by the move.
  actionQueries_ = std::make_unique<ActionQueries>(driver_);
  activityQueries_ = std::make_unique<ActivityQueries>(driver_);
  commentQueries_ = std::make_unique<CommentQueries>(driver_);
  commentListsQueries_ = std::make_unique<CommentListsQueries>(driver_);
  postQueries_ = std::make_unique<PostQueries>(driver_);
  postListsQueries_ = std::make_unique<PostListsQueries>(driver_);
  profileQueries_ = std::make_unique<ProfileQueries>(driver_);
  profileListsQueries_ = std::make_unique<ProfileListsQueries>(driver_);
  projectQueries_ = std::make_unique<ProjectQueries>(driver_);
  projectListsQueries_ = std::make_unique<ProjectListsQueries>(driver_);
  remoteFileIndexQueries_ = std::make_unique<RemoteFileIndexQueries>(driver_);
}

// Defined where the query classes are complete: the header only declares them, and unique_ptr
// cannot delete an incomplete type.
MurraDatabase::~MurraDatabase() = default;

}  // namespace murra::database
