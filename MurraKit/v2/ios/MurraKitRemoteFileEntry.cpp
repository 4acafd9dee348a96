/*
 * Computes the entry's hash from its three fields and takes its text from the library.
 */
#include <v2/ios/MurraKitRemoteFileEntry.h>

#include <core/Hashing.h>

std::size_t MurraKitRemoteFileEntry::hash() const {
  return murra::core::hashFields(entry_.localId, entry_.remoteId, entry_.readOnlyFilePath);
}

std::string MurraKitRemoteFileEntry::description() const { return murra::v2::remote_file::toString(entry_); }
