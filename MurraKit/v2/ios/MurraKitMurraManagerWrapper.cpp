/*
 * Translates between the app's exported classes and the library's manager, in both directions. Ids
 * and collections are unwrapped on the way in, and states, ids, statuses and actions are wrapped
 * on the way out. Observers and readers share the same conversion functions, so a value read once
 * and the same value from a stream have the same form. The manager's wrapper builds the other
 * wrappers from its manager in the constructor, and each of them then forwards its calls to the
 * library object it was given.
 */
#include <v2/ios/MurraKitMurraManagerWrapper.h>

#include <v2/MurraManager.h>
#include <v2/action/ActionExecutor.h>

#include <stdexcept>

namespace {

namespace models = murra::v2::models;
using murra::v2::MurraManager;
using murra::v2::ios::MappedStateFlow;

// Finds the kind of id by its dynamic type. The casts are on pointers, so a mismatch gives null
// and falls through to the next test; an id of a third kind ends in the exception, which passes
// through the post and profile methods to their caller.
models::MurraEntityId entityIdOf(const MurraKitMurraEntityId& id) {
  if (const auto* local = dynamic_cast<const MurraLocalId*>(&id)) return local->localId();
  if (const auto* remote = dynamic_cast<const MurraKitMurraRemoteId*>(&id)) return remote->remoteId();
  throw std::invalid_argument("an entity id is either a MurraLocalId or a MurraKitMurraRemoteId");
}

// `E` is the library's entity and `X` its exported class, which must be constructible from an `E`.
// The sync status travels with the data, so both come from the same state.
template <class E, class X>
MurraKitState<X> exportedState(const models::State<E>& state) {
  return MurraKitState<X>(X(state.data), MurraKitStateStatus(state.status));
}

// Wraps the ids one by one in the order the state holds them; an empty collection gives an empty
// array with its status intact.
MurraKitStateLocalIdArray exportedIds(const murra::v2::IdsState& state) {
  std::vector<MurraLocalId> ids(state.data.begin(), state.data.end());
  return MurraKitStateLocalIdArray(std::move(ids), MurraKitStateStatus(state.status));
}

/// A stream over an observable state, which it keeps alive.
template <class E, class X>
std::shared_ptr<MurraKitCStateFlow<MurraKitState<X>>> streamOf(murra::v2::ObservableStatePtr<E> state) {
  // `state` is passed a second time, after `observe()`, as the owner the stream holds on to;
  // without it nothing here would keep the observable state alive once this function returns.
  return std::make_shared<MappedStateFlow<models::State<E>, MurraKitState<X>>>(state->observe(), &exportedState<E, X>,
                                                                               state);
}

}  // namespace

// --- values ---

MurraKitMurraManagerWrapperStateLocalIdArray::MurraKitMurraManagerWrapperStateLocalIdArray(
    std::vector<MurraLocalId> ids, MurraKitStateStatus status)
    : ids_(std::move(ids)), status_(status) {}

bool MurraKitMurraManagerWrapperStateLocalIdArray::isEqual(
    const MurraKitMurraManagerWrapperStateLocalIdArray& o) const {
  // Order counts: the ids [a, b] and [b, a] are unequal even with the same status.
  return ids_ == o.ids_ && status_ == o.status_;
}

std::string MurraKitMurraManagerWrapperStateLocalIdArray::description() const {
  std::string text = "StateLocalIdArray(ids=[";
  // The separator goes before each id but the first, so two ids a and b give "ids=[a, b]" and no
  // ids give "ids=[]".
  for (std::size_t i = 0; i < ids_.size(); ++i) text += (i ? ", " : "") + ids_[i].description();
  return text + "], status=" + status_.description() + ")";
}

MurraKitMurraActionArray::MurraKitMurraActionArray(std::vector<std::shared_ptr<const MurraKitAction>> values)
    : values_(std::move(values)) {}

