#pragma once
// The remote file system of one manager: entries indexed through the path-fixing repository,
// files directly under the storage root, and the download queue that fills missing copies.
//
// Construction refuses a relative root ("Root dir should be absolute. Found <path>") and creates
// the root when missing (its parent must exist). Entry ids and extensions become file names only
// once checked (no "/", no leading ".", no control characters), so no entry can name a file
// outside the root. Any thread (see RemoteFileSystem).
#include <v2/remote_file/DownloadQueue.h>
#include <v2/remote_file/RemoteFileSystem.h>

#include <core/SmallServices.h>

#include <filesystem>
#include <memory>

namespace murra::v2::remote_file {

class IndexRepository;
class RemoteFileApi;

class RemoteFileSystemImpl final : public ClearableRemoteFileSystem {
 public:
  /// Throws std::invalid_argument for a relative root, filesystem_error when it cannot be created.
  RemoteFileSystemImpl(const std::string& rootDirPath, std::shared_ptr<IndexRepository> index,
                       std::shared_ptr<core::UuidManager> uuids, std::shared_ptr<RemoteFileApi> api,
                       platform::Executor downloadExecutor, std::int32_t nbMaxDownloadInParallel);
  ~RemoteFileSystemImpl() override;

  RemoteFileEntry createFileEntry(const std::string& localPath, const std::string& extension,
                                  const std::optional<models::RemoteId>& remoteId) override;
  RemoteFileEntry createEmptyFileEntry(const std::string& extension, const models::RemoteId& remoteId) override;
  platform::Flow<RemoteFileEntry> getFileEntry(const models::LocalId& localId) override;
  platform::Flow<RemoteFileEntry> observeFileEntry(const models::LocalId& localId) override;
  std::optional<RemoteFileEntry> peekFileEntry(const models::LocalId& localId) override;
  bool deleteFileLocally(const models::LocalId& localId) override;
  std::string computeFileHash(const models::LocalId& localId) override;
  std::string computeFileHash(const std::string& localPath) override;
  std::int64_t computeLocalDiskUsageInKo() override;
  void clear() override;

  /// root / "<local id>.<extension>", without normalisation. Throws std::invalid_argument when
  /// the id or the extension cannot be part of a file name.
  std::filesystem::path getInternalPath(const models::LocalId& localId, const std::string& extension) const;

  const std::filesystem::path& rootDir() const { return root_; }
  const DownloadQueue& downloadQueue() const { return *queue_; }
  /// Stops the downloads (see DownloadQueue::shutdown); the entries stay readable.
  void shutdown() { queue_->shutdown(); }

 private:
  platform::Flow<RemoteFileEntry> entryFlow(const models::LocalId& localId, bool download);

  std::filesystem::path root_;
  std::shared_ptr<IndexRepository> index_;
  std::shared_ptr<core::UuidManager> uuids_;
  std::unique_ptr<DownloadQueue> queue_;
};

}  // namespace murra::v2::remote_file
