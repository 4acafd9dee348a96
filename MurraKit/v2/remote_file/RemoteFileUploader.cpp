/*
 * Turns a local entry id into a remote id. The index record supplies either a remote id that is
 * already known or the path of the file to send; the API call returns the new id, and the same
 * record is written back with it. The overload with an optional id only filters out a missing one
 * before handing over.
 */
#include <v2/remote_file/RemoteFileUploader.h>

#include <v2/network/ByteSource.h>
#include <v2/remote_file/IndexRepository.h>
#include <v2/remote_file/RemoteFileApi.h>

#include <filesystem>

namespace murra::v2::remote_file {

RemoteFileUploader::RemoteFileUploader(std::shared_ptr<IndexRepository> index, std::shared_ptr<RemoteFileApi> api)
    : index_(std::move(index)), api_(std::move(api)) {}

platform::Task<std::optional<models::RemoteId>> RemoteFileUploader::uploadRemoteFileEntry(models::LocalId fileEntryId,
                                                                                          std::string name,
                                                                                          std::string mimeType) {
  if (fileEntryId == models::LocalId::INVALID()) co_return std::nullopt;
  auto record = index_->readIndex(fileEntryId);
  if (!record) co_return std::nullopt;
  // Tested before the path, so an entry that was uploaded earlier still gives its id when no local
  // copy is left.
  if (record->remoteOrvikFileId) co_return record->remoteOrvikFileId;
  if (!record->internalPath) co_return std::nullopt;

  // The size travels apart from the bytes, so it must come from the same path the source reads.
  const auto size = std::filesystem::file_size(*record->internalPath);
  auto source = std::make_shared<network::FileByteSource>(*record->internalPath);
  const auto response = co_await api_->upload(source, static_cast<std::int64_t>(size), std::move(name),
                                              std::move(mimeType));
  // Closes ahead of the success check, so the early return for a failed answer leaves no open
  // source.
  source->close();
  const auto* success = std::get_if<network::Success<std::string>>(&response);
  // A success may carry no data; without an id text there is nothing to record.
  if (!success || !success->data) co_return std::nullopt;

  const models::RemoteId remoteId{*success->data};
  record->remoteOrvikFileId = remoteId;
  // Writes back the whole record read above, with only the remote id changed.
  index_->writeIndex(*record);
  co_return remoteId;
}

platform::Task<std::optional<models::RemoteId>> RemoteFileUploader::uploadRemoteFile(
    std::optional<models::LocalId> fileEntryId, std::string name, std::string mimeType) {
  if (!fileEntryId) co_return std::nullopt;
  co_return co_await uploadRemoteFileEntry(std::move(*fileEntryId), std::move(name), std::move(mimeType));
}

}  // namespace murra::v2::remote_file