bool MurraKitMurraActionArray::isEqual(const MurraKitMurraActionArray& other) const {
  // Must come first: the loop indexes both lists by the size of this one.
  if (values_.size() != other.values_.size()) return false;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    // If either entry is null the pointers themselves are compared, so two nulls are equal and a
    // null differs from an action. Only when both are present are the actions compared by value,
    // which keeps `isEqual` from being called through a null.
    if (!values_[i] || !other.values_[i] ? values_[i] != other.values_[i] : !values_[i]->isEqual(*other.values_[i])) {
      return false;
    }
  }
  return true;
}

// --- observers ---

MurraKitStateObserversWrapper::MurraKitStateObserversWrapper(std::shared_ptr<MurraManager::StateObservers> observers)
    : observers_(std::move(observers)) {}

std::shared_ptr<MurraKitCStateFlow<MurraKitActivityState>> MurraKitStateObserversWrapper::activityActivityId(
    const MurraLocalId& activityId) {
  return streamOf<models::MurraActivity, MurraKitMurraActivity>(observers_->activity(activityId));
}

std::shared_ptr<MurraKitCStateFlow<MurraKitCommentState>> MurraKitStateObserversWrapper::commentCommentId(
    const MurraLocalId& commentId) {
  return streamOf<models::MurraComment, MurraKitMurraComment>(observers_->comment(commentId));
}

std::shared_ptr<MurraKitCStateFlow<MurraKitPostState>> MurraKitStateObserversWrapper::postPostId(
    const MurraKitMurraEntityId& postId) {
  return streamOf<models::MurraPost, MurraKitMurraPost>(observers_->post(entityIdOf(postId)));
}

std::shared_ptr<MurraKitCStateFlow<MurraKitProfileState>> MurraKitStateObserversWrapper::profileProfileId(
    const MurraKitMurraEntityId& profileId) {
  return streamOf<models::MurraProfile, MurraKitMurraProfile>(observers_->profile(entityIdOf(profileId)));
}

std::shared_ptr<MurraKitCStateFlow<MurraKitProjectState>> MurraKitStateObserversWrapper::projectProjectId(
    const MurraLocalId& projectId) {
  return streamOf<models::MurraProject, MurraKitMurraProject>(observers_->project(projectId));
}

std::shared_ptr<MurraKitCStateFlow<MurraKitStateLocalIdArray>> MurraKitStateObserversWrapper::idsCollection(
    const MurraKitMurraEntityCollection& collection) {
  // Built by hand because the exported form is an id array, not a `MurraKitState` as `streamOf`
  // makes. The state is held in a local since it is needed twice, to observe and as the stream's
  // owner.
  auto state = observers_->collection(collection.collection());
  return std::make_shared<MappedStateFlow<murra::v2::IdsState, MurraKitStateLocalIdArray>>(state->observe(),
                                                                                           &exportedIds, state);
}

// --- readers ---

MurraKitStateReadersWrapper::MurraKitStateReadersWrapper(std::shared_ptr<MurraManager::StateReaders> readers)
    : readers_(std::move(readers)) {}

MurraKitActivityState MurraKitStateReadersWrapper::activityActivityId(const MurraLocalId& activityId) {
  return exportedState<models::MurraActivity, MurraKitMurraActivity>(readers_->activity(activityId));
}
MurraKitCommentState MurraKitStateReadersWrapper::commentCommentId(const MurraLocalId& commentId) {
  return exportedState<models::MurraComment, MurraKitMurraComment>(readers_->comment(commentId));
}
MurraKitPostState MurraKitStateReadersWrapper::postPostId(const MurraKitMurraEntityId& postId) {
  // The id is converted before the reader is asked, so an unsupported kind throws without a query.
  return exportedState<models::MurraPost, MurraKitMurraPost>(readers_->post(entityIdOf(postId)));
}
MurraKitProfileState MurraKitStateReadersWrapper::profileProfileId(const MurraKitMurraEntityId& profileId) {
  return exportedState<models::MurraProfile, MurraKitMurraProfile>(readers_->profile(entityIdOf(profileId)));
}
MurraKitProjectState MurraKitStateReadersWrapper::projectProjectId(const MurraLocalId& projectId) {
  return exportedState<models::MurraProject, MurraKitMurraProject>(readers_->project(projectId));
}
MurraKitStateLocalIdArray MurraKitStateReadersWrapper::idsCollection(const MurraKitMurraEntityCollection& collection) {
  return exportedIds(readers_->collection(collection.collection()));
}

