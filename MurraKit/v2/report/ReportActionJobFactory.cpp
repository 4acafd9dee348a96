/*
 * Runs the three kinds of report through one coroutine template. Each `invoke` supplies what
 * differs: the entity type, the start of the failure message, and three callables that read the
 * record, pick its remote id and store it flagged. `invoke` itself only builds the job; the record
 * is read and the request sent when the job is run. A job owns copies of the action and of the
 * pointers it uses, so it does not depend on the factory staying alive.
 */
#include <v2/report/ReportActionJobFactory.h>

#include <v2/action/JobEnd.h>
#include <v2/comment/CommentRepository.h>
#include <v2/post/PostRepository.h>
#include <v2/profile/ProfileRepository.h>
#include <v2/report/ReportApi.h>

namespace murra::v2::report {

namespace {

/// Reads the record with `read`, reports it and, once accepted, stores it flagged with `store`.
template <class Read, class RemoteIdOf, class StoreFlagged>
platform::Task<action::ActionStatus> reportEntity(std::shared_ptr<ReportApi> api, ReportApi::EntityType type,
                                                  const char* unknownMessage, models::LocalId localId,
                                                  std::string reasonType, std::string details, Read read,
                                                  RemoteIdOf remoteIdOf, StoreFlagged storeFlagged) {
  auto record = read(localId);
  // The message prefixes end in a space because the id text is appended directly.
  if (!record) co_return action::failedWithMessage(unknownMessage + models::toString(localId));
  // The strings and callables were taken by value, so they live in the coroutine frame across this
  // suspension; reference parameters could dangle here.
  auto response = co_await api->report(type, remoteIdOf(*record), std::move(reasonType), std::move(details));
  // Only an error alternative stops the job. Any other answer counts as accepted, and its content
  // is not looked at.
  if (const auto* error = std::get_if<network::Error>(&response)) co_return action::failedWithNetworkError(*error);
  // Must stay after the error check, since the flag stands for a report the service has accepted.
  storeFlagged(*record);
  co_return action::ActionStatusSucceeded{};
}

}  // namespace

ReportActionJobFactory::ReportActionJobFactory(std::shared_ptr<ReportApi> api,
                                               std::shared_ptr<post::PostRepository> posts,
                                               std::shared_ptr<comment::CommentRepository> comments,
                                               std::shared_ptr<profile::ProfileRepository> profiles)
    : api_(std::move(api)), posts_(std::move(posts)), comments_(std::move(comments)), profiles_(std::move(profiles)) {}

action::ActionJob ReportActionJobFactory::invoke(const action::PostAction::ReportPost& action) const {
  // `action` is a reference that may be gone when the job runs, so the lambda keeps a copy.
  return [api = api_, posts = posts_, action]() {
    return action::endingWithStatus(reportEntity(
        api, ReportApi::EntityType::Post, "No post known for local id ", action.postId(), action.reasonType(),
        action.details(), [posts](const models::LocalId& id) { return posts->readPost(id); },
        [](const post::RawPost& post) { return post.remotePostId; },
        [posts](post::RawPost post) {
          // The parameter is the lambda's own copy, so setting the flag leaves the coroutine's
          // record as it was read.
          post.isReported = true;
          posts->writePost(post);
        }));
  };
}

action::ActionJob ReportActionJobFactory::invoke(const action::CommentAction::Report& action) const {
  return [api = api_, comments = comments_, action]() {
    return action::endingWithStatus(reportEntity(
        api, ReportApi::EntityType::Comment, "No comment known for local id ", action.commentId(), action.reasonType(),
        action.details(), [comments](const models::LocalId& id) { return comments->readComment(id); },
        [](const comment::RawComment& comment) { return comment.remoteCommentId; },
        [comments](comment::RawComment comment) {
          comment.reported = true;
          // The repository call wants the post id as well; it is taken from the stored comment, as
          // the action is asked only for the comment's id.
          comments->replaceComment(comment.postId, comment);
        }));
  };
}

action::ActionJob ReportActionJobFactory::invoke(const action::ProfileAction::Report& action) const {
  return [api = api_, profiles = profiles_, action]() {
    return action::endingWithStatus(reportEntity(
        api, ReportApi::EntityType::Profile, "No profile known for local id ", action.profileId(), action.reasonType(),
        action.details(), [profiles](const models::LocalId& id) { return profiles->readProfile(id); },
        [](const profile::ProfileRepository::RawProfile& profile) { return profile.remoteProfileId; },
        [profiles](profile::ProfileRepository::RawProfile profile) {
          profile.isReported = true;
          profiles->updateProfile(profile);
        }));
  };
}

}  // namespace murra::v2::report
