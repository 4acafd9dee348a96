/*
 * Turns an action into the job that carries it out, by testing the action's dynamic type and
 * handing it to the job factory kept for that type. The factories are built once, in the
 * constructor, from the dependencies struct: those for posts and remote-file garbage collection
 * unconditionally, those of the other domains only when their API is supplied. createActionJob
 * tries the unconditional ones first, then the social, project and profile helpers, which give
 * nullopt when they have no job. A library action left over gets a job that fails; an action of a
 * foreign type is refused with an exception.
 */
#include <v2/action/ActionJobFactoryImpl.h>

#include <core/DevTool.h>
#include <database/MurraDatabase.h>
#include <v2/action/ActionTest.h>
#include <v2/action/JobEnd.h>
#include <v2/action/MaintenanceActions.h>
#include <v2/action/PersistableAction.h>
#include <v2/action/PropertyMutatingAction.h>
#include <v2/activity/ActivitiesAction.h>
#include <v2/activity/ActivitiesJobFactories.h>
#include <v2/activity/Feedback.h>
#include <v2/comment/CommentMutationJobFactories.h>
#include <v2/comment/GetCommentsJobFactories.h>
#include <v2/feedback/FeedbackActionJobFactory.h>
#include <v2/performance_tracking/SendDiskUsageReportActionJobFactory.h>
#include <v2/report/ReportActionJobFactory.h>
#include <core/DiskUsage.h>
#include <v2/comment/CommentAction.h>
#include <v2/post/PostAction.h>
#include <v2/post/PostFetchJobFactories.h>
#include <v2/post/PostMutationJobFactories.h>
#include <v2/action/ActionRepositoryImplDatabase.h>
#include <v2/profile/ProfileAction.h>
#include <v2/profile/ProfileJobFactories.h>
#include <v2/project/PatchGenerators.h>
#include <v2/project/ProjectAction.h>
#include <v2/project/ProjectJobFactories.h>
#include <v2/remote_file/CollectGarbageRemoteFileActionJobFactory.h>
#include <v2/remote_file/IndexRepositoryImplDatabase.h>

#include <Platform/Core/Task.h>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace murra::v2::action {

namespace {

using C = models::MurraEntityCollection::Post;

// Gives null when the action is of another type, so each dispatch line both tests and binds. The
// pointer is borrowed from `action` and must not outlive it; a job that needs the action later has
// to keep its own data or its own ActionPtr.
template <class A>
const A* as(const ActionPtr& action) {
  return dynamic_cast<const A*>(action.get());
}

/// A job for an action whose domain cannot run it yet: it fails, so nothing passes for done.
platform::Task<ActionStatus> finished(ActionStatus status) { co_return status; }

// The message is built now, while the action is at hand, and the lambda captures only the finished
// status, so the job does not keep the action alive. Running the job twice gives the same Failed
// status twice. By the executor's rule a failed persistable action stays stored, so it can still
// run in a later process where its domain is wired.
ActionJob noJobFor(const ActionPtr& action) {
  auto status = failedWithMessage("no job for " + action->getSerializedType());
  return [status]() { return finished(status); };
}

// Takes its parameters by value so that they live in the coroutine frame across the suspension.
// With delayMillis 250 and success false it suspends for 250 ms and then yields Failed with the
// error from ActionTest::Wait::sharedError().
platform::Task<ActionStatus> waitThen(std::int64_t delayMillis, bool success) {
  co_await platform::sleep(std::chrono::milliseconds(delayMillis));
  if (success) co_return ActionStatusSucceeded{};
  co_return ActionStatusFailed{ActionTest::Wait::sharedError()};
}

}  // namespace

// The lambda is not itself a coroutine; it calls one and passes the captured values as arguments.
// Were the co_await written inside the lambda, the captures would stay in the closure object, and
// destroying the ActionJob before its task ended would leave the coroutine reading freed memory.
ActionJob handleWaitAction(std::int64_t delayMillis, bool success) {
  return [delayMillis, success]() { return waitThen(delayMillis, success); };
}

