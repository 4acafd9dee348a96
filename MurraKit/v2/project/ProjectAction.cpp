/*
 * Builds the project actions, writes them as JSON bodies and as text, and rebuilds the persistable
 * ones from a stored body. The constructors without an id leave it to the ActionOf base, while the
 * others pass on a given one, which is how fromJson keeps a stored action's id. For a persistable
 * action, toSerializedJson and fromJson must agree on member names and on their order. The names
 * are not uniform: Create writes its generated project id as "project_id", while CreateFromPost
 * and CreateFromMlResult write "generated_project_id".
 */
#include <v2/project/ProjectAction.h>

#include <v2/action/ActionBody.h>

#include <core/TextForm.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace murra::v2::action::ProjectAction {
namespace {

// Base of the Archive, Update, Publish and GetProject bodies. An ordered_json keeps insertion
// order, so "project_id" stays first and whatever a caller adds follows it.
nlohmann::ordered_json projectIdBody(const models::LocalId& projectId) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["project_id"] = projectId.value;
  return body;
}

}  // namespace

// Archive

Archive::Archive(models::LocalId projectId) : projectId_(std::move(projectId)) {}
Archive::Archive(models::LocalId id, models::LocalId projectId)
    : ActionOf(std::move(id)), projectId_(std::move(projectId)) {}
// The action's own id is not in the body, so the caller has to supply it from wherever it was
// kept. Only the project id is read here, under the name projectIdBody writes.
Archive Archive::fromJson(models::LocalId id, const nlohmann::ordered_json& json) {
  return Archive(std::move(id), body::id(json, "project_id"));
}
std::string Archive::getSerializedType() const { return "project_action_archive"; }
nlohmann::ordered_json Archive::toSerializedJson() const { return projectIdBody(projectId_); }
std::string Archive::toString() const {
  return core::TextForm("Archive").field("id", id()).field("projectId", projectId_).str();
}

// Create

Create::Create(std::string data, std::string type, models::LocalId generatedProjectId,
               RemoteFileEntryIds remoteFileEntryIds)
    : data_(std::move(data)),
      type_(std::move(type)),
      generatedProjectId_(std::move(generatedProjectId)),
      remoteFileEntryIds_(std::move(remoteFileEntryIds)) {}
// Parameters are taken by value and moved into the fields, so a caller that moves its data text in
// pays for no copy of the document.
Create::Create(models::LocalId id, std::string data, std::string type, models::LocalId generatedProjectId,
               RemoteFileEntryIds remoteFileEntryIds)
    : ActionOf(std::move(id)),
      data_(std::move(data)),
      type_(std::move(type)),
      generatedProjectId_(std::move(generatedProjectId)),
      remoteFileEntryIds_(std::move(remoteFileEntryIds)) {}
Create Create::fromJson(models::LocalId id, const nlohmann::ordered_json& json) {
  // Members are read in body order, so the first problem reported is the first in the body.
  auto data = body::text(json, "data");
  auto type = body::text(json, "type");
  auto projectId = body::id(json, "project_id");
  auto entries = body::idMapOf(json, "remote_file_entry_ids");
  // The reads stand in separate statements above because C++ leaves the evaluation order of
  // function arguments unspecified; reading inside this call could report a later member's problem
  // first.
  return Create(std::move(id), std::move(data), std::move(type), std::move(projectId), std::move(entries));
}
std::string Create::getSerializedType() const { return "project_action_create"; }
nlohmann::ordered_json Create::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  // Assigned as a string and never parsed, so the document's quotes are escaped when the body is
  // dumped: data {"a":1} appears as "data":"{\"a\":1}". Create::fromJson gets the same text back,
  // whether or not it is valid JSON.
  body["data"] = data_;
  body["type"] = type_;
  body["project_id"] = generatedProjectId_.value;
  body["remote_file_entry_ids"] = body::idMap(remoteFileEntryIds_);
  return body;
}
// Labels follow the C++ names, not the JSON keys: the project id shows as generatedProjectId here
// but is "project_id" in the body. The text is for reading and is not a source for fromJson.
std::string Create::toString() const {
  return core::TextForm("Create")
      .field("id", id())
      .field("data", data_)
      .field("type", type_)
      .field("generatedProjectId", generatedProjectId_)
      .field("remoteFileEntryIds", remoteFileEntryIds_)
      .str();
}

