/*
 * Gives access to the two constant digests through one shared companion, whose values come from
 * the library's file system. The companion is built on first use, and the language makes that safe
 * when several threads arrive together.
 */
#include <v2/ios/MurraKitRemoteFileSystem.h>

#include <v2/remote_file/RemoteFileSystem.h>

MurraKitRemoteFileSystem::~MurraKitRemoteFileSystem() = default;

MurraKitRemoteFileSystemCompanion& MurraKitRemoteFileSystem::companion() {
  return MurraKitRemoteFileSystemCompanion::shared();
}

MurraKitRemoteFileSystemCompanion& MurraKitRemoteFileSystemCompanion::shared() {
  static MurraKitRemoteFileSystemCompanion companion;
  return companion;
}

std::string MurraKitRemoteFileSystemCompanion::EMPTY_FILE_HASH() const {
  return murra::v2::remote_file::RemoteFileSystem::EMPTY_FILE_HASH;
}

std::string MurraKitRemoteFileSystemCompanion::NOT_EXISTING_FILE_HASH() const {
  return murra::v2::remote_file::RemoteFileSystem::NOT_EXISTING_FILE_HASH;
}
