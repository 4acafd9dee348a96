#pragma once
// The activity actions: fetch a page of the user's activities, and mark one activity as read.
// `ActivitiesAction` only groups them. MarkAsRead is persistable (stored until it succeeds and
// replayed with its own id after a restart); the fetch runs once and is forgotten.
//
// Values: immutable, safe to share between threads.
#include <v2/action/Action.h>
#include <v2/action/CollectionHash.h>
#include <v2/action/PersistableAction.h>
#include <v2/models/LocalId.h>
#include <v2/models/MurraEntityCollection.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace murra::v2::action::ActivitiesAction {

/// Type "activity_action_get_collection_" + the key ("activity_my_activities").
class GetCollection final : public ActionOf<GetCollection> {
 public:
  GetCollection(models::MurraEntityCollection::Activity activityCollection, std::int32_t size, bool append);
  GetCollection(models::LocalId id, models::MurraEntityCollection::Activity activityCollection, std::int32_t size,
                bool append);

  GetCollection copy(models::LocalId id, models::MurraEntityCollection::Activity activityCollection, std::int32_t size,
                     bool append) const {
    return GetCollection(std::move(id), std::move(activityCollection), size, append);
  }

  const models::MurraEntityCollection::Activity& activityCollection() const { return activityCollection_; }
  std::int32_t size() const { return size_; }
  bool append() const { return append_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(activityCollection_, size_, append_); }

 private:
  models::MurraEntityCollection::Activity activityCollection_;
  std::int32_t size_;
  bool append_;
};

class MarkAsRead final : public ActionOf<MarkAsRead, PersistableAction> {
 public:
  explicit MarkAsRead(models::LocalId activityId);
  MarkAsRead(models::LocalId id, models::LocalId activityId);

  const models::LocalId& activityId() const { return activityId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(activityId_); }

 private:
  models::LocalId activityId_;
};

}  // namespace murra::v2::action::ActivitiesAction
