#pragma once
// The profile states the app observes and reads: stored rows and lists with the executor's pending
// actions folded in, so a follow, a like, a profile edit or a publication shows at once, SYNCING
// until its action has run. A list is SYNCING while a page of it is being fetched; the likers of a
// post gain or lose "my_profile_id" with the user's last pending like or unlike of it. Counters
// never show below 0.
//
// The factories are folds (the profile-state factory also reads the post store and the file
// index), called by the observable states and the manager's readers on the caller's thread. A
// profile state follows its row through a query stream re-read after every commit. The observable
// states share in the scope they are given (the manager's, on the io dispatcher) while observed.
#include <v2/action/Action.h>
#include <v2/action/ActionExecutor.h>
#include <v2/models/MurraEntityCollection.h>
#include <v2/models/MurraProfile.h>
#include <v2/models/State.h>
#include <v2/profile/ProfileRepository.h>

#include <Platform/Core/StateFlow.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class CoroutineScope;
}
namespace murra::v2::post {
class PostRepository;
}
namespace murra::v2::remote_file {
class IndexRepository;
}

namespace murra::v2::profile {

using ProfileIdsState = models::State<std::vector<models::LocalId>>;
using ProfileState = models::State<models::MurraProfile>;
using PendingActions = std::vector<action::ActionPtr>;

class ProfileIdsStateFactory {
 public:
  virtual ~ProfileIdsStateFactory() = default;
  virtual ProfileIdsState createStateForFollowers(const models::LocalId& profileId,
                                                  const std::vector<models::LocalId>& ids,
                                                  const PendingActions& pendingActions) = 0;
  virtual ProfileIdsState createStateForFollowings(const models::LocalId& profileId,
                                                   const std::vector<models::LocalId>& ids,
                                                   const PendingActions& pendingActions) = 0;
  virtual ProfileIdsState createStateForPostLikers(const models::LocalId& postId,
                                                   const std::vector<models::LocalId>& ids,
                                                   const PendingActions& pendingActions) = 0;
  virtual ProfileIdsState createStateForSearchProfiles(const std::string& query,
                                                       const std::vector<models::LocalId>& ids,
                                                       const PendingActions& pendingActions) = 0;
  virtual ProfileIdsState createStateForTopProfiles(const std::vector<models::LocalId>& ids,
                                                    const PendingActions& pendingActions) = 0;
};

class ProfileIdsStateFactoryImpl final : public ProfileIdsStateFactory {
 public:
  ProfileIdsState createStateForFollowers(const models::LocalId& profileId, const std::vector<models::LocalId>& ids,
                                          const PendingActions& pendingActions) override;
  ProfileIdsState createStateForFollowings(const models::LocalId& profileId, const std::vector<models::LocalId>& ids,
                                           const PendingActions& pendingActions) override;
  ProfileIdsState createStateForPostLikers(const models::LocalId& postId, const std::vector<models::LocalId>& ids,
                                           const PendingActions& pendingActions) override;
  ProfileIdsState createStateForSearchProfiles(const std::string& query, const std::vector<models::LocalId>& ids,
                                               const PendingActions& pendingActions) override;
  ProfileIdsState createStateForTopProfiles(const std::vector<models::LocalId>& ids,
                                            const PendingActions& pendingActions) override;
};

class ProfileStateFactory {
 public:
  virtual ~ProfileStateFactory() = default;
  virtual ProfileState createProfileState(const models::LocalId& localId,
                                          const std::optional<ProfileRepository::RawProfile>& profile,
                                          const PendingActions& pendingActions) = 0;
};

class ProfileStateFactoryImpl final : public ProfileStateFactory {
 public:
  ProfileStateFactoryImpl(std::shared_ptr<post::PostRepository> posts,
                          std::shared_ptr<remote_file::IndexRepository> index)
      : posts_(std::move(posts)), index_(std::move(index)) {}
  ProfileState createProfileState(const models::LocalId& localId,
                                  const std::optional<ProfileRepository::RawProfile>& profile,
                                  const PendingActions& pendingActions) override;

