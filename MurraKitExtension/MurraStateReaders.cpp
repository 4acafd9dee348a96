/*
 * Connects typed app requests to the library's two wrappers, one for reading state once and one
 * for observing it. Entity requests pass the id straight through, while collection requests are
 * first translated by libraryCollection. Results are then converted by synchronizableData for
 * reads or asPublishableState for observation. Apart from the wrapper pointer, neither class holds
 * any state, so repeated calls go back to the library.
 */
#include <MurraKitExtension/MurraStateReaders.h>

#include <MurraKitExtension/MurraCollectionBuilders.h>

namespace dotwell {

// Shares ownership of the wrapper, which keeps it alive as long as this reader. The pointer isn't
// checked here, and the base operations dereference it directly, so a null one is acceptable only
// if those operations are overridden.
MurraStateReaders::MurraStateReaders(std::shared_ptr<MurraKitStateReadersWrapper> stateReadersWrapper)
    : stateReadersWrapper_(std::move(stateReadersWrapper)) {}
// Defined here rather than in the header. As the first non-inline virtual member, it also anchors
// the class's vtable to this file under the Itanium C++ ABI.
MurraStateReaders::~MurraStateReaders() = default;

// Asks the wrapper on each call and converts the answer. The other entity reads differ only in the
// wrapper method and id type.
MurraEntityData<MurraKitMurraActivity> MurraStateReaders::activity(const MurraLocalId& id) {
  return synchronizableData(stateReadersWrapper_->activityActivityId(id));
}
MurraEntityData<MurraKitMurraComment> MurraStateReaders::comment(const MurraLocalId& id) {
  return synchronizableData(stateReadersWrapper_->commentCommentId(id));
}
MurraEntityData<MurraKitMurraPost> MurraStateReaders::post(const MurraKitMurraEntityId& id) {
  return synchronizableData(stateReadersWrapper_->postPostId(id));
}
MurraEntityData<MurraKitMurraProfile> MurraStateReaders::profile(const MurraKitMurraEntityId& id) {
  return synchronizableData(stateReadersWrapper_->profileProfileId(id));
}
MurraEntityData<MurraKitMurraProject> MurraStateReaders::project(const MurraLocalId& id) {
  return synchronizableData(stateReadersWrapper_->projectProjectId(id));
}
MurraIdsData MurraStateReaders::ids(const MurraCollection::Activity& collection) {
  // The translated collection is a temporary that lives until this statement ends, which covers
  // both the library call and the conversion of its result.
  return synchronizableData(stateReadersWrapper_->idsCollection(*libraryCollection(collection)));
}
MurraIdsData MurraStateReaders::ids(const MurraCollection::Comment& collection) {
  return synchronizableData(stateReadersWrapper_->idsCollection(*libraryCollection(collection)));
}
MurraIdsData MurraStateReaders::ids(const MurraCollection::Post& collection) {
  return synchronizableData(stateReadersWrapper_->idsCollection(*libraryCollection(collection)));
}
MurraIdsData MurraStateReaders::ids(const MurraCollection::Profile& collection) {
  return synchronizableData(stateReadersWrapper_->idsCollection(*libraryCollection(collection)));
}
MurraIdsData MurraStateReaders::ids(const MurraCollection::Project& collection) {
  return synchronizableData(stateReadersWrapper_->idsCollection(*libraryCollection(collection)));
}

// Shares the observers wrapper under the same non-null precondition as the readers: the base
// operations dereference it without a check.
MurraStatePublishers::MurraStatePublishers(std::shared_ptr<MurraKitStateObserversWrapper> stateObservers)
    : stateObservers_(std::move(stateObservers)) {}
MurraStatePublishers::~MurraStatePublishers() = default;

// Wraps the flow the library returns for this id, and the result type of that flow selects the
// matching asPublishableState overload.
MurraEntityState<MurraKitMurraActivity> MurraStatePublishers::activity(const MurraLocalId& id) {
  return asPublishableState(stateObservers_->activityActivityId(id));
}
MurraEntityState<MurraKitMurraComment> MurraStatePublishers::comment(const MurraLocalId& id) {
  return asPublishableState(stateObservers_->commentCommentId(id));
}
MurraEntityState<MurraKitMurraPost> MurraStatePublishers::post(const MurraKitMurraEntityId& id) {
  return asPublishableState(stateObservers_->postPostId(id));
}
MurraEntityState<MurraKitMurraProfile> MurraStatePublishers::profile(const MurraKitMurraEntityId& id) {
  return asPublishableState(stateObservers_->profileProfileId(id));
}
MurraEntityState<MurraKitMurraProject> MurraStatePublishers::project(const MurraLocalId& id) {
  return asPublishableState(stateObservers_->projectProjectId(id));
}
// Goes through the free idsFlow function, then the id-array overload of asPublishableState, which
// turns library ids into the app's id list.
MurraIdsState MurraStatePublishers::ids(const MurraCollection::Activity& collection) {
  return asPublishableState(idsFlow(*stateObservers_, collection));
}
MurraIdsState MurraStatePublishers::ids(const MurraCollection::Comment& collection) {
  return asPublishableState(idsFlow(*stateObservers_, collection));
}
MurraIdsState MurraStatePublishers::ids(const MurraCollection::Post& collection) {
  return asPublishableState(idsFlow(*stateObservers_, collection));
}
MurraIdsState MurraStatePublishers::ids(const MurraCollection::Profile& collection) {
  return asPublishableState(idsFlow(*stateObservers_, collection));
}
MurraIdsState MurraStatePublishers::ids(const MurraCollection::Project& collection) {
  return asPublishableState(idsFlow(*stateObservers_, collection));
}

// Gives the raw library flow to code that has the observers but no MurraStatePublishers. The
// reference is used only during the call, and the temporary collection lives until idsCollection
// has returned.
MurraIdsFlow idsFlow(MurraKitStateObserversWrapper& observers, const MurraCollection::Activity& collection) {
  return observers.idsCollection(*libraryCollection(collection));
}
MurraIdsFlow idsFlow(MurraKitStateObserversWrapper& observers, const MurraCollection::Comment& collection) {
  return observers.idsCollection(*libraryCollection(collection));
}
MurraIdsFlow idsFlow(MurraKitStateObserversWrapper& observers, const MurraCollection::Post& collection) {
  return observers.idsCollection(*libraryCollection(collection));
}
MurraIdsFlow idsFlow(MurraKitStateObserversWrapper& observers, const MurraCollection::Profile& collection) {
  return observers.idsCollection(*libraryCollection(collection));
}
MurraIdsFlow idsFlow(MurraKitStateObserversWrapper& observers, const MurraCollection::Project& collection) {
  return observers.idsCollection(*libraryCollection(collection));
}

}  // namespace dotwell
