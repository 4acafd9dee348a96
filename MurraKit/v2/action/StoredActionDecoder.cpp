// Rebuilding stored actions: the table of the fifteen persistable types. Everything that can go
// wrong with a row (unknown type, unparsable or non-object body, missing or ill-kinded member)
// becomes one ActionDecodingError, so callers handle one kind of failure.
#include <v2/action/ActionRepository.h>

#include <v2/action/ActionBody.h>
#include <v2/activity/ActivitiesAction.h>
#include <v2/comment/CommentAction.h>
#include <v2/post/PostAction.h>
#include <v2/project/ProjectAction.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace murra::v2::action {
namespace {

using Json = nlohmann::ordered_json;
using Decoder = std::function<PersistableActionPtr(models::LocalId, const Json&)>;

template <class A>
Decoder byPostId() {
  return [](models::LocalId id, const Json& body) {
    return std::make_shared<const A>(std::move(id), body::id(body, "post_id"));
  };
}

template <class A>
Decoder byCommentId() {
  return [](models::LocalId id, const Json& body) {
    return std::make_shared<const A>(std::move(id), body::id(body, "comment_id"));
  };
}

template <class A>
Decoder byFromJson() {
  return
      [](models::LocalId id, const Json& body) { return std::make_shared<const A>(A::fromJson(std::move(id), body)); };
}

PersistableActionPtr decodeCommentCreate(models::LocalId id, const Json& body) {
  auto generatedCommentId = body::id(body, "generated_comment_id");
  auto postId = body::id(body, "post_id");
  auto text = body::text(body, "text");
  auto tagged = body::ids(body, "tagged_profile_ids");
  // The member must be there either way; null means a comment on the post itself.
  (void)body::text(body, "parent_comment_id");
  std::optional<models::LocalId> parent;
  if (!body.at("parent_comment_id").is_null()) parent = body::id(body, "parent_comment_id");
  return std::make_shared<const CommentAction::Create>(std::move(id), std::move(generatedCommentId), std::move(postId),
                                                       std::move(text), std::move(tagged), std::move(parent));
}

PersistableActionPtr decodeCommentUpdate(models::LocalId id, const Json& body) {
  auto commentId = body::id(body, "comment_id");
  auto text = body::text(body, "text");
  auto tagged = body::ids(body, "tagged_profile_ids");
  return std::make_shared<const CommentAction::Update>(std::move(id), std::move(commentId), std::move(text),
                                                       std::move(tagged));
}

const std::unordered_map<std::string_view, Decoder>& decoders() {
  static const std::unordered_map<std::string_view, Decoder> table = {
      {"activity_action_mark_as_read",
       [](models::LocalId id, const Json& body) -> PersistableActionPtr {
         return std::make_shared<const ActivitiesAction::MarkAsRead>(std::move(id), body::id(body, "activity_id"));
       }},
      {"comment_action_create", decodeCommentCreate},
      {"comment_action_like", byCommentId<CommentAction::Like>()},
      {"comment_action_update", decodeCommentUpdate},
      {"comment_action_unlike", byCommentId<CommentAction::Unlike>()},
      {"post_action_archive", byPostId<PostAction::Archive>()},
      {"post_action_like", byPostId<PostAction::Like>()},
      {"post_action_unlike", byPostId<PostAction::Unlike>()},
      {"post_action_bookmark", byPostId<PostAction::Bookmark>()},
      {"post_action_unbookmark", byPostId<PostAction::UnBookmark>()},
      {"post_action_update_status", byFromJson<PostAction::UpdateStatus>()},
      {"project_action_archive", byFromJson<ProjectAction::Archive>()},
      {"project_action_create", byFromJson<ProjectAction::Create>()},
      {"project_action_update", byFromJson<ProjectAction::Update>()},
      {"project_action_publish", byFromJson<ProjectAction::Publish>()},
  };
  return table;
}

}  // namespace

PersistableActionPtr decodeStoredAction(std::string_view actionType, const std::string& actionId,
                                        std::string_view actionJsonBody) {
  Json body;
  try {
    body = Json::parse(actionJsonBody);
  } catch (const nlohmann::json::exception& e) {
    throw ActionDecodingError("Cannot decode the body of stored action " + actionId + " (" + std::string(actionType) +
                              "): " + e.what());
  }
  if (!body.is_object()) {
    throw ActionDecodingError("Cannot decode the body of stored action " + actionId + " (" + std::string(actionType) +
                              "): expected a JSON object but found " + body.type_name());
  }
  const auto& table = decoders();
  const auto decoder = table.find(actionType);
  if (decoder == table.end()) throw ActionDecodingError("Cannot decode action type " + std::string(actionType));
  try {
    return decoder->second(models::LocalId{actionId}, body);
  } catch (const platform::json::JsonError& e) {
    throw ActionDecodingError("Cannot decode stored action " + actionId + " (" + std::string(actionType) +
                              "): " + e.what());
  } catch (const nlohmann::json::exception& e) {
    throw ActionDecodingError("Cannot decode stored action " + actionId + " (" + std::string(actionType) +
                              "): " + e.what());
  }
}

std::string storedBodyText(const Action& action) { return action.toSerializedJson().dump(); }

}  // namespace murra::v2::action
