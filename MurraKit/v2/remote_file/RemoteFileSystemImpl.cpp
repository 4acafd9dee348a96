#include <v2/remote_file/RemoteFileSystemImpl.h>

#include <v2/remote_file/IndexRepository.h>
#include <v2/remote_file/RemoteFileApi.h>

#include <core/DiskUsage.h>

#include <Platform/Core/Log.h>
#include <Platform/Core/Sha256.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace murra::v2::remote_file {

namespace {

namespace fs = std::filesystem;

/// A part of a file name taken from outside the file system (an id, an extension): it must stay
/// one plain name in the root.
void checkNamePart(const std::string& text, const char* what) {
  bool ok = !text.empty() && text.size() <= 128 && text.front() != '.';
  for (const unsigned char c : text) {
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') ok = false;
  }
  if (!ok) throw std::invalid_argument(std::string("unusable ") + what + " for a file name");
}

RemoteFileEntry toEntry(const IndexRepository::RawIndex& index) {
  return RemoteFileEntry{index.localFileEntryId, index.remoteOrvikFileId, index.internalPath};
}

}  // namespace

std::string computeFileSha256(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec)) || ec) return RemoteFileSystem::NOT_EXISTING_FILE_HASH;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file)
    throw fs::filesystem_error("cannot open file to hash", path, std::error_code(errno, std::generic_category()));
  platform::Sha256 hasher;
  // One reused buffer: the file is never held whole in memory.
  std::vector<std::byte> buffer(std::size_t{1} << 18);
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (n > 0) hasher.update(std::span<const std::byte>(buffer.data(), n));
    if (n < buffer.size()) {
      if (std::ferror(file.get()))
        throw fs::filesystem_error("cannot read file to hash", path, std::error_code(EIO, std::generic_category()));
      break;
    }
  }
  const auto digest = hasher.finish();
  return platform::hex(digest);
}

RemoteFileSystemImpl::RemoteFileSystemImpl(const std::string& rootDirPath, std::shared_ptr<IndexRepository> index,
                                           std::shared_ptr<core::UuidManager> uuids, std::shared_ptr<RemoteFileApi> api,
                                           platform::Executor downloadExecutor, std::int32_t nbMaxDownloadInParallel)
    : root_(rootDirPath), index_(std::move(index)), uuids_(std::move(uuids)) {
  if (!root_.is_absolute()) throw std::invalid_argument("Root dir should be absolute. Found " + rootDirPath);
  std::error_code ec;
  if (!fs::is_directory(root_, ec)) fs::create_directory(root_);  // the parent must exist
  queue_ = std::make_unique<DownloadQueue>(
      std::move(downloadExecutor), nbMaxDownloadInParallel, index_, std::move(api),
      [this](const models::LocalId& id, const std::string& extension) { return getInternalPath(id, extension); });
}

RemoteFileSystemImpl::~RemoteFileSystemImpl() = default;

fs::path RemoteFileSystemImpl::getInternalPath(const models::LocalId& localId, const std::string& extension) const {
  checkNamePart(localId.value, "local id");
  checkNamePart(extension, "extension");
  return root_ / (localId.value + "." + extension);
}

RemoteFileEntry RemoteFileSystemImpl::createFileEntry(const std::string& localPath, const std::string& extension,
                                                      const std::optional<models::RemoteId>& remoteId) {
  const models::LocalId id{uuids_->uuid()};
  const fs::path target = getInternalPath(id, extension);
  // Copied beside the target and renamed into place, so the entry's file is never partial.
  const fs::path partial = root_ / ("." + id.value + ".partial");
  try {
    fs::copy_file(localPath, partial, fs::copy_options::overwrite_existing);
    fs::rename(partial, target);
  } catch (...) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw;
  }
  try {
    index_->writeIndex({id, extension, remoteId, target.string()});
  } catch (...) {
    std::error_code ignored;
    fs::remove(target, ignored);  // no file without its record
    throw;
  }
  return RemoteFileEntry{id, remoteId, target.string()};
}

RemoteFileEntry RemoteFileSystemImpl::createEmptyFileEntry(const std::string& extension,
                                                           const models::RemoteId& remoteId) {
  const models::LocalId id{uuids_->uuid()};
  checkNamePart(extension, "extension");
  index_->writeIndex({id, extension, remoteId, std::nullopt});
  return RemoteFileEntry{id, remoteId, std::nullopt};
}

platform::Flow<RemoteFileEntry> RemoteFileSystemImpl::entryFlow(const models::LocalId& localId, bool download) {
  auto records = index_->indexFlow(localId);
  DownloadQueue* queue = download ? queue_.get() : nullptr;
  return platform::Flow<RemoteFileEntry>(
      [records, queue](platform::FlowCollector<RemoteFileEntry> down) -> platform::Task<void> {
        // Named, not a temporary of the co_await expression: GCC 12 can destroy those twice.
        platform::FlowCollector<std::optional<IndexRepository::RawIndex>> onRecord =
            [queue, &down](std::optional<IndexRepository::RawIndex> index) -> platform::Task<void> {
          if (!index) co_return;
          if (queue && index->remoteOrvikFileId && *index->remoteOrvikFileId != models::RemoteId::INVALID() &&
              !index->internalPath) {
            queue->offer(index->localFileEntryId);
          }
          RemoteFileEntry entry = toEntry(*index);
          co_await down(std::move(entry));
        };
        co_await records.collect(std::move(onRecord));
      });
}

platform::Flow<RemoteFileEntry> RemoteFileSystemImpl::getFileEntry(const models::LocalId& localId) {
  return entryFlow(localId, true);
}

platform::Flow<RemoteFileEntry> RemoteFileSystemImpl::observeFileEntry(const models::LocalId& localId) {
  return entryFlow(localId, false);
}

std::optional<RemoteFileEntry> RemoteFileSystemImpl::peekFileEntry(const models::LocalId& localId) {
  const auto index = index_->readIndex(localId);
  if (!index) return std::nullopt;
  return toEntry(*index);
}

bool RemoteFileSystemImpl::deleteFileLocally(const models::LocalId& localId) {
  auto index = index_->readIndex(localId);
  if (!index || !index->internalPath) return false;
  const std::string path = *index->internalPath;
  index->internalPath.reset();
  index_->writeIndex(*index);
  std::error_code ec;
  fs::remove(path, ec);
  return !ec;
}

std::string RemoteFileSystemImpl::computeFileHash(const models::LocalId& localId) {
  const auto entry = peekFileEntry(localId);
  if (!entry || !entry->readOnlyFilePath) return NOT_EXISTING_FILE_HASH;
  return computeFileHash(*entry->readOnlyFilePath);
}

std::string RemoteFileSystemImpl::computeFileHash(const std::string& localPath) { return computeFileSha256(localPath); }

std::int64_t RemoteFileSystemImpl::computeLocalDiskUsageInKo() { return core::computeDiskUsageInKo(root_); }

void RemoteFileSystemImpl::clear() {
  fs::remove_all(root_);
  fs::create_directory(root_);
}

}  // namespace murra::v2::remote_file
