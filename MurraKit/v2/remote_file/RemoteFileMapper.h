#pragma once
// Turns an entity's data (a project's or a post's JSON text) into the map from file key to the
// local file entry of the file named at that key's JSON path. A key whose path holds no text, or
// whose remote id has no index record, maps to the invalid local id. The mapper only reads the
// index: it creates no entry and starts no download.
//
// Stateless between calls; any thread.
#include <v2/models/LocalId.h>
#include <v2/remote_file/RemoteFileConfigurator.h>

#include <map>
#include <memory>
#include <string>

namespace murra::v2::remote_file {

class IndexRepository;

using RemoteFileEntryIds = std::map<std::string, models::LocalId>;

class RemoteFileMapper {
 public:
  virtual ~RemoteFileMapper() = default;
  /// Throws platform::json::JsonError (or JsonPathError) when `data` is not a JSON object.
  virtual RemoteFileEntryIds mapProjectRemoteFiles(const std::string& projectType, const std::string& data) = 0;
  virtual RemoteFileEntryIds mapPostRemoteFiles(const std::string& postType, const std::string& data) = 0;
};

class RemoteFileMapperImpl final : public RemoteFileMapper {
 public:
  RemoteFileMapperImpl(std::shared_ptr<RemoteFileConfigurator> configurator, std::shared_ptr<IndexRepository> index);

  RemoteFileEntryIds mapProjectRemoteFiles(const std::string& projectType, const std::string& data) override;
  RemoteFileEntryIds mapPostRemoteFiles(const std::string& postType, const std::string& data) override;

  RemoteFileEntryIds map(const RemoteFileConfigMap& config, const std::string& data) const;

 private:
  std::shared_ptr<RemoteFileConfigurator> configurator_;
  std::shared_ptr<IndexRepository> index_;
};

}  // namespace murra::v2::remote_file
