/*
 * Computes what the user should see by replaying the pending actions, in queue order, over a copy
 * of the stored ids or the stored post. A later action therefore overrides an earlier one; likes
 * are the exception and are read from the newest action back. A list's status depends only on a
 * pending fetch of that list, while a post's status follows the `counted` flag set as actions are
 * folded in. The repositories are only read, to find a post's type or a project's content.
 */
#include <v2/post/PostStateFactories.h>

#include <v2/comment/CommentAction.h>
#include <v2/models/MurraProfile.h>
#include <v2/post/PostAction.h>
#include <v2/post/PostRepository.h>
#include <v2/project/ProjectAction.h>
#include <v2/project/ProjectRepository.h>
#include <v2/remote_file/RemoteFileMapper.h>

#include <algorithm>
#include <unordered_set>

namespace murra::v2::post {

namespace {

using C = models::MurraEntityCollection::Post;
namespace PA = action::PostAction;
namespace PJ = action::ProjectAction;
namespace CA = action::CommentAction;

// Gives null when the action is of another type, so callers can test and use it in one `if`. The
// pointer is borrowed from the action and must not outlive it.
template <class A>
const A* as(const action::ActionPtr& action) {
  return dynamic_cast<const A*>(action.get());
}

/// Whether a pending fetch of `pending` fills the list of `collection`.
bool fetches(const C& collection, const C& pending) {
  // Once the kinds are known to be equal, the `pending.as<>()` results below can be dereferenced
  // without a null check.
  if (collection.kind().index() != pending.kind().index()) return false;
  if (const auto* b = collection.as<C::Bookmarked>())
    return b->dataTypeFilter == pending.as<C::Bookmarked>()->dataTypeFilter;
  // Custom lists match on the id alone; any other difference between the two values does not
  // matter here.
  if (const auto* c = collection.as<C::CustomList>()) return c->id == pending.as<C::CustomList>()->id;
  return collection == pending;  // every other kind: equal parameters (none for the plain feeds)
}

void putFirst(std::vector<models::LocalId>& ids, const models::LocalId& id) { ids.insert(ids.begin(), id); }

}  // namespace

PostIdsState PostIdsStateFactoryImpl::createPostsState(const C& collection,
                                                       const std::vector<models::LocalId>& storedIds,
                                                       const std::vector<action::ActionPtr>& pendingActions) {
  bool syncing = false;
  for (const auto& action : pendingActions) {
    if (const auto* fetch = as<PA::GetCollection>(action); fetch && fetches(collection, fetch->postCollection())) {
      syncing = true;
      break;
    }
  }
  // Works on a copy, because the stored ids are the caller's and stay unchanged.
  auto ids = storedIds;
  if (const auto* bookmarked = collection.as<C::Bookmarked>()) {
    // Order matters: with stored [5], Bookmark 7 then UnBookmark 7 gives [5] again, while Bookmark
    // 7 then Bookmark 8 gives [8, 7, 5].
    for (const auto& action : pendingActions) {
      if (const auto* bookmark = as<PA::Bookmark>(action)) {
        const auto& id = bookmark->postId();
        // A post already in the list keeps its place and is not added twice.
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
        // The action carries only the id, so a filtered list has to read the post to learn its
        // type. A post that is not stored has no known type and is left out; without a filter it
        // is added unread.
        if (bookmarked->dataTypeFilter) {
          const auto post = posts_->readPost(id);
          if (!post || post->type != *bookmarked->dataTypeFilter) continue;
        }
        putFirst(ids, id);
      } else if (const auto* unbookmark = as<PA::UnBookmark>(action)) {
        const auto it = std::find(ids.begin(), ids.end(), unbookmark->postId());
        if (it != ids.end()) ids.erase(it);
      }
    }
  } else if (collection.as<C::MyPosts>() || collection.as<C::Recent>()) {
    for (const auto& action : pendingActions) {
      // The post has no server answer yet, so the list shows it under the local id generated with
      // the action. createPostState matches on that same id to fill in the content.
      if (const auto* publish = as<PJ::Publish>(action)) putFirst(ids, publish->generatedPostId());
    }
  }
  return PostIdsState{std::move(ids), syncing ? models::StateStatus::SYNCING : models::StateStatus::SYNCED};
}

// createPostsState does not look at Archive actions, so a caller that wants those posts hidden
// applies this to its result.
PostIdsState withoutArchivedPosts(PostIdsState state, const std::vector<action::ActionPtr>& pendingActions) {
  std::unordered_set<models::LocalId> archived;
  for (const auto& action : pendingActions) {
    if (const auto* archive = as<PA::Archive>(action)) archived.insert(archive->postId());
  }
  // With no archive pending the state goes back as it came, without a pass over the ids.
  if (archived.empty()) return state;
  std::erase_if(state.data, [&](const models::LocalId& id) { return archived.count(id) > 0; });
  return state;
}

PostState PostStateFactoryImpl::createPostState(const models::LocalId& postId, const std::optional<RawPost>& stored,
                                                const std::vector<action::ActionPtr>& pendingActions) {
  // A post that is not stored still yields a full value: the defaults under the requested id, with
  // an invalid author until a record or a pending publish supplies one.
  models::MurraPost post = models::MurraPost::defaultPost(postId, models::LocalId::INVALID());
  if (stored) {
    post.postId = stored->postId;
    post.remoteId = stored->remotePostId;
    // The difference between an absent and an empty list, which the record keeps, ends here: both
    // become empty.
    post.relatedRemoteProjectIds = stored->relatedRemoteProjectIds.value_or(std::vector<models::RemoteId>{});
    post.type = stored->type;
    post.data = stored->data;
    post.status = stored->status;
    post.createdAt = stored->createdAt;
    post.updatedAt = stored->updatedAt;
    post.isLiked = stored->isLiked;
    post.isBookmarked = stored->isBookmarked;
    post.isReported = stored->isReported;
    post.nbLikes = stored->nbLikes;
    post.nbComments = stored->nbComments;
    post.nbForks = stored->nbForks;
    post.authorProfileId = stored->authorProfileId;
    post.remoteFileEntryIds = mapper_->mapPostRemoteFiles(stored->type, stored->data);
  }
  const auto& me = models::MurraProfile::MY_PROFILE_LOCAL_ID();
  bool counted = false;
  // Runs by index because the publish case has to look back at the actions queued before it.
  for (std::size_t i = 0; i < pendingActions.size(); ++i) {
    const auto& action = pendingActions[i];
    // Last one wins, but each one counts: Bookmark then UnBookmark on a post that was not
    // bookmarked ends at false, and the state is still SYNCING.
    if (const auto* bookmark = as<PA::Bookmark>(action); bookmark && bookmark->postId() == postId) {
      post.isBookmarked = true;
      counted = true;
    } else if (const auto* unbookmark = as<PA::UnBookmark>(action); unbookmark && unbookmark->postId() == postId) {
      post.isBookmarked = false;
      counted = true;
    } else if (const auto* update = as<PA::UpdateStatus>(action); update && update->postId() == postId) {
      post.status = update->status();
      counted = true;
    } else if (const auto* report = as<PA::ReportPost>(action); report && report->postId() == postId) {
      post.isReported = true;
    } else if (const auto* comment = as<CA::Create>(action); comment && comment->postId() == postId) {
      post.nbComments += 1;
      counted = true;
    } else if (const auto* deletion = as<CA::Delete>(action); deletion && deletion->postId() == postId) {
      // Never goes below zero, and the clamp applies at each step: from 0, Create then Delete
      // gives 0, but Delete then Create gives 1.
      post.nbComments = std::max(0, post.nbComments - 1);
      counted = true;
    } else if (const auto* publish = as<PJ::Publish>(action); publish && publish->generatedPostId() == postId) {
      // A stored project takes precedence; the queued project actions are then not consulted.
      if (const auto project = projects_->readProject(publish->projectId())) {
        post.type = project->type;
        post.data = project->data;
        post.authorProfileId = me;
        post.remoteFileEntryIds = mapper_->mapProjectRemoteFiles(project->type, project->data);
        counted = true;
      } else {
        // Not stored yet: its content comes from the project actions queued before this one.
        for (std::size_t j = 0; j < i; ++j) {
          // Replays the project's own actions in order. With Create (data A), Update (data B),
          // Publish, the post takes its type from Create and its data from B; an Update queued
          // after the Publish is not seen.
          const auto& earlier = pendingActions[j];
          if (const auto* c = as<PJ::Create>(earlier); c && c->generatedProjectId() == publish->projectId()) {
            post.type = c->type();
            post.data = c->data();
            post.remoteFileEntryIds = c->remoteFileEntryIds();
            post.authorProfileId = me;
          } else if (const auto* m = as<PJ::CreateFromMlResult>(earlier);
                     m && m->generatedProjectId() == publish->projectId()) {
            post.type = m->type();
            post.data = m->data();
            post.authorProfileId = me;
          } else if (const auto* u = as<PJ::Update>(earlier); u && u->projectId() == publish->projectId()) {
            post.data = u->data();
            post.remoteFileEntryIds = u->remoteFileEntryIds();
            post.authorProfileId = me;
          }
        }
      }
    }
  }
  // Only the last like or unlike counts, and only when it changes the post.
  for (auto it = pendingActions.rbegin(); it != pendingActions.rend(); ++it) {
    // With 4 likes and not liked, Like, Unlike, Like gives 5. Like, Unlike gives 4 and counts
    // nothing, because the last action already agrees with the stored post.
    if (const auto* like = as<PA::Like>(*it); like && like->postId() == postId) {
      if (!post.isLiked) {
        post.isLiked = true;
        post.nbLikes += 1;
        counted = true;
      }
      // Stops even when nothing changed; going on would let an older, overridden unlike take
      // effect.
      break;
    }
    if (const auto* unlike = as<PA::Unlike>(*it); unlike && unlike->postId() == postId) {
      if (post.isLiked) {
        post.isLiked = false;
        post.nbLikes = std::max(0, post.nbLikes - 1);
        counted = true;
      }
      break;
    }
  }
  return PostState{std::move(post), counted ? models::StateStatus::SYNCING : models::StateStatus::SYNCED};
}

}  // namespace murra::v2::post