// CreateFromPost

CreateFromPost::CreateFromPost(models::LocalId postId, models::LocalId generatedProjectId,
                               RemoteFileEntryIds remoteFileEntryIds)
    : postId_(std::move(postId)),
      generatedProjectId_(std::move(generatedProjectId)),
      remoteFileEntryIds_(std::move(remoteFileEntryIds)) {}
CreateFromPost::CreateFromPost(models::LocalId id, models::LocalId postId, models::LocalId generatedProjectId,
                               RemoteFileEntryIds remoteFileEntryIds)
    : ActionOf(std::move(id)),
      postId_(std::move(postId)),
      generatedProjectId_(std::move(generatedProjectId)),
      remoteFileEntryIds_(std::move(remoteFileEntryIds)) {}
std::string CreateFromPost::getSerializedType() const { return "project_action_create_from_post"; }
// Nothing here reads this body back, as the class is not persistable and has no fromJson. The post
// is named by its local id, whereas ProjectApiImpl::createProjectFromPost takes a remote one, so
// the id has to be translated before the request.
nlohmann::ordered_json CreateFromPost::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["post_id"] = postId_.value;
  body["generated_project_id"] = generatedProjectId_.value;
  body["remote_file_entry_ids"] = body::idMap(remoteFileEntryIds_);
  return body;
}
std::string CreateFromPost::toString() const {
  return core::TextForm("CreateFromPost")
      .field("id", id())
      .field("postId", postId_)
      .field("generatedProjectId", generatedProjectId_)
      .field("remoteFileEntryIds", remoteFileEntryIds_)
      .str();
}

// CreateFromMlResult

CreateFromMlResult::CreateFromMlResult(models::RemoteId mlResultId, std::string data, std::string type,
                                       models::LocalId generatedProjectId)
    : mlResultId_(std::move(mlResultId)),
      data_(std::move(data)),
      type_(std::move(type)),
      generatedProjectId_(std::move(generatedProjectId)) {}
CreateFromMlResult::CreateFromMlResult(models::LocalId id, models::RemoteId mlResultId, std::string data,
                                       std::string type, models::LocalId generatedProjectId)
    : ActionOf(std::move(id)),
      mlResultId_(std::move(mlResultId)),
      data_(std::move(data)),
      type_(std::move(type)),
      generatedProjectId_(std::move(generatedProjectId)) {}
std::string CreateFromMlResult::getSerializedType() const { return "project_action_create_from_ml_result"; }
// "ml_result_id" holds a remote id, unlike the local ids in the other bodies. The data and type
// are kept with the action only: ProjectApiImpl::createProjectFromMlResult sends neither of them.
nlohmann::ordered_json CreateFromMlResult::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["ml_result_id"] = mlResultId_.value;
  body["data"] = data_;
  body["type"] = type_;
  body["generated_project_id"] = generatedProjectId_.value;
  return body;
}
std::string CreateFromMlResult::toString() const {
  return core::TextForm("CreateFromMlResult")
      .field("id", id())
      .field("mlResultId", mlResultId_)
      .field("data", data_)
      .field("type", type_)
      .field("generatedProjectId", generatedProjectId_)
      .str();
}

// Update

Update::Update(models::LocalId projectId, std::string data, RemoteFileEntryIds remoteFileEntryIds)
    : projectId_(std::move(projectId)), data_(std::move(data)), remoteFileEntryIds_(std::move(remoteFileEntryIds)) {}
Update::Update(models::LocalId id, models::LocalId projectId, std::string data, RemoteFileEntryIds remoteFileEntryIds)
    : ActionOf(std::move(id)),
      projectId_(std::move(projectId)),
      data_(std::move(data)),
      remoteFileEntryIds_(std::move(remoteFileEntryIds)) {}
