#pragma once
// A community value as the app reads and observes it: the data and its sync status.
//
// Values: any thread.
#include <v2/ios/MurraKitMurraManagerWrapper.h>
#include <v2/ios/MurraKitModelValues.h>

#include <optional>
#include <string>
#include <vector>

namespace dotwell {

enum class SyncStatus { synced, toSync, syncing };

/// The library's status, compared with synced, then syncing, then to-sync.
SyncStatus asAppStatus(const MurraKitStateStatus& status);

template <typename Data>
struct SynchronizableData {
  Data data;
  SyncStatus status = SyncStatus::synced;

  friend bool operator==(const SynchronizableData&, const SynchronizableData&) = default;
};

/// The library's entity, absent when it holds none. The library answers a read or an observation
/// of an entity it has no copy of with its default entity for the id asked (a post or comment
/// without an author, a profile, project or activity with every field empty), so that is what
/// "none" looks like here; an entity that pending actions already change is held.
std::optional<MurraKitMurraActivity> heldEntity(const MurraKitMurraActivity& entity);
std::optional<MurraKitMurraComment> heldEntity(const MurraKitMurraComment& entity);
std::optional<MurraKitMurraPost> heldEntity(const MurraKitMurraPost& entity);
std::optional<MurraKitMurraProfile> heldEntity(const MurraKitMurraProfile& entity);
std::optional<MurraKitMurraProject> heldEntity(const MurraKitMurraProject& entity);

/// An entity state: the library's object, absent when the library holds none.
template <typename Entity>
SynchronizableData<std::optional<Entity>> synchronizableData(const MurraKitState<Entity>& state) {
  return SynchronizableData<std::optional<Entity>>{heldEntity(state.data()), asAppStatus(state.status())};
}

/// A collection state: its local ids as texts, in order.
SynchronizableData<std::vector<std::string>> synchronizableData(const MurraKitStateLocalIdArray& ids);

}  // namespace dotwell