// An empty optional means that the domain's API was not supplied. Optionals of one domain are
// filled together, so the dispatch helpers test a single member for the whole group:
// createComment_ for comments, getActivities_ for activities, getProject_ for projects,
// getProfile_ for profiles. A factory added to a group must be emplaced beside the others, or the
// helper would dereference an empty optional. Nothing here changes the optionals after
// construction.
class ActionJobFactoryImpl final : public ActionJobFactory {
 public:
  // `d` is only borrowed for the duration of the constructor, so whatever a job needs later must
  // be handed to a factory or captured by value here. The post factories get postApi without a
  // null test: unlike the APIs tested below, it does not switch its domain off.
  explicit ActionJobFactoryImpl(const ActionJobFactoryDependencies& d)
      : archivePost_(d.postApi, d.postRepository, d.profileRepository),
        likePost_(d.postApi, d.postRepository, d.profileRepository),
        unlikePost_(d.postApi, d.postRepository, d.profileRepository),
        bookmarkPost_(d.postApi, d.postRepository),
        unBookmarkPost_(d.postApi, d.postRepository),
        updateStatusPost_(d.postApi, d.postRepository),
        getPost_(d.postApi, d.postRepository, d.remotePostWriter),
        getMyPosts_(d.postApi, d.remotePostWriter),
        getForYouPosts_(d.postApi, d.remotePostWriter),
        getDailyPosts_(d.postApi, d.remotePostWriter),
        getRecentPosts_(d.postApi, d.remotePostWriter),
        getUserMightLikePosts_(d.postApi, d.remotePostWriter),
        getPostsFromMyFollows_(d.postApi, d.remotePostWriter),
        getMostLikedPosts_(d.postApi, d.remotePostWriter),
        getPostsForProfile_(d.postApi, d.profileRepository, d.remotePostWriter),
        getBookmarkedPosts_(d.postApi, d.profileRepository, d.remotePostWriter),
        getPostsForCategory_(d.postApi, d.remotePostWriter),
        getPostsForQuery_(d.postApi, d.remotePostWriter),
        getSimilarPosts_(d.postApi, d.postRepository, d.remotePostWriter),
        getPostsForCustomList_(d.postApi, d.remotePostWriter),
        getMightLikePosts_(d.postApi, d.postRepository, d.remotePostWriter),
        getPostPlayPosts_(d.postApi, d.postRepository, d.remotePostWriter),
        collectGarbage_(d.indexRepository,
                        [database = d.database]() { return remote_file::storedActionBodies(*database); }) {
    // All six comment factories hang on this one test, which is what lets socialJob check
    // createComment_ alone before it uses the other five.
    if (d.commentApi) {
      createComment_.emplace(d.commentApi, d.commentRepository, d.postRepository, d.profileRepository);
      deleteComment_.emplace(d.commentApi, d.commentRepository, d.postRepository);
      updateComment_.emplace(d.commentApi, d.commentRepository, d.postRepository, d.profileRepository);
      likeUnlikeComment_.emplace(d.commentApi, d.commentRepository);
      getCommentsForPost_.emplace(d.commentApi, d.commentRepository, d.postRepository, d.remoteCommentWriter);
      getCommentsForParentId_.emplace(d.commentApi, d.commentRepository, d.postRepository, d.remoteCommentWriter);
    }
    // Fetching activities also takes the comment, post and profile repositories and writers. These
    // come straight from the dependencies, so this group does not need commentApi or profileApi to
    // be set.
    if (d.activitiesApi) {
      getActivities_.emplace(d.activitiesApi, d.activitiesRepository, d.commentRepository, d.remoteCommentWriter,
                             d.remotePostWriter, d.postRepository, d.remoteProfileWriter, d.uuidManager);
      markAsReadActivities_.emplace(d.activitiesApi, d.activitiesRepository);
    }
    if (d.feedbackApi) feedback_.emplace(d.feedbackApi);
    if (d.reportApi) report_.emplace(d.reportApi, d.postRepository, d.commentRepository, d.profileRepository);
    if (d.projectApi) wireProjects(d);
    if (d.profileApi) wireProfiles(d);
    // The database path and the disk-usage measurement are passed as callables, so this
    // constructor itself neither resolves the path nor measures anything.
    if (d.performanceTrackingApi) {
      sendDiskUsageReport_.emplace(ActionJobFactoryModule::databasePathProvider(), core::computeDiskUsageInKo,
                                   d.storageRootPath, d.performanceTrackingApi, d.uuidManager);
    }
  }

