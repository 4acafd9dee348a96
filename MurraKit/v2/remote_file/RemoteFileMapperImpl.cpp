#include <v2/remote_file/RemoteFileMapper.h>

#include <v2/remote_file/IndexRepository.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace murra::v2::remote_file {

RemoteFileMapperImpl::RemoteFileMapperImpl(std::shared_ptr<RemoteFileConfigurator> configurator,
                                           std::shared_ptr<IndexRepository> index)
    : configurator_(std::move(configurator)), index_(std::move(index)) {}

RemoteFileEntryIds RemoteFileMapperImpl::mapProjectRemoteFiles(const std::string& projectType,
                                                               const std::string& data) {
  return map(configurator_->getProjectConfig(projectType), data);
}

RemoteFileEntryIds RemoteFileMapperImpl::mapPostRemoteFiles(const std::string& postType, const std::string& data) {
  return map(configurator_->getPostConfig(postType), data);
}

RemoteFileEntryIds RemoteFileMapperImpl::map(const RemoteFileConfigMap& config, const std::string& data) const {
  const nlohmann::json json = platform::json::parse(data);
  if (!json.is_object()) throw platform::json::JsonError("entity data is not a JSON object");
  RemoteFileEntryIds ids;
  for (const auto& [key, file] : config) {
    const auto remoteId = file.jsonPath.getValue(json);
    if (!remoteId) {
      ids.emplace(key, models::LocalId::INVALID());
      continue;
    }
    const auto index = index_->readIndexFromRemoteId(models::RemoteId{*remoteId});
    ids.emplace(key, index ? index->localFileEntryId : models::LocalId::INVALID());
  }
  return ids;
}

}  // namespace murra::v2::remote_file
