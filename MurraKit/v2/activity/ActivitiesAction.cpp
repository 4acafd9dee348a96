#include <v2/activity/ActivitiesAction.h>

#include <core/TextForm.h>
#include <v2/action/ActionBody.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace murra::v2::action::ActivitiesAction {

GetCollection::GetCollection(models::MurraEntityCollection::Activity activityCollection, std::int32_t size, bool append)
    : activityCollection_(std::move(activityCollection)), size_(size), append_(append) {}
GetCollection::GetCollection(models::LocalId id, models::MurraEntityCollection::Activity activityCollection,
                             std::int32_t size, bool append)
    : ActionOf(std::move(id)), activityCollection_(std::move(activityCollection)), size_(size), append_(append) {}
std::string GetCollection::getSerializedType() const {
  return "activity_action_get_collection_" + models::key(activityCollection_);
}
nlohmann::ordered_json GetCollection::toSerializedJson() const {
  return body::collectionFetch(models::key(activityCollection_), size_, append_);
}
std::string GetCollection::toString() const {
  return core::TextForm("GetCollection")
      .field("id", id())
      .field("activityCollection", activityCollection_)
      .field("size", size_)
      .field("append", append_)
      .str();
}

MarkAsRead::MarkAsRead(models::LocalId activityId) : activityId_(std::move(activityId)) {}
MarkAsRead::MarkAsRead(models::LocalId id, models::LocalId activityId)
    : ActionOf(std::move(id)), activityId_(std::move(activityId)) {}
std::string MarkAsRead::getSerializedType() const { return "activity_action_mark_as_read"; }
nlohmann::ordered_json MarkAsRead::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["activity_id"] = activityId_.value;
  return body;
}
std::string MarkAsRead::toString() const {
  return core::TextForm("MarkAsRead").field("id", id()).field("activityId", activityId_).str();
}

}  // namespace murra::v2::action::ActivitiesAction