  // The order of the tests matters. The helpers must run before the long list of known types,
  // because that list matches an action whether or not its domain is wired. Example: a Feedback
  // action with feedbackApi set gets its job from socialJob; without it socialJob gives nullopt,
  // the list matches, and the job fails with "no job for " and the serialized type. `action` must
  // not be null, since the last steps call it.
  ActionJob createActionJob(const ActionPtr& action) override {
    namespace PA = PostAction;
    if (const auto* a = as<PA::Archive>(action)) return archivePost_.invoke(*a);
    if (const auto* a = as<PA::Like>(action)) return likePost_.invoke(*a);
    if (const auto* a = as<PA::Unlike>(action)) return unlikePost_.invoke(*a);
    if (const auto* a = as<PA::Bookmark>(action)) return bookmarkPost_.invoke(*a);
    if (const auto* a = as<PA::UnBookmark>(action)) return unBookmarkPost_.invoke(*a);
    if (const auto* a = as<PA::UpdateStatus>(action)) return updateStatusPost_.invoke(*a);
    if (const auto* a = as<PA::GetPostForRemoteId>(action)) return getPost_.invoke(a->remotePostId(), a->nbComments());
    if (const auto* a = as<PA::GetPostForLocalId>(action))
      return getPost_.invokeForLocalId(a->localPostId(), a->nbComments());
    // Every post collection fetch is settled here: postCollectionJob returns a job or throws, so
    // such an action never reaches the failing-job list below.
    if (const auto* a = as<PA::GetCollection>(action)) return postCollectionJob(*a);
    if (const auto* a = as<ActionTest::Wait>(action)) return handleWaitAction(a->delayMillis(), a->success());
    if (as<CollectGarbageRemoteFiles>(action)) return collectGarbage_.invoke();
    // The condition tests whether the optional holds a value, not whether the std::function inside
    // is callable. A helper must therefore return nullopt, not an empty ActionJob, to let the
    // dispatch go on.
    if (auto job = socialJob(action)) return *job;
    if (auto job = projectJob(action)) return *job;
    if (auto job = profileJob(action)) return *job;
    // Reached by known actions whose domain is not wired, and by comment, project or profile
    // collection fetches of a kind the helpers have no case for. A new action type handled behind
    // an optional must be listed here as well, or it would throw instead of failing while its API
    // is absent.
    if (as<PA::ReportPost>(action) || as<CommentAction::Create>(action) || as<CommentAction::Update>(action) ||
        as<CommentAction::Delete>(action) || as<CommentAction::Like>(action) || as<CommentAction::Unlike>(action) ||
        as<CommentAction::Report>(action) || as<CommentAction::GetCollection>(action) || as<ProfileAction>(action) ||
        as<ProfileAction::GetCollection>(action) || as<ProjectAction::Archive>(action) ||
        as<ProjectAction::Create>(action) || as<ProjectAction::CreateFromPost>(action) ||
        as<ProjectAction::CreateFromMlResult>(action) || as<ProjectAction::Update>(action) ||
        as<ProjectAction::Publish>(action) || as<ProjectAction::GetCollection>(action) ||
        as<ProjectAction::GetProject>(action) || as<ActivitiesAction::GetCollection>(action) ||
        as<ActivitiesAction::MarkAsRead>(action) || as<Feedback>(action) || as<SendDiskUsageReport>(action)) {
      return noJobFor(action);
    }
    // Outside the library's family: refused before any job exists.
    if (dynamic_cast<const PersistableAction*>(action.get()) ||
        dynamic_cast<const PropertyMutatingAction*>(action.get()))
      throw std::logic_error("");
    // The serialized type in the message tells which action had no case. invalid_argument derives
    // from logic_error, so a handler for logic_error catches both refusals, and one that must tell
    // them apart has to catch invalid_argument first.
    throw std::invalid_argument("no matching case for " + action->getSerializedType());
  }

