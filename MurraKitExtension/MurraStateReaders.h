#pragma once
// The app's typed access to the community library's stored state: `MurraStateReaders` reads the
// current state once (on the calling thread, which blocks for the query), `MurraStatePublishers`
// hands out a new observable state per call (see PublishableState.h). An entity read gives the
// library's object, absent when the library holds none (SynchronizableData.h); a collection read
// gives its local ids, empty when the library holds none, with the status the library reports.
//
// Every operation is virtual so that the bridge's tests can answer from fakes.
#include <MurraKitExtension/MurraCollection.h>
#include <MurraKitExtension/PublishableState.h>
#include <MurraKitExtension/SynchronizableData.h>

#include <v2/ios/MurraKitMurraManagerWrapper.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

using MurraIdsData = SynchronizableData<std::vector<std::string>>;
/// An entity as read: absent when the library holds none.
template <typename Entity>
using MurraEntityData = SynchronizableData<std::optional<Entity>>;

class MurraStateReaders {
 public:
  /// A fake may pass no wrapper and override every operation it is asked for.
  explicit MurraStateReaders(std::shared_ptr<MurraKitStateReadersWrapper> stateReadersWrapper);
  virtual ~MurraStateReaders();

  virtual MurraEntityData<MurraKitMurraActivity> activity(const MurraLocalId& id);
  virtual MurraEntityData<MurraKitMurraComment> comment(const MurraLocalId& id);
  /// By local or remote id.
  virtual MurraEntityData<MurraKitMurraPost> post(const MurraKitMurraEntityId& id);
  virtual MurraEntityData<MurraKitMurraProfile> profile(const MurraKitMurraEntityId& id);
  virtual MurraEntityData<MurraKitMurraProject> project(const MurraLocalId& id);
  virtual MurraIdsData ids(const MurraCollection::Activity& collection);
  virtual MurraIdsData ids(const MurraCollection::Comment& collection);
  virtual MurraIdsData ids(const MurraCollection::Post& collection);
  virtual MurraIdsData ids(const MurraCollection::Profile& collection);
  virtual MurraIdsData ids(const MurraCollection::Project& collection);

 private:
  std::shared_ptr<MurraKitStateReadersWrapper> stateReadersWrapper_;
};

template <typename Entity>
using MurraEntityState = std::shared_ptr<PublishableState<MurraEntityData<Entity>>>;
using MurraIdsState = std::shared_ptr<PublishableState<MurraIdsData>>;

class MurraStatePublishers {
 public:
  explicit MurraStatePublishers(std::shared_ptr<MurraKitStateObserversWrapper> stateObservers);
  virtual ~MurraStatePublishers();

  virtual MurraEntityState<MurraKitMurraActivity> activity(const MurraLocalId& id);
  virtual MurraEntityState<MurraKitMurraComment> comment(const MurraLocalId& id);
  virtual MurraEntityState<MurraKitMurraPost> post(const MurraKitMurraEntityId& id);
  virtual MurraEntityState<MurraKitMurraProfile> profile(const MurraKitMurraEntityId& id);
  virtual MurraEntityState<MurraKitMurraProject> project(const MurraLocalId& id);
  virtual MurraIdsState ids(const MurraCollection::Activity& collection);
  virtual MurraIdsState ids(const MurraCollection::Comment& collection);
  virtual MurraIdsState ids(const MurraCollection::Post& collection);
  virtual MurraIdsState ids(const MurraCollection::Profile& collection);
  virtual MurraIdsState ids(const MurraCollection::Project& collection);

 private:
  std::shared_ptr<MurraKitStateObserversWrapper> stateObservers_;
};

/// The library's id-list flow of a collection.
using MurraIdsFlow = std::shared_ptr<MurraKitCStateFlow<MurraKitStateLocalIdArray>>;
MurraIdsFlow idsFlow(MurraKitStateObserversWrapper& observers, const MurraCollection::Activity& collection);
MurraIdsFlow idsFlow(MurraKitStateObserversWrapper& observers, const MurraCollection::Comment& collection);
MurraIdsFlow idsFlow(MurraKitStateObserversWrapper& observers, const MurraCollection::Post& collection);
MurraIdsFlow idsFlow(MurraKitStateObserversWrapper& observers, const MurraCollection::Profile& collection);
MurraIdsFlow idsFlow(MurraKitStateObserversWrapper& observers, const MurraCollection::Project& collection);

}  // namespace dotwell
