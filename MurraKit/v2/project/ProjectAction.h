#pragma once
// The project actions: archive, create (from data, from a post, from a creation result), update,
// publish and fetch projects. `ProjectAction` only groups them.
//
// Archive, Create, Update and Publish are persistable and rebuilt from their stored body by
// their own `fromJson`. Update carries the whole project data on every autosave and is
// property-mutating ("data_property" of the project), so only the latest stored update of a
// project waits in the store.
//
// `data` is the project's data document as opaque text; it travels as a JSON string, never as a
// nested object. `remoteFileEntryIds` maps a file key of the project type's remote-file
// configuration to the local id of the file entry holding that file; it is written as a nested
// object under "remote_file_entry_ids" (which remote-file garbage collection also reads, so a
// file named by a stored action is never collected).
//
// Values: immutable, safe to share between threads.
#include <v2/action/Action.h>
#include <v2/action/CollectionHash.h>
#include <v2/action/PersistableAction.h>
#include <v2/action/PropertyMutatingAction.h>
#include <v2/models/LocalId.h>
#include <v2/models/MurraEntityCollection.h>
#include <v2/models/RemoteId.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace murra::v2::action::ProjectAction {

using RemoteFileEntryIds = std::map<std::string, models::LocalId>;

/// Decoders throw platform::json::JsonError, naming the member, when a member is missing, an id or
/// text member is an object or an array, or "remote_file_entry_ids" is not an object of
/// primitives. Members they do not read are ignored.
class Archive final : public ActionOf<Archive, PersistableAction> {
 public:
  explicit Archive(models::LocalId projectId);
  Archive(models::LocalId id, models::LocalId projectId);
  static Archive fromJson(models::LocalId id, const nlohmann::ordered_json& json);

  const models::LocalId& projectId() const { return projectId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(projectId_); }

 private:
  models::LocalId projectId_;
};

class Create final : public ActionOf<Create, PersistableAction> {
 public:
  Create(std::string data, std::string type, models::LocalId generatedProjectId, RemoteFileEntryIds remoteFileEntryIds);
  Create(models::LocalId id, std::string data, std::string type, models::LocalId generatedProjectId,
         RemoteFileEntryIds remoteFileEntryIds);
  static Create fromJson(models::LocalId id, const nlohmann::ordered_json& json);

  const std::string& data() const { return data_; }
  const std::string& type() const { return type_; }
  const models::LocalId& generatedProjectId() const { return generatedProjectId_; }
  const RemoteFileEntryIds& remoteFileEntryIds() const { return remoteFileEntryIds_; }
  std::string getSerializedType() const override;
  /// The generated project id goes under "project_id".
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(data_, type_, generatedProjectId_, remoteFileEntryIds_); }

 private:
  std::string data_;
  std::string type_;
  models::LocalId generatedProjectId_;
  RemoteFileEntryIds remoteFileEntryIds_;
};

class CreateFromPost final : public ActionOf<CreateFromPost> {
 public:
  CreateFromPost(models::LocalId postId, models::LocalId generatedProjectId, RemoteFileEntryIds remoteFileEntryIds);
  CreateFromPost(models::LocalId id, models::LocalId postId, models::LocalId generatedProjectId,
                 RemoteFileEntryIds remoteFileEntryIds);

  const models::LocalId& postId() const { return postId_; }
  const models::LocalId& generatedProjectId() const { return generatedProjectId_; }
  const RemoteFileEntryIds& remoteFileEntryIds() const { return remoteFileEntryIds_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(postId_, generatedProjectId_, remoteFileEntryIds_); }

 private:
  models::LocalId postId_;
  models::LocalId generatedProjectId_;
  RemoteFileEntryIds remoteFileEntryIds_;
};

class CreateFromMlResult final : public ActionOf<CreateFromMlResult> {
 public:
  CreateFromMlResult(models::RemoteId mlResultId, std::string data, std::string type,
                     models::LocalId generatedProjectId);
  CreateFromMlResult(models::LocalId id, models::RemoteId mlResultId, std::string data, std::string type,
                     models::LocalId generatedProjectId);

  const models::RemoteId& mlResultId() const { return mlResultId_; }
  const std::string& data() const { return data_; }
  const std::string& type() const { return type_; }
  const models::LocalId& generatedProjectId() const { return generatedProjectId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(mlResultId_, data_, type_, generatedProjectId_); }

 private:
  models::RemoteId mlResultId_;
  std::string data_;
  std::string type_;
  models::LocalId generatedProjectId_;
};

class Update final : public ActionOf<Update, PropertyMutatingAction> {
 public:
  Update(models::LocalId projectId, std::string data, RemoteFileEntryIds remoteFileEntryIds);
  Update(models::LocalId id, models::LocalId projectId, std::string data, RemoteFileEntryIds remoteFileEntryIds);
  static Update fromJson(models::LocalId id, const nlohmann::ordered_json& json);

  const models::LocalId& projectId() const { return projectId_; }
  const std::string& data() const { return data_; }
  const RemoteFileEntryIds& remoteFileEntryIds() const { return remoteFileEntryIds_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  std::string getEntityId() const override { return projectId_.value; }
  std::string getPropertyKey() const override;
  auto fields() const { return std::tie(projectId_, data_, remoteFileEntryIds_); }

 private:
  models::LocalId projectId_;
  std::string data_;
  RemoteFileEntryIds remoteFileEntryIds_;
};

class Publish final : public ActionOf<Publish, PersistableAction> {
 public:
  Publish(models::LocalId projectId, models::LocalId generatedPostId);
  Publish(models::LocalId id, models::LocalId projectId, models::LocalId generatedPostId);
  static Publish fromJson(models::LocalId id, const nlohmann::ordered_json& json);

  const models::LocalId& projectId() const { return projectId_; }
  const models::LocalId& generatedPostId() const { return generatedPostId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(projectId_, generatedPostId_); }

 private:
  models::LocalId projectId_;
  models::LocalId generatedPostId_;
};

/// A page of the user's projects; type "project_action_get_collection_" + the key.
class GetCollection final : public ActionOf<GetCollection> {
 public:
  GetCollection(models::MurraEntityCollection::Project projectCollection, std::int32_t size, bool append);
  GetCollection(models::LocalId id, models::MurraEntityCollection::Project projectCollection, std::int32_t size,
                bool append);

  GetCollection copy(models::LocalId id, models::MurraEntityCollection::Project projectCollection, std::int32_t size,
                     bool append) const {
    return GetCollection(std::move(id), std::move(projectCollection), size, append);
  }

  const models::MurraEntityCollection::Project& projectCollection() const { return projectCollection_; }
  std::int32_t size() const { return size_; }
  bool append() const { return append_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(projectCollection_, size_, append_); }

 private:
  models::MurraEntityCollection::Project projectCollection_;
  std::int32_t size_;
  bool append_;
};

class GetProject final : public ActionOf<GetProject> {
 public:
  explicit GetProject(models::LocalId projectId);
  GetProject(models::LocalId id, models::LocalId projectId);

  const models::LocalId& projectId() const { return projectId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(projectId_); }

 private:
  models::LocalId projectId_;
};

}  // namespace murra::v2::action::ProjectAction