 private:
  // Runs from the constructor, and only when projectApi is set. It fills every project optional,
  // which projectJob relies on when it tests getProject_ alone.
  void wireProjects(const ActionJobFactoryDependencies& d) {
    // A generator supplied by the caller wins; the default one, built on the remote-file
    // configurator and uploader, is made only when none was given. The update generator further
    // down has no such default and is passed on as supplied.
    std::shared_ptr<project::CreatePatchGenerator> creation = d.createPatchGenerator;
    if (!creation)
      creation = std::make_shared<project::DefaultCreatePatchGenerator>(d.remoteFileConfigurator, d.remoteFileUploader);
    // Archiving a project the service never created forgets its stored creation.
    auto stored = std::make_shared<ActionRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                                 d.database);
    // Keeps a later replay of stored actions from creating a project that was archived before the
    // service knew it. Only Create actions with the same generated project id go: with Create(P1),
    // Update(P1) and Create(P2) stored, dropping P1 deletes just Create(P1). The loop does not
    // stop at the first match, so duplicates go too. The captured shared_ptr keeps the repository
    // alive as long as the callback.
    auto dropStoredCreate = [stored](const models::LocalId& projectId) {
      for (const auto& action : stored->readDecodableActions()) {
        const auto* create = dynamic_cast<const ProjectAction::Create*>(action.get());
        if (create && create->generatedProjectId() == projectId) stored->deleteAction(*action);
      }
    };
    getProject_.emplace(d.projectRepository, d.projectApi);
    getMyProjects_.emplace(d.indexRepository, d.remoteFileConfigurator, d.projectApi, d.projectRepository,
                           d.uuidManager);
    createProject_.emplace(creation, d.projectApi, d.projectRepository);
    createProjectFromMlResult_.emplace(d.projectApi, d.projectRepository);
    createProjectFromPost_.emplace(d.projectApi, d.projectRepository, d.postRepository);
    updateProject_.emplace(d.updatePatchGenerator, d.remoteFileConfigurator, d.projectApi, d.projectRepository,
                           d.remoteFileUploader);
    // Gets the callback by which an archive job can remove the project's stored creation; the
    // other project factories have no access to stored actions.
    archiveProject_.emplace(d.projectApi, d.projectRepository, dropStoredCreate);
    publishProject_.emplace(d.projectApi, d.projectRepository, d.profileRepository, d.remotePostWriter);
  }

  // Runs from the constructor, and only when profileApi is set. It must fill every profile
  // optional, because profileJob tests getProfile_ and then dereferences the rest unchecked.
  void wireProfiles(const ActionJobFactoryDependencies& d) {
    getProfile_.emplace(d.profileRepository, d.profileApi, d.remoteProfileWriter);
    followUnfollow_.emplace(d.profileApi, d.profileRepository);
    updateMyProfile_.emplace(d.profileRepository, d.profileApi, d.remoteFileUploader, d.remoteProfileWriter);
    deleteMyProfile_.emplace(d.profileApi, d.profileRepository);
    getFollowers_.emplace(d.profileApi, d.profileRepository, d.remoteProfileWriter);
    getFollowings_.emplace(d.profileApi, d.profileRepository, d.remoteProfileWriter);
    getPostLikers_.emplace(d.profileApi, d.postRepository, d.remoteProfileWriter);
    getProfilesForQuery_.emplace(d.profileApi, d.remoteProfileWriter);
    getTopProfiles_.emplace(d.profileApi, d.remoteProfileWriter);
  }

  // Gives nullopt both when the project domain is not wired and when the action is not a project
  // action, so the caller cannot tell the two apart and goes on with its own tests.
  std::optional<ActionJob> projectJob(const ActionPtr& action) {
    namespace PJ = ProjectAction;
    if (!getProject_) return std::nullopt;
    if (const auto* a = as<PJ::GetProject>(action)) return getProject_->invoke(*a);
    // Only the MyProjects collection has a factory. Another project collection matches none of the
    // tests that follow, ends as nullopt and so gets the failing job rather than an exception.
    if (const auto* a = as<PJ::GetCollection>(action)) {
      if (a->projectCollection().as<models::MurraEntityCollection::Project::MyProjects>())
        return getMyProjects_->invoke(a->size(), a->append());
    }
    if (const auto* a = as<PJ::Create>(action)) return createProject_->invoke(*a);
    if (const auto* a = as<PJ::CreateFromMlResult>(action)) return createProjectFromMlResult_->invoke(*a);
    if (const auto* a = as<PJ::CreateFromPost>(action)) return createProjectFromPost_->invoke(*a);
    if (const auto* a = as<PJ::Update>(action)) return updateProject_->invoke(*a);
    if (const auto* a = as<PJ::Archive>(action)) return archiveProject_->invoke(*a);
    if (const auto* a = as<PJ::Publish>(action)) return publishProject_->invoke(*a);
    return std::nullopt;
  }

  // Covers the profile actions that depend on profileApi. Reporting a profile is not among them:
  // it depends on reportApi and is dispatched in socialJob, so it works without the profile
  // domain.
  std::optional<ActionJob> profileJob(const ActionPtr& action) {
    using PF = ProfileAction;
    using Collection = models::MurraEntityCollection::Profile;
    if (!getProfile_) return std::nullopt;
    if (const auto* a = as<PF::GetProfileForLocalId>(action)) return getProfile_->invoke(*a);
    if (const auto* a = as<PF::GetProfileForRemoteId>(action)) return getProfile_->invoke(*a);
    // Follow and Unfollow share one factory. The static type of `*a` selects what invoke does,
    // which is why the two casts stay separate instead of going through a common base.
    if (const auto* a = as<PF::Follow>(action)) return followUnfollow_->invoke(*a);
    if (const auto* a = as<PF::Unfollow>(action)) return followUnfollow_->invoke(*a);
    if (const auto* a = as<PF::UpdateMyProfile>(action)) return updateMyProfile_->invoke(*a);
    if (const auto* a = as<PF::DeleteMyProfile>(action)) return deleteMyProfile_->invoke(*a);
    // The kind of collection picks the factory, and the data that kind carries (a profile id, a
    // post id or a query) becomes the first argument; Top carries none. An unlisted kind falls out
    // of the block to nullopt.
    if (const auto* a = as<PF::GetCollection>(action)) {
      const auto& c = a->profileCollection();
      if (const auto* k = c.as<Collection::Followers>())
        return getFollowers_->invoke(k->profileId, a->size(), a->append());
      if (const auto* k = c.as<Collection::Followings>())
        return getFollowings_->invoke(k->profileId, a->size(), a->append());
      if (const auto* k = c.as<Collection::PostLikers>())
        return getPostLikers_->invoke(k->postId, a->size(), a->append());
      if (const auto* k = c.as<Collection::Query>())
        return getProfilesForQuery_->invoke(k->query, a->size(), a->append());
      if (c.as<Collection::Top>()) return getTopProfiles_->invoke(a->size(), a->append());
    }
    return std::nullopt;
  }

  /// The job of a comment, activity, feedback, report or disk-usage action whose domain is wired.
  std::optional<ActionJob> socialJob(const ActionPtr& action) {
    namespace CA = CommentAction;
    // A comment collection that is neither ForPost nor Replies leaves this block without a job,
    // passes the tests below and ends as nullopt, so its action fails instead of throwing.
    if (createComment_) {
      if (const auto* a = as<CA::Create>(action)) return createComment_->invoke(*a);
      if (const auto* a = as<CA::Delete>(action)) return deleteComment_->invoke(*a);
      if (const auto* a = as<CA::Update>(action)) return updateComment_->invoke(*a);
      if (const auto* a = as<CA::Like>(action)) return likeUnlikeComment_->invoke(*a);
      if (const auto* a = as<CA::Unlike>(action)) return likeUnlikeComment_->invoke(*a);
      if (const auto* a = as<CA::GetCollection>(action)) {
        using Collection = models::MurraEntityCollection::Comment;
        if (const auto* c = a->commentCollection().as<Collection::ForPost>())
          return getCommentsForPost_->invoke(c->postId, a->size(), a->append());
        if (const auto* c = a->commentCollection().as<Collection::Replies>())
          return getCommentsForParentId_->invoke(c->commentId, a->size(), a->append());
      }
    }
    // One factory serves reports on posts, comments and profiles. The block stands outside the
    // comment group on purpose of wiring: a comment can be reported when reportApi is set even if
    // commentApi is not.
    if (report_) {
      if (const auto* a = as<PostAction::ReportPost>(action)) return report_->invoke(*a);
      if (const auto* a = as<CA::Report>(action)) return report_->invoke(*a);
      if (const auto* a = as<ProfileAction::Report>(action)) return report_->invoke(*a);
    }
    // Testing getActivities_ is enough for markAsReadActivities_ too, as the constructor fills
    // both under the same condition.
    if (getActivities_) {
      if (const auto* a = as<ActivitiesAction::GetCollection>(action))
        return getActivities_->getActivities(a->size(), a->append());
      if (const auto* a = as<ActivitiesAction::MarkAsRead>(action)) return markAsReadActivities_->invoke(*a);
    }
    if (feedback_) {
      if (const auto* a = as<Feedback>(action)) return feedback_->invoke(*a);
    }
    if (sendDiskUsageReport_) {
      if (const auto* a = as<SendDiskUsageReport>(action)) return sendDiskUsageReport_->invoke(*a);
    }
    return std::nullopt;
  }

  // Maps the kind of post collection to its factory. Unlike the helpers that return an optional,
  // it has no "not mine" answer: the caller already knows the action is a post fetch, so an
  // unknown kind is an error. A new kind of post collection needs a case here before it can be
  // fetched.
  ActionJob postCollectionJob(const PostAction::GetCollection& fetch) {
    const auto& collection = fetch.postCollection();
    const auto size = fetch.size();
    const bool append = fetch.append();
    const auto nbComments = fetch.nbComments();
    if (collection.as<C::MyPosts>()) return getMyPosts_.invoke(size, append, nbComments);
    if (collection.as<C::ForYou>()) return getForYouPosts_.invoke(size, append, nbComments);
    if (collection.as<C::DailyPosts>()) return getDailyPosts_.invoke(size, append, nbComments);
    if (collection.as<C::Recent>()) return getRecentPosts_.invoke(size, append, nbComments);
    if (collection.as<C::UserMightLike>()) return getUserMightLikePosts_.invoke(size, append, nbComments);
    if (collection.as<C::FromMyFollows>()) return getPostsFromMyFollows_.invoke(size, append, nbComments);
    // MostLiked is passed whole, as CustomList is below, while the other kinds that carry data
    // pass only the fields their factory needs.
    if (const auto* c = collection.as<C::MostLiked>()) return getMostLikedPosts_.invoke(*c, size, append, nbComments);
    if (const auto* c = collection.as<C::ForProfile>())
      return getPostsForProfile_.invoke(c->profileId, size, append, nbComments);
    if (const auto* c = collection.as<C::Bookmarked>())
      return getBookmarkedPosts_.invoke(c->dataTypeFilter, c->authorFilter, size, append, nbComments);
    if (const auto* c = collection.as<C::Category>())
      return getPostsForCategory_.invoke(c->categoryId, size, append, nbComments);
    if (const auto* c = collection.as<C::Query>()) return getPostsForQuery_.invoke(c->query, size, append, nbComments);
    if (const auto* c = collection.as<C::SimilarPosts>())
      return getSimilarPosts_.invoke(c->postId, size, append, nbComments);
    if (const auto* c = collection.as<C::CustomList>())
      return getPostsForCustomList_.invoke(*c, size, append, nbComments);
    // MightLike and PostPlay take no size or append, so the values set on the fetch have no effect
    // for these two kinds. A fetch with size 20 and one with size 50 for the same post and
    // nbComments lead to the same call.
    if (const auto* c = collection.as<C::MightLike>()) return getMightLikePosts_.invoke(c->postId, nbComments);
    if (const auto* c = collection.as<C::PostPlay>()) return getPostPlayPosts_.invoke(c->postId, nbComments);
    // Thrown while the job is being made, not while it runs, so the caller of createActionJob gets
    // the exception directly and no job exists.
    throw std::invalid_argument("no matching case for " + fetch.getSerializedType());
  }

  // The post factories are plain members, not optionals, so createActionJob and postCollectionJob
  // use them without a test.
  post::ArchivePostActionJobFactory archivePost_;
  post::LikePostActionJobFactory likePost_;
  post::UnLikePostActionJobFactory unlikePost_;
  post::BookmarkPostActionJobFactory bookmarkPost_;
  post::UnBookmarkPostActionJobFactory unBookmarkPost_;
  post::UpdateStatusPostActionJobFactory updateStatusPost_;
  post::GetPostActionJobFactory getPost_;
  post::GetMyPostActionJobFactory getMyPosts_;
  post::GetForYouPostsActionJobFactory getForYouPosts_;
  post::GetDailyPostsActionJobFactory getDailyPosts_;
  post::GetRecentPostsActionJobFactory getRecentPosts_;
  post::GetUserMightLikePostActionJobFactory getUserMightLikePosts_;
  post::GetPostsFromMyFollowsActionJobFactory getPostsFromMyFollows_;
  post::GetMostLikedPostsActionJobFactory getMostLikedPosts_;
  post::GetPostsForProfileActionJobFactory getPostsForProfile_;
  post::GetBookmarkedPostsActionJobFactory getBookmarkedPosts_;
  post::GetPostsForCategoryActionJobFactory getPostsForCategory_;
  post::GetPostsForQueryActionJobFactory getPostsForQuery_;
  post::GetSimilarPostsActionJobFactory getSimilarPosts_;
  post::GetPostsForCustomListActionJobFactory getPostsForCustomList_;
  post::GetMightLikePostActionJobFactory getMightLikePosts_;
  post::GetPostPlayPostActionJobFactory getPostPlayPosts_;
  // Its callback captures its own copy of the database pointer, not a reference to the
  // dependencies, which may be gone by the time it runs. The stored action bodies are thus read
  // when the callback is called, and include actions stored after construction.
  remote_file::CollectGarbageRemoteFileActionJobFactory collectGarbage_;
  // From here on the members are optional, and each may be dereferenced only after its group's
  // test has passed.
  std::optional<comment::CreateCommentActionJobFactory> createComment_;
  std::optional<comment::DeleteCommentActionJobFactory> deleteComment_;
  std::optional<comment::UpdateCommentActionJobFactory> updateComment_;
  std::optional<comment::LikeUnlikeCommentActionJobFactory> likeUnlikeComment_;
  std::optional<comment::GetCommentsForPostActionJobFactory> getCommentsForPost_;
  std::optional<comment::GetCommentsForParentIdActionJobFactory> getCommentsForParentId_;
  std::optional<activities::GetActivitiesJobFactory> getActivities_;
  std::optional<activities::MarkAsReadActivitiesJobFactory> markAsReadActivities_;
  std::optional<feedback::FeedbackActionJobFactory> feedback_;
  std::optional<report::ReportActionJobFactory> report_;
  std::optional<performance_tracking::SendDiskUsageReportActionJobFactory> sendDiskUsageReport_;
  std::optional<project::GetProjectActionJobFactory> getProject_;
  std::optional<project::GetMyProjectsActionJobFactory> getMyProjects_;
  std::optional<project::CreateProjectActionJobFactory> createProject_;
  std::optional<project::CreateProjectFromMlResultActionJobFactory> createProjectFromMlResult_;
  std::optional<project::CreateProjectFromPostActionJobFactory> createProjectFromPost_;
  std::optional<project::UpdateProjectActionJobFactory> updateProject_;
  std::optional<project::ArchiveProjectActionJobFactory> archiveProject_;
  std::optional<project::PublishProjectActionJobFactory> publishProject_;
  std::optional<profile::GetProfileActionJobFactory> getProfile_;
  std::optional<profile::FollowUnfollowProfileActionJobFactory> followUnfollow_;
  std::optional<profile::UpdateMyProfileActionJobFactory> updateMyProfile_;
  std::optional<profile::DeleteMyProfileActionJobFactory> deleteMyProfile_;
  std::optional<profile::GetFollowersActionJobFactory> getFollowers_;
  std::optional<profile::GetFollowingsActionJobFactory> getFollowings_;
  std::optional<profile::GetPostLikerActionJobFactory> getPostLikers_;
  std::optional<profile::GetProfilesForQueryActionJobFactory> getProfilesForQuery_;
  std::optional<profile::GetTopProfilesActionJobFactory> getTopProfiles_;
};

// The dependencies are needed only during this call. Callers get the interface alone, so the
// concrete class can change without touching them.
std::shared_ptr<ActionJobFactory> ActionJobFactoryModule::createActionJobFactory(
    const ActionJobFactoryDependencies& dependencies) {
  return std::make_shared<ActionJobFactoryImpl>(dependencies);
}

// Returns a function rather than a path, so defaultFile() is asked at each call and not when the
// factory is built. The lambda captures nothing and can be kept or copied freely.
std::function<std::filesystem::path()> ActionJobFactoryModule::databasePathProvider() {
  return [] { return database::MurraDatabase::defaultFile(); };
}

}  // namespace murra::v2::action