 private:
  std::shared_ptr<post::PostRepository> posts_;
  std::shared_ptr<remote_file::IndexRepository> index_;
};

/// The list identifier a profile collection is stored under.
ProfileRepository::ListIdentifier listIdentifierFor(const models::MurraEntityCollection::Profile& collection);

/// The synchronous reader of every profile collection's state.
class ProfileIdsStateReader {
 public:
  ProfileIdsStateReader(std::shared_ptr<ProfileRepository> profiles, std::shared_ptr<ProfileIdsStateFactory> factory,
                        platform::StateFlow<action::PendingActions> pendingActions)
      : profiles_(std::move(profiles)), factory_(std::move(factory)), pendingActions_(std::move(pendingActions)) {}
  ProfileIdsState read(const models::MurraEntityCollection::Profile& collection);

 private:
  std::shared_ptr<ProfileRepository> profiles_;
  std::shared_ptr<ProfileIdsStateFactory> factory_;
  platform::StateFlow<action::PendingActions> pendingActions_;
};

/// The state of one profile collection; the named kinds below fix the collection.
class ProfileIdsObservableState {
 public:
  ProfileIdsObservableState(models::MurraEntityCollection::Profile collection,
                            std::shared_ptr<ProfileRepository> profiles,
                            std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope);
  virtual ~ProfileIdsObservableState() = default;
  platform::StateFlow<ProfileIdsState> observe() const { return state_; }

 private:
  std::shared_ptr<ProfileIdsStateFactory> factory_;
  platform::StateFlow<ProfileIdsState> state_;
};

class FollowersObservableState final : public ProfileIdsObservableState {
 public:
  FollowersObservableState(models::LocalId profileId, std::shared_ptr<ProfileRepository> profiles,
                           std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope)
      : ProfileIdsObservableState(models::MurraEntityCollection::Profile::Followers{std::move(profileId)},
                                  std::move(profiles), std::move(executor), scope) {}
};

class FollowingsObservableState final : public ProfileIdsObservableState {
 public:
  FollowingsObservableState(models::LocalId profileId, std::shared_ptr<ProfileRepository> profiles,
                            std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope)
      : ProfileIdsObservableState(models::MurraEntityCollection::Profile::Followings{std::move(profileId)},
                                  std::move(profiles), std::move(executor), scope) {}
};

class PostLikersObservableState final : public ProfileIdsObservableState {
 public:
  PostLikersObservableState(models::LocalId postId, std::shared_ptr<ProfileRepository> profiles,
                            std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope)
      : ProfileIdsObservableState(models::MurraEntityCollection::Profile::PostLikers{std::move(postId)},
                                  std::move(profiles), std::move(executor), scope) {}
};

class ProfileIdsForQueryObservableState final : public ProfileIdsObservableState {
 public:
  ProfileIdsForQueryObservableState(std::string query, std::shared_ptr<ProfileRepository> profiles,
                                    std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope)
      : ProfileIdsObservableState(models::MurraEntityCollection::Profile::Query{std::move(query)}, std::move(profiles),
                                  std::move(executor), scope) {}
};

class TopProfilesObservableState final : public ProfileIdsObservableState {
 public:
  TopProfilesObservableState(std::shared_ptr<ProfileRepository> profiles,
                             std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope)
      : ProfileIdsObservableState(models::MurraEntityCollection::Profile::Top{}, std::move(profiles),
                                  std::move(executor), scope) {}
};

class ProfileObservableState {
 public:
  virtual ~ProfileObservableState() = default;
  platform::StateFlow<ProfileState> observe() const { return state_; }

 protected:
  explicit ProfileObservableState(platform::StateFlow<ProfileState> state) : state_(std::move(state)) {}

 private:
  platform::StateFlow<ProfileState> state_;
};

/// One profile by local id.
class ProfileObservableStateForLocalId final : public ProfileObservableState {
 public:
  ProfileObservableStateForLocalId(models::LocalId profileId, std::shared_ptr<ProfileRepository> profiles,
                                   std::shared_ptr<ProfileStateFactory> factory,
                                   std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope);
};

/// One profile by remote id: the default profile of the invalid local id until a row arrives;
/// pending actions on the row's local id count from then on.
class ProfileObservableStateForRemoteId final : public ProfileObservableState {
 public:
  ProfileObservableStateForRemoteId(models::RemoteId remoteId, std::shared_ptr<ProfileRepository> profiles,
                                    std::shared_ptr<ProfileStateFactory> factory,
                                    std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope);
};

}  // namespace murra::v2::profile
