#pragma once
// The user's activities (notifications) in the local database, table storedActivity: one row per
// activity, read newest first by creation time. Every written record is also offered to the
// activity update stream (no replay, one waiting record, the oldest dropped when full).
//
// Any thread: every write is one transaction that joins one the caller holds.
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <core/DevTool.h>

#include <Platform/Core/Flow.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::activities {

class ActivitiesRepository : public core::Repository {
 public:
  struct RawActivity {
    models::LocalId localId;
    models::RemoteId remoteId;
    /// The profile the activity belongs to: always the user's own.
    models::LocalId profileId;
    std::string key;
    bool isRead = false;
    std::optional<models::LocalId> relatedPostId;
    std::optional<models::LocalId> relatedCommentId;
    std::optional<models::LocalId> relatedProfileId;
    std::int64_t createdAt = 0;

    friend bool operator==(const RawActivity&, const RawActivity&) = default;
  };

  using Repository::Repository;

  /// Every stored id, newest first, again after every change of the table.
  virtual platform::Flow<std::vector<models::LocalId>> activitiesIdFlow() = 0;
  /// Every record written from now on (a change notice; records may be dropped, never waited for).
  virtual platform::Flow<RawActivity> activityFlow() = 0;
  /// The stored row of `localId` (or none), read when collected and again after every committed
  /// change of the table, so no dropped notice leaves an observer stale.
  virtual platform::Flow<std::optional<RawActivity>> observeActivity(const models::LocalId& localId) = 0;
  virtual void clear() = 0;
  virtual std::optional<RawActivity> readActivity(const models::LocalId& localId) = 0;
  virtual std::optional<RawActivity> readActivityFromRemoteId(const models::RemoteId& remoteId) = 0;
  virtual std::vector<models::LocalId> readActivityIds() = 0;
  /// Replaces each record, in order; nothing else is removed, whatever `append` says.
  virtual void writeActivities(const std::vector<RawActivity>& activities, bool append) = 0;
  virtual void writeActivity(const RawActivity& activity) = 0;
};

using RawActivity = ActivitiesRepository::RawActivity;

std::string toString(const RawActivity& activity);

}  // namespace murra::v2::activities
