/*
 * Builds profile and list states by replaying pending actions over what the repository stores;
 * nothing here is written back. A collection is used twice: listIdentifierFor picks the stored
 * list, and foldFor picks the factory method that applies the pending actions. The one-shot reader
 * and the observable lists share both steps, so they agree for equal inputs. Single profiles go
 * through createProfileState, fed by a row stream keyed by local or remote id.
 */
#include <v2/profile/ProfileStates.h>
#include <v2/models/Counters.h>

#include <v2/action/ObservableState.h>
#include <v2/post/PostAction.h>
#include <v2/post/PostRepository.h>
#include <v2/profile/ProfileAction.h>
#include <v2/project/ProjectAction.h>
#include <v2/remote_file/IndexRepository.h>

#include <Platform/Core/CoroutineScope.h>

#include <algorithm>
#include <type_traits>

namespace murra::v2::profile {

namespace {

using Collection = models::MurraEntityCollection::Profile;
using PA = action::ProfileAction;

// Gives null when the action is of another type, so callers can test and use the result in one
// `if`. The pointer is borrowed and must not outlive the pending list that holds the action.
template <class A>
const A* as(const action::ActionPtr& action) {
  return dynamic_cast<const A*>(action.get());
}

/// SYNCING while a fetch of `collection` is pending.
models::StateStatus listStatus(const Collection& collection, const PendingActions& pending) {
  // The first match settles the answer, so the order of pending actions is irrelevant here. With
  // one fetch pending for the followers of A, that list is SYNCING while the followers of B stay
  // SYNCED.
  for (const auto& action : pending) {
    const auto* fetch = as<PA::GetCollection>(action);
    if (!fetch) continue;
    const auto& fetched = fetch->profileCollection();
    // Any pending top-profiles fetch counts; the other kinds by their parameter.
    if (fetched == collection || (fetched.as<Collection::Top>() && collection.as<Collection::Top>()))
      return models::StateStatus::SYNCING;
  }
  return models::StateStatus::SYNCED;
}

// Takes the ids by value so that the likers fold can move its edited copy in; the other folds pass
// the stored ids and get a copy.
ProfileIdsState idsState(const Collection& collection, std::vector<models::LocalId> ids,
                         const PendingActions& pending) {
  return ProfileIdsState{std::move(ids), listStatus(collection, pending)};
}

}  // namespace

ProfileIdsState ProfileIdsStateFactoryImpl::createStateForFollowers(const models::LocalId& profileId,
                                                                    const std::vector<models::LocalId>& ids,
                                                                    const PendingActions& pending) {
  // The ids pass through unchanged: a pending follow shows in the profile's own counter and flag
  // through createProfileState, not in this list.
  return idsState(Collection::Followers{profileId}, ids, pending);
}

ProfileIdsState ProfileIdsStateFactoryImpl::createStateForFollowings(const models::LocalId& profileId,
                                                                     const std::vector<models::LocalId>& ids,
                                                                     const PendingActions& pending) {
  return idsState(Collection::Followings{profileId}, ids, pending);
}

ProfileIdsState ProfileIdsStateFactoryImpl::createStateForSearchProfiles(const std::string& query,
                                                                         const std::vector<models::LocalId>& ids,
                                                                         const PendingActions& pending) {
  return idsState(Collection::Query{query}, ids, pending);
}

ProfileIdsState ProfileIdsStateFactoryImpl::createStateForTopProfiles(const std::vector<models::LocalId>& ids,
                                                                      const PendingActions& pending) {
  return idsState(Collection::Top{}, ids, pending);
}

// Edits a copy of the stored likers according to the user's last pending like or unlike of this
// post. For stored [a, me, b] with Like then Unlike pending, the last one wins and the result is
// [a, b].
ProfileIdsState ProfileIdsStateFactoryImpl::createStateForPostLikers(const models::LocalId& postId,
                                                                     const std::vector<models::LocalId>& ids,
                                                                     const PendingActions& pending) {
  std::vector<models::LocalId> list = ids;
  // Three cases: true for a like, false for an unlike, and empty when no pending action concerns
  // this post, which leaves the list as stored.
  std::optional<bool> lastLike;
  for (const auto& action : pending) {
    if (const auto* like = as<action::PostAction::Like>(action)) {
      if (like->postId() == postId) lastLike = true;
    } else if (const auto* unlike = as<action::PostAction::Unlike>(action)) {
      if (unlike->postId() == postId) lastLike = false;
    }
  }
  const auto& me = models::MurraProfile::MY_PROFILE_LOCAL_ID();
  const auto mine = std::find(list.begin(), list.end(), me);
  // The user goes to the front, and only if not already listed, so a like that is both stored and
  // still pending gives no duplicate.
  if (lastLike == true && mine == list.end()) list.insert(list.begin(), me);
  // The insert above would invalidate `mine`, but the two lines need opposite values of lastLike,
  // so the iterator is still good whenever this erase runs.
  if (lastLike == false && mine != list.end()) list.erase(mine);
  // The status depends on fetches alone: a pending like changes the ids but does not by itself
  // make the list SYNCING.
  return idsState(Collection::PostLikers{postId}, std::move(list), pending);
}

ProfileState ProfileStateFactoryImpl::createProfileState(const models::LocalId& localId,
                                                         const std::optional<ProfileRepository::RawProfile>& stored,
                                                         const PendingActions& pending) {
  // Starting from the default profile gives a complete result even with no stored row; pending
  // actions are then folded onto the defaults in the same way.
  auto profile = models::MurraProfile::defaultProfile(localId);
  if (stored) {
    profile.profileId = stored->profileId;
    profile.remoteId = stored->remoteProfileId;
    profile.username = stored->username;
    profile.displayName = stored->displayName;
    profile.biography = stored->biography;
    profile.nbFollowers = stored->nbFollowers;
    profile.nbFollows = stored->nbFollows;
    profile.nbLikes = stored->nbLikes;
    profile.nbPosts = stored->nbPosts;
    profile.isFollowed = stored->isFollowed;
    profile.isReported = stored->isReported;
    // The row holds the picture's remote id while the state needs a local file entry. If the index
    // has no entry for it, the default picture value stays.
    if (auto index = index_->readIndexFromRemoteId(stored->pictureFileId))
      profile.jpgPictureRemoteFileEntryId = index->localFileEntryId;
  }
  const bool mine = localId == models::MurraProfile::MY_PROFILE_LOCAL_ID();
  // Likes name a post, not its author, so the author is looked up in the post store. A post that
  // is not found there counts as not authored by this profile, and its likes leave nbLikes alone.
  const auto authoredHere = [&](const models::LocalId& postId) {
    const auto post = posts_->readPost(postId);
    return post && post->authorProfileId == localId;
  };
  // Set when some pending action concerns this profile, and it alone decides SYNCING at the end.
  bool counted = false;
  // Runs oldest to newest, so a later profile edit overwrites an earlier one. Every branch that
  // does not apply must `continue`, because falling out of the chain marks the profile as SYNCING.
  for (const auto& action : pending) {
    if (const auto* update = as<PA::UpdateMyProfile>(action)) {
      if (!mine) continue;
      profile.username = update->username();
      profile.displayName = update->displayName();
      profile.jpgPictureRemoteFileEntryId = update->jpgPictureRemoteFileEntryId();
      profile.biography = update->bio();
    } else if (const auto* fetch = as<PA::GetProfileForLocalId>(action)) {
      // A matching fetch changes no field; it falls through only to mark the profile as SYNCING.
      if (fetch->localProfileId() != localId) continue;
    } else if (as<action::PostAction::Archive>(action)) {
      if (!mine) continue;
      // Uses `lowered`, not a plain subtraction, to keep the counter from showing below 0. The
      // same holds for likes and followers.
      profile.nbPosts = lowered(profile.nbPosts);
    } else if (as<action::ProjectAction::Publish>(action)) {
      if (!mine) continue;
      // Each pending publication counts: 4 stored posts with two Publish and one Archive pending
      // show as 5.
      profile.nbPosts += 1;
    } else if (const auto* like = as<action::PostAction::Like>(action)) {
      if (!authoredHere(like->postId())) continue;
      profile.nbLikes += 1;
    } else if (const auto* unlike = as<action::PostAction::Unlike>(action)) {
      if (!authoredHere(unlike->postId())) continue;
      profile.nbLikes = lowered(profile.nbLikes);
    } else {
      continue;
    }
    counted = true;
  }
  // Only the newest follow or unfollow of this profile decides; older ones are superseded.
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    // Stays empty for unrelated actions and for follows of other profiles, so the search moves on
    // to the next older action.
    std::optional<bool> follow;
    if (const auto* f = as<PA::Follow>(*it)) {
      if (f->profileId() == localId) follow = true;
    } else if (const auto* u = as<PA::Unfollow>(*it)) {
      if (u->profileId() == localId) follow = false;
    }
    if (!follow) continue;
    // Compared with the stored flag so the counter moves only on a real change. A row already
    // followed with 10 followers stays at 10 under a pending Follow; one not yet followed goes to
    // 11.
    if (*follow && !profile.isFollowed) {
      profile.nbFollowers += 1;
      profile.isFollowed = true;
      counted = true;
    } else if (!*follow && profile.isFollowed) {
      profile.nbFollowers = lowered(profile.nbFollowers);
      profile.isFollowed = false;
      counted = true;
    }
    // Stops at the newest match even when it changed nothing. For a row not followed, Follow then
    // Unfollow pending leaves the counter as it was, because the older Follow is never reached.
    break;
  }
  return ProfileState{std::move(profile), counted ? models::StateStatus::SYNCING : models::StateStatus::SYNCED};
}