// Reads "project_id" before "data", the reverse of Create, because that is the order in which
// Update's body is written.
Update Update::fromJson(models::LocalId id, const nlohmann::ordered_json& json) {
  auto projectId = body::id(json, "project_id");
  auto data = body::text(json, "data");
  auto entries = body::idMapOf(json, "remote_file_entry_ids");
  return Update(std::move(id), std::move(projectId), std::move(data), std::move(entries));
}
std::string Update::getSerializedType() const { return "project_action_update"; }
// Extends the shared body, giving "project_id", "data", "remote_file_entry_ids" in that order. The
// data is the full document rather than a difference from the previous one.
nlohmann::ordered_json Update::toSerializedJson() const {
  auto body = projectIdBody(projectId_);
  body["data"] = data_;
  body["remote_file_entry_ids"] = body::idMap(remoteFileEntryIds_);
  return body;
}
std::string Update::toString() const {
  return core::TextForm("Update")
      .field("id", id())
      .field("projectId", projectId_)
      .field("data", data_)
      .field("remoteFileEntryIds", remoteFileEntryIds_)
      .str();
}
// Together with getEntityId, which gives the project id, this names what the action overwrites.
// Updates of project p1 with data A and then B share the pair p1 and "data_property", so B can
// take A's place without loss, as it carries the whole document; an update of p2 has another pair
// and is untouched. Changing this string would stop new updates from matching those already
// stored.
std::string Update::getPropertyKey() const { return "data_property"; }

// Publish

Publish::Publish(models::LocalId projectId, models::LocalId generatedPostId)
    : projectId_(std::move(projectId)), generatedPostId_(std::move(generatedPostId)) {}
Publish::Publish(models::LocalId id, models::LocalId projectId, models::LocalId generatedPostId)
    : ActionOf(std::move(id)), projectId_(std::move(projectId)), generatedPostId_(std::move(generatedPostId)) {}
// The generated post id is restored, not made anew, so a publish rebuilt from the store still
// refers to the same local post as when it was created.
Publish Publish::fromJson(models::LocalId id, const nlohmann::ordered_json& json) {
  auto projectId = body::id(json, "project_id");
  auto postId = body::id(json, "generated_post_id");
  return Publish(std::move(id), std::move(projectId), std::move(postId));
}
std::string Publish::getSerializedType() const { return "project_action_publish"; }
nlohmann::ordered_json Publish::toSerializedJson() const {
  auto body = projectIdBody(projectId_);
  body["generated_post_id"] = generatedPostId_.value;
  return body;
}
std::string Publish::toString() const {
  return core::TextForm("Publish")
      .field("id", id())
      .field("projectId", projectId_)
      .field("generatedPostId", generatedPostId_)
      .str();
}

// GetCollection

GetCollection::GetCollection(models::MurraEntityCollection::Project projectCollection, std::int32_t size, bool append)
    : projectCollection_(std::move(projectCollection)), size_(size), append_(append) {}
GetCollection::GetCollection(models::LocalId id, models::MurraEntityCollection::Project projectCollection,
                             std::int32_t size, bool append)
    : ActionOf(std::move(id)), projectCollection_(std::move(projectCollection)), size_(size), append_(append) {}
// The collection's key is part of the type, so fetches of collections with different keys also
// differ in type. Size and append do not affect it; they appear only in the body.
std::string GetCollection::getSerializedType() const {
  return "project_action_get_collection_" + models::key(projectCollection_);
}
nlohmann::ordered_json GetCollection::toSerializedJson() const {
  return body::collectionFetch(models::key(projectCollection_), size_, append_);
}
std::string GetCollection::toString() const {
  return core::TextForm("GetCollection")
      .field("id", id())
      .field("projectCollection", projectCollection_)
      .field("size", size_)
      .field("append", append_)
      .str();
}

// GetProject

GetProject::GetProject(models::LocalId projectId) : projectId_(std::move(projectId)) {}
GetProject::GetProject(models::LocalId id, models::LocalId projectId)
    : ActionOf(std::move(id)), projectId_(std::move(projectId)) {}
std::string GetProject::getSerializedType() const { return "project_action_get_project"; }
// The body is identical to Archive's for the same project. Only the serialized type tells a fetch
// from an archive, so the body must not be interpreted without it.
nlohmann::ordered_json GetProject::toSerializedJson() const { return projectIdBody(projectId_); }
std::string GetProject::toString() const {
  return core::TextForm("GetProject").field("id", id()).field("projectId", projectId_).str();
}

}  // namespace murra::v2::action::ProjectAction
