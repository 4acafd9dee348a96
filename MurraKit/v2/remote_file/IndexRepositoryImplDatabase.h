#pragma once
// The index of local file entries in the community database (table storedRemoteFileIndex),
// through its query object. `indexFlow` reads the record on the I/O dispatcher when collected and
// again after every committed change of the index table (notices arriving while a read runs are
// folded into one more read).
//
// Any thread: the database driver serialises statements.
#include <v2/remote_file/IndexRepository.h>

#include <Platform/Core/Executor.h>

#include <memory>
#include <string>
#include <vector>

namespace murra::database {
class MurraDatabase;
}

namespace murra::v2::remote_file {

class IndexRepositoryImplDatabase final : public IndexRepository {
 public:
  IndexRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                              std::shared_ptr<database::MurraDatabase> database, platform::Executor io);

  void clear() override;
  void del(const models::LocalId& localId) override;
  platform::Flow<std::optional<RawIndex>> indexFlow(const models::LocalId& localId) override;
  std::vector<RawIndex> readAll() override;
  std::vector<RawIndex> readGarbageableIndexes() override;
  std::optional<RawIndex> readIndex(const models::LocalId& localId) override;
  std::optional<RawIndex> readIndexFromRemoteId(const models::RemoteId& remoteId) override;
  void writeIndex(const RawIndex& index) override;

 private:
  std::shared_ptr<database::MurraDatabase> database_;
  platform::Executor io_;
};

/// The JSON bodies of every stored action, for the garbage collection of remote files.
std::vector<std::string> storedActionBodies(const database::MurraDatabase& database);

}  // namespace murra::v2::remote_file
