/*
 * Turns library states into the app's plain values, where an entity equal to the library's default
 * for its id comes out as absent. The `heldEntity` overloads build that default and leave the
 * comparison to `unlessDefault`; the header's `synchronizableData` template picks the overload by
 * entity type and pairs its result with `asAppStatus`.
 */
#include <MurraKitExtension/SynchronizableData.h>

namespace dotwell {

// A status equal to neither synced nor syncing falls through to to-sync.
SyncStatus asAppStatus(const MurraKitStateStatus& status) {
  if (status == MurraKitStateStatus::synced()) return SyncStatus::synced;
  if (status == MurraKitStateStatus::syncing()) return SyncStatus::syncing;
  return SyncStatus::toSync;
}

namespace {

template <typename Entity>
std::optional<Entity> unlessDefault(const Entity& entity, const Entity& libraryDefault) {
  if (entity == libraryDefault) return std::nullopt;
  return entity;
}

}  // namespace

// Unlike the other overloads, this one takes nothing from the entity: every activity is compared
// with the same fixed value.
std::optional<MurraKitMurraActivity> heldEntity(const MurraKitMurraActivity& entity) {
  const MurraLocalId none("");
  return unlessDefault(entity,
                       MurraKitMurraActivity(none, none, "", false, std::nullopt, std::nullopt, std::nullopt, 0));
}

// The default must match in every compared field; one difference makes the comment held.
std::optional<MurraKitMurraComment> heldEntity(const MurraKitMurraComment& entity) {
  return unlessDefault(entity, MurraKitMurraCommentCompanion::shared().defaultCommentId(
                                   entity.commentId(), MurraKitMurraProfileCompanion::shared().MY_PROFILE_LOCAL_ID()));
}

std::optional<MurraKitMurraPost> heldEntity(const MurraKitMurraPost& entity) {
  return unlessDefault(entity, MurraKitMurraPostCompanion::shared().defaultPostId(
                                   entity.postId(), MurraLocalIdCompanion::shared().INVALID()));
}

std::optional<MurraKitMurraProfile> heldEntity(const MurraKitMurraProfile& entity) {
  return unlessDefault(entity, MurraKitMurraProfileCompanion::shared().defaultId(entity.profileId()));
}

std::optional<MurraKitMurraProject> heldEntity(const MurraKitMurraProject& entity) {
  return unlessDefault(
      entity, MurraKitMurraProject(entity.projectId(), MurraKitMurraRemoteIdCompanion::shared().INVALID(), "", "", {},
                                   0, 0, "", std::nullopt));
}

SynchronizableData<std::vector<std::string>> synchronizableData(const MurraKitStateLocalIdArray& ids) {
  SynchronizableData<std::vector<std::string>> out{{}, asAppStatus(ids.status())};
  out.data.reserve(ids.ids().size());
  for (const auto& id : ids.ids()) out.data.push_back(id.value_());
  return out;
}

}  // namespace dotwell
