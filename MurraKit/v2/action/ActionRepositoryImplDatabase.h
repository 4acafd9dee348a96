#pragma once
// The action store over the library's database (table storedAction, by rowid). Writes and deletes
// run the repository's write hook first.
//
// Synchronous, on the caller's thread.
#include <v2/action/ActionRepository.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace murra::database {
class MurraDatabase;
}

namespace murra::v2::action {

class ActionRepositoryImplDatabase final : public ActionRepository {
 public:
  ActionRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                               std::shared_ptr<database::MurraDatabase> database);

  void clear() override;
  void deleteAction(const PersistableAction& action) override;
  std::vector<PersistableActionPtr> readActions() override;
  std::vector<PersistableActionPtr> readDecodableActions() override;
  void writeAction(const PersistableAction& action) override;

 private:
  std::shared_ptr<database::MurraDatabase> database_;
  std::mutex reportedMutex_;
  std::set<std::string> reported_;  // ids of bad rows already logged
};

}  // namespace murra::v2::action