ProfileRepository::ListIdentifier listIdentifierFor(const Collection& collection) {
  using L = ProfileRepository::ListIdentifier;
  // A kind added to the collection needs its own branch here, or control would reach the end of
  // the lambda without a value.
  return std::visit(
      [](const auto& k) -> L {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, Collection::Followers>) return L{L::Followers{k.profileId}};
        if constexpr (std::is_same_v<K, Collection::Followings>) return L{L::Followings{k.profileId}};
        if constexpr (std::is_same_v<K, Collection::PostLikers>) return L{L::PostLikers{k.postId}};
        if constexpr (std::is_same_v<K, Collection::Top>) return L{L::TopProfiles{}};
        if constexpr (std::is_same_v<K, Collection::Query>) return L{L::QueryProfiles{k.query}};
      },
      collection.kind());
}

namespace {

// Top is the fallback after the four tested kinds, so a new kind without its own test would be
// folded as top profiles.
ProfileIdsState foldFor(ProfileIdsStateFactory& factory, const Collection& collection,
                        const std::vector<models::LocalId>& ids, const PendingActions& pending) {
  if (const auto* c = collection.as<Collection::Followers>())
    return factory.createStateForFollowers(c->profileId, ids, pending);
  if (const auto* c = collection.as<Collection::Followings>())
    return factory.createStateForFollowings(c->profileId, ids, pending);
  if (const auto* c = collection.as<Collection::PostLikers>())
    return factory.createStateForPostLikers(c->postId, ids, pending);
  if (const auto* c = collection.as<Collection::Query>())
    return factory.createStateForSearchProfiles(c->query, ids, pending);
  return factory.createStateForTopProfiles(ids, pending);
}

}  // namespace

