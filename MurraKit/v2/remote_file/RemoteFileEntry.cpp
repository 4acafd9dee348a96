#include <v2/remote_file/IndexRepository.h>
#include <v2/remote_file/RemoteFileEntry.h>

#include <core/TextForm.h>

namespace murra::v2::remote_file {

std::string toString(const RemoteFileEntry& entry) {
  return core::TextForm("RemoteFileEntry")
      .field("localId", entry.localId)
      .field("remoteId", entry.remoteId)
      .field("readOnlyFilePath", entry.readOnlyFilePath)
      .str();
}

std::string toString(const IndexRepository::RawIndex& index) {
  return core::TextForm("RawIndex")
      .field("localFileEntryId", index.localFileEntryId)
      .field("extension", index.extension)
      .field("remoteOrvikFileId", index.remoteOrvikFileId)
      .field("internalPath", index.internalPath)
      .str();
}

}  // namespace murra::v2::remote_file
