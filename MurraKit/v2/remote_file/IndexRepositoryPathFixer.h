#pragma once
// Wraps the index repository so that paths of local copies are stored relative to the storage
// root (they keep resolving when the root moves) and handed out absolute.
//
// Writing: an absolute path becomes relative to the root, without normalisation ("/r/files/a.jpg"
// under "/r" is stored as "files/a.jpg", the root itself as "."); a relative path or no path is
// stored unchanged. A path whose relation to the root cannot be expressed fails the write with
// std::invalid_argument and writes nothing.
//
// Reading: a relative path resolves under the root. A path is handed out only while something
// exists there and only when it lies inside the root; otherwise the record reads back without a
// path (the stored row is never rewritten). Confining reads to the root means nothing the index
// says can make the library delete or overwrite a file elsewhere.
//
// Same thread rules as the wrapped repository.
#include <v2/remote_file/IndexRepository.h>

#include <filesystem>
#include <memory>
#include <string>

namespace murra::v2::remote_file {

class IndexRepositoryPathFixer final : public IndexRepository {
 public:
  IndexRepositoryPathFixer(std::shared_ptr<core::RepositoryDevTool> devTool, std::filesystem::path rootDir,
                           std::shared_ptr<IndexRepository> wrapped);

  void clear() override;
  void del(const models::LocalId& localId) override;
  platform::Flow<std::optional<RawIndex>> indexFlow(const models::LocalId& localId) override;
  std::vector<RawIndex> readAll() override;
  std::vector<RawIndex> readGarbageableIndexes() override;
  std::optional<RawIndex> readIndex(const models::LocalId& localId) override;
  std::optional<RawIndex> readIndexFromRemoteId(const models::RemoteId& remoteId) override;
  void writeIndex(const RawIndex& index) override;

  const std::filesystem::path& rootDir() const { return root_; }

  /// `path` relative to `root`, by the segment rule above. Throws std::invalid_argument
  /// ("Paths of different roots cannot be relative to each other: ..." or "Impossible relative
  /// path to resolve: ...").
  static std::string relativize(const std::string& path, const std::string& root);

 private:
  RawIndex fixForReading(RawIndex index) const;

  std::filesystem::path root_;
  std::shared_ptr<IndexRepository> wrapped_;
};

}  // namespace murra::v2::remote_file
