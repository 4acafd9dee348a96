#pragma once
// A community value as the app reads and observes it: the data and its sync status.
//
// Values: any thread.
#include <v2/ios/MurraKitMurraManagerWrapper.h>
#include <v2/ios/MurraKitModelValues.h>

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

/// An entity state: the library's object (its default entity when the library holds none).
template <typename Entity>
SynchronizableData<Entity> synchronizableData(const MurraKitState<Entity>& state) {
  return SynchronizableData<Entity>{state.data(), asAppStatus(state.status())};
}

/// A collection state: its local ids as texts, in order.
SynchronizableData<std::vector<std::string>> synchronizableData(const MurraKitStateLocalIdArray& ids);

}  // namespace dotwell