// Reads the stored ids and the current pending actions once, with no subscription; call again to
// see later changes.
ProfileIdsState ProfileIdsStateReader::read(const Collection& collection) {
  const auto ids = profiles_->readProfileIds(listIdentifierFor(collection));
  return foldFor(*factory_, collection, ids, pendingActions_.value());
}

// The initialiser of state_ uses factory_, so factory_ must stay declared before it in the class.
// The lambda holds its own copies of the factory pointer and the collection, so it does not depend
// on this object's address. Observers see an empty SYNCED list until the first fold arrives.
ProfileIdsObservableState::ProfileIdsObservableState(Collection collection, std::shared_ptr<ProfileRepository> profiles,
                                                     std::shared_ptr<action::ActionExecutor> executor,
                                                     platform::CoroutineScope& scope)
    : factory_(std::make_shared<ProfileIdsStateFactoryImpl>()),
      state_(action::stateWithPendingActions(*executor, profiles->profileIds(listIdentifierFor(collection)),
                                             [factory = factory_, collection](const std::vector<models::LocalId>& ids,
                                                                              const PendingActions& pending) {
                                               return foldFor(*factory, collection, ids, pending);
                                             })
                 .stateIn(scope, action::ObservableStateWhileSubscribedKeepingLastValue(),
                          ProfileIdsState{{}, models::StateStatus::SYNCED})) {}

// The id is fixed from the start, so pending actions on this profile are folded in even while no
// row is stored.
ProfileObservableStateForLocalId::ProfileObservableStateForLocalId(models::LocalId profileId,
                                                                   std::shared_ptr<ProfileRepository> profiles,
                                                                   std::shared_ptr<ProfileStateFactory> factory,
                                                                   std::shared_ptr<action::ActionExecutor> executor,
                                                                   platform::CoroutineScope& scope)
    : ProfileObservableState(
          action::stateWithPendingActions(
              *executor, profiles->profileFlow(profileId),
              [factory, profileId](const std::optional<ProfileRepository::RawProfile>& stored,
                                   const PendingActions& pending) {
                return factory->createProfileState(profileId, stored, pending);
              })
              .stateIn(scope, action::ObservableStateWhileSubscribed(),
                       ProfileState{models::MurraProfile::defaultProfile(profileId), models::StateStatus::SYNCED})) {}

// The local id is unknown until a row arrives, yet the fold needs it to match actions. It is kept
// in a shared cell, which the non-mutable lambda can still write through and which copies of the
// lambda have in common.
ProfileObservableStateForRemoteId::ProfileObservableStateForRemoteId(models::RemoteId remoteId,
                                                                     std::shared_ptr<ProfileRepository> profiles,
                                                                     std::shared_ptr<ProfileStateFactory> factory,
                                                                     std::shared_ptr<action::ActionExecutor> executor,
                                                                     platform::CoroutineScope& scope)
    : ProfileObservableState(
          action::stateWithPendingActions(
              *executor, profiles->profileFlow(remoteId),
              [factory, current = std::make_shared<models::LocalId>(models::LocalId::INVALID())](
                  const std::optional<ProfileRepository::RawProfile>& stored, const PendingActions& pending) {
                // The last seen id is kept when a later emission has no row, so the default
                // profile then carries that id, not the invalid one, and pending actions on it
                // still match.
                if (stored) *current = stored->profileId;
                return factory->createProfileState(*current, stored, pending);
              })
              .stateIn(scope, action::ObservableStateWhileSubscribed(),
                       ProfileState{models::MurraProfile::defaultProfile(models::LocalId::INVALID()),
                                    models::StateStatus::SYNCED})) {}

}  // namespace murra::v2::profile