// --- executor ---

MurraKitActionExecutorWrapper::MurraKitActionExecutorWrapper(std::shared_ptr<MurraKitActionExecutor> executor)
    : executor_(std::move(executor)) {}

void MurraKitActionExecutorWrapper::executeAction(const MurraKitAction& action) { executor_->executeAction(action); }

std::shared_ptr<MurraKitCStateFlow<std::shared_ptr<const MurraActionStatus>>>
MurraKitActionExecutorWrapper::statusForAction(const MurraKitAction& action) {
  // The mapping captures nothing, so it does not depend on this wrapper staying alive.
  return std::make_shared<MappedStateFlow<murra::v2::action::ActionStatus, std::shared_ptr<const MurraActionStatus>>>(
      executor_->observeStatusAction(action),
      [](const murra::v2::action::ActionStatus& status) { return MurraActionStatus::from(status); });
}

std::shared_ptr<MurraKitCStateFlow<MurraKitMurraActionArray>> MurraKitActionExecutorWrapper::pendingActions() {
  using Pending = murra::v2::action::PendingActions;
  return std::make_shared<MappedStateFlow<Pending, MurraKitMurraActionArray>>(
      executor_->observePendingActions(), [](const Pending& actions) {
        // Rebuilt in full for each list of pending actions, in the library's order: three actions
        // give three entries, entry 0 from the first.
        std::vector<std::shared_ptr<const MurraKitAction>> values;
        values.reserve(actions.size());
        for (const auto& action : actions) values.push_back(MurraKitAction::from(action));
        return MurraKitMurraActionArray(std::move(values));
      });
}

// --- advanced features ---

MurraKitAdvancedFeaturesWrapper::MurraKitAdvancedFeaturesWrapper(
    std::shared_ptr<MurraManager::AdvancedFeatures> features) {
  // `features` is read only here and not kept, so it must not be null; the wrappers hold what they
  // took from it. The memory manager takes nothing from it.
  devTool_ = std::make_shared<MurraKitDevToolWrapper>(features->devTool());
  httpClient_ = std::make_shared<MurraKitHttpClientWrapper>(features->httpClient());
  uploader_ = std::make_shared<MurraKitRemoteFileUploaderWrapper>(features->remoteFileUploader());
  memoryManager_ = std::make_shared<MurraKitMemoryManager>();
}

// --- manager ---

MurraKitMurraManagerWrapper::MurraKitMurraManagerWrapper(std::shared_ptr<MurraManager> manager)
    : manager_(std::move(manager)) {
  // Tests the member, not the parameter, which is null after the move. It has to precede the lines
  // below, since they all call through `manager_`.
  if (!manager_) throw std::invalid_argument("MurraKitMurraManagerWrapper needs a manager");
  // Two layers: the exported executor over the library's, then the wrapper that turns its
  // observations into streams.
  actionExecutor_ = std::make_shared<MurraKitActionExecutorWrapper>(
      std::make_shared<MurraKitActionExecutor>(manager_->actionExecutor()));
  remoteFileSystem_ = std::make_shared<MurraKitRemoteFileSystemWrapper>(manager_->remoteFileSystem());
  remoteImageUrlProvider_ = std::make_shared<MurraKitRemoteImageUrlProviderWrapper>(manager_->remoteImageUrlProvider());
  advancedFeatures_ = std::make_shared<MurraKitAdvancedFeaturesWrapper>(manager_->advancedFeatures());
  stateObservers_ = std::make_shared<MurraKitStateObserversWrapper>(manager_->stateObservers());
  stateReaders_ = std::make_shared<MurraKitStateReadersWrapper>(manager_->stateReaders());
}

// Members go in reverse order of declaration, so the wrappers are released before this object's
// hold on the manager.
MurraKitMurraManagerWrapper::~MurraKitMurraManagerWrapper() = default;

// The wrappers made in the constructor stay in place; none is rebuilt after the wipe.
void MurraKitMurraManagerWrapper::deleteAllLocalData() { manager_->deleteAllLocalData(); }
