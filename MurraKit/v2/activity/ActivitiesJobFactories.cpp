/*
 * Builds the jobs that fetch a page of activities and mark one as read; nothing runs until a
 * returned job is called. A fetch goes from the API through fetchActivities() to writePage(),
 * which turns the page's remote ids into local ones by writing profiles, posts and comments first
 * and looking their local ids up while building the activity records. Jobs made by one
 * GetActivitiesJobFactory share a single cursor, so a fetch with append depends on where an
 * earlier fetch ended. Marking as read asks the service before it touches the stored row.
 */
#include <v2/activity/ActivitiesJobFactories.h>

#include <v2/action/JobEnd.h>
#include <v2/activity/ActivitiesApi.h>
#include <v2/activity/ActivitiesRepository.h>
#include <v2/comment/CommentJobSupport.h>
#include <v2/models/MurraProfile.h>
#include <v2/post/PostRepository.h>
#include <v2/post/RemotePostWriter.h>
#include <v2/profile/RemoteProfileWriter.h>

#include <v2/activity/ActivityLog.h>
#include <core/SmallServices.h>

#include <map>
#include <unordered_map>

namespace murra::v2::activities {

namespace {

/// Values keyed by remote id, in first-seen order, a later value replacing an earlier one.
template <class T>
class ByRemoteId {
 public:
  // The index holds a position in values_, so a repeated id overwrites its slot and keeps its
  // place: put(a, 1), put(b, 2), put(a, 3) leaves the values 3, 2. Entries are never removed,
  // which keeps the stored positions valid.
  void put(const std::string& id, const T& value) {
    const auto it = index_.find(id);
    if (it == index_.end()) {
      index_.emplace(id, values_.size());
      values_.push_back(value);
    } else {
      values_[it->second] = value;
    }
  }
  const std::vector<T>& values() const { return values_; }

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<T> values_;
};

// None means the writer returned nothing for this remote id; callers either store that as an
// absent relation or choose a fallback themselves.
std::optional<models::LocalId> writtenLocalId(const std::unordered_map<std::string, models::LocalId>& written,
                                              const std::string& remoteId) {
  const auto it = written.find(remoteId);
  if (it == written.end()) return std::nullopt;
  return it->second;
}

/// Stores one page: profiles, posts, comments and then the activities, each write on its own, so
/// what was written before a failing step stays written.
void writePage(const GetActivitiesJobFactory::Parts& parts, const std::vector<RemoteActivity>& page, bool append) {
  ByRemoteId<profile::RemoteProfile> profiles;
  ByRemoteId<post::RemotePost> posts;
  ByRemoteId<comment::RemoteComment> comments;
  // Gathering before writing means each entity goes to its writer once, however many activities
  // name it: three activities by u1, u2 and u1 about one post p give two profiles and one post.
  // The last copy on the page wins.
  for (const auto& activity : page) {
    if (activity.relatedProfile) profiles.put(activity.relatedProfile->profileId, *activity.relatedProfile);
    if (activity.relatedPost) posts.put(activity.relatedPost->postId, *activity.relatedPost);
    if (activity.relatedComment) comments.put(activity.relatedComment->postCommentId, *activity.relatedComment);
  }

  std::unordered_map<std::string, models::LocalId> profileIds;
  for (const auto& [remoteId, stored] : parts.profileWriter->write(profiles.values()))
    profileIds.emplace(remoteId.value, stored.profileId);

  // Keyed by the remote id the writer reports back, and read below both for the comments' posts
  // and for the activities' relatedPostId, so it must be filled before either loop.
  std::unordered_map<std::string, models::LocalId> postIds;
  for (const auto& remotePost : posts.values()) {
    const auto stored = parts.postWriter->write(remotePost);
    postIds.emplace(stored.remotePostId.value, stored.postId);
  }

  std::unordered_map<std::string, models::LocalId> commentIds;
  for (const auto& c : comments.values()) {
    // The post of that remote id among the page's posts; a comment whose post is not among them
    // takes the invalid local id at once.
    const models::LocalId post = writtenLocalId(postIds, c.postId).value_or(models::LocalId::INVALID());
    // A comment already stored keeps its local id, so ids held elsewhere still refer to it after
    // the replace; only an unknown one gets a new uuid.
    const auto known = parts.comments->readCommentFromRemoteId(models::RemoteId{c.postCommentId});
    const models::LocalId localId = known ? known->commentId : models::LocalId{parts.uuidManager->uuid()};

    // The author and the tagged profiles are written in one call, since the record needs the local
    // ids of both. The author comes first, and a tagged profile equal to one already listed is not
    // added again.
    std::vector<profile::RemoteProfile> people{c.author};
    if (c.taggedProfiles)
      for (const auto& p : *c.taggedProfiles)
        if (std::find(people.begin(), people.end(), p) == people.end()) people.push_back(p);
    const auto written = parts.profileWriter->write(people);
    const auto authorIt = written.find(models::RemoteId{c.author.profileId});
    // A comment record cannot be built without its author's local id. Throwing here leaves the
    // page before its activities are written and before the caller moves the cursor.
    if (authorIt == written.end()) throw std::out_of_range("Key " + c.author.profileId + " is missing in the map.");
    std::vector<models::LocalId> tagged;
    if (c.taggedProfilesIds) {
      for (const auto& id : *c.taggedProfilesIds) {
        const auto it = written.find(models::RemoteId{id});
        // A tagged id the service sent no profile for cannot be resolved: it is left out.
        if (it == written.end()) {
          activityLog().warning("A tagged profile of comment {} came without its profile; left out", c.postCommentId);
          continue;
        }
        tagged.push_back(it->second.profileId);
      }
    }
    // The parent is looked up by the local post id, so the post has to be resolved before this
    // call. When no parent is found, the record is stored without one.
    const auto parent = parts.commentWriter->getLocalParentComment(post, c);
    const auto record = c.toRawComment(localId, post, authorIt->second.profileId, std::move(tagged),
                                       parent ? std::optional<models::LocalId>(parent->commentId) : std::nullopt);
    parts.comments->replaceComment(post, record);
    commentIds.emplace(c.postCommentId, localId);
  }

  std::vector<RawActivity> records;
  records.reserve(page.size());
  for (const auto& a : page) {
    RawActivity record;
    // The same rule as for comments: a known activity keeps its local id. An activity first stored
    // as x is written as x again when a later fetch brings it, so an observer of x sees the new
    // values.
    const auto known = parts.activities->readActivityFromRemoteId(models::RemoteId{a.activityId});
    record.localId = known ? known->localId : models::LocalId{parts.uuidManager->uuid()};
    record.remoteId = models::RemoteId{a.activityId};
    record.profileId = models::MurraProfile::MY_PROFILE_LOCAL_ID();
    record.key = a.key;
    record.isRead = a.isRead;
    // Each relation stays empty when the service sent no such entity or when its writer returned
    // no id for it.
    if (a.relatedPost) record.relatedPostId = writtenLocalId(postIds, a.relatedPost->postId);
    if (a.relatedComment) record.relatedCommentId = writtenLocalId(commentIds, a.relatedComment->postCommentId);
    if (a.relatedProfile) record.relatedProfileId = writtenLocalId(profileIds, a.relatedProfile->profileId);
    record.createdAt = a.createdAt;
    records.push_back(std::move(record));
  }
  // Written last, so the profiles, posts and comments that the records point at have already gone
  // through their writers.
  parts.activities->writeActivities(records, append);
}

// Takes the parts by value because a coroutine may outlive its caller's arguments; the copy still
// points at the factory's one cursor. A network error becomes a failed status, while a missing
// page throws.
platform::Task<action::ActionStatus> fetchActivities(GetActivitiesJobFactory::Parts parts, std::int32_t size,
                                                     bool append) {
  std::optional<std::string> cursor;
  if (append) {
    // Either no cursor or an empty one counts as the end of the list, so no request is made. The
    // same happens when append is asked before a first page has been stored.
    if (!*parts.cursor || (*parts.cursor)->empty()) co_return action::ActionStatusSucceeded{};
    cursor = *parts.cursor;
  } else {
    parts.cursor->reset();  // a first page forgets where the last fetch stopped, even if it fails
  }
  auto response = co_await parts.api->getActivities(size, cursor);
  // A failed append leaves the cursor where it was, so the next append asks for the same page.
  if (const auto* error = std::get_if<network::Error>(&response)) co_return action::failedWithNetworkError(*error);
  const auto& page = comment::requireData(
      std::get<network::Success<network::PagingResponse<RemoteActivity>>>(response));
  if (!page.data) throw action::MessageError("Success response but null data.");
  // The cursor moves once the page is written: a page that failed to store is asked again.
  writePage(parts, *page.data, append);
  *parts.cursor = page.nextPageCursor;
  co_return action::ActionStatusSucceeded{};
}

// An id with no stored row fails without a request, since the remote id is known only from that
// row. If the service answers with an error, the row keeps its old isRead.
platform::Task<action::ActionStatus> markAsRead(std::shared_ptr<ActivitiesApi> api,
                                                std::shared_ptr<ActivitiesRepository> activities,
                                                models::LocalId activityId) {
  auto activity = activities->readActivity(activityId);
  if (!activity) co_return action::failedWithMessage("No Activity known for local id " + models::toString(activityId));
  auto response = co_await api->markAsRead(activity->remoteId);
  if (const auto* error = std::get_if<network::Error>(&response)) co_return action::failedWithNetworkError(*error);
  activity->isRead = true;
  activities->writeActivity(*activity);
  co_return action::ActionStatusSucceeded{};
}

}  // namespace

// Parts is filled by position, so the arguments must follow the order of its fields. The cursor is
// created here holding no value, and every copy of parts_ shares it.
GetActivitiesJobFactory::GetActivitiesJobFactory(
    std::shared_ptr<ActivitiesApi> api, std::shared_ptr<ActivitiesRepository> activities,
    std::shared_ptr<comment::CommentRepository> comments, std::shared_ptr<comment::RemoteCommentWriter> commentWriter,
    std::shared_ptr<post::RemotePostWriter> postWriter, std::shared_ptr<post::PostRepository> posts,
    std::shared_ptr<profile::RemoteProfileWriter> profileWriter, std::shared_ptr<core::UuidManager> uuidManager)
    : parts_{std::move(api),           std::move(activities),  std::move(comments),
             std::move(commentWriter), std::move(postWriter),  std::move(posts),
             std::move(profileWriter), std::move(uuidManager), std::make_shared<std::optional<std::string>>()} {}

// The lambda owns a copy of the parts, so the job does not need the factory to stay alive. Size
// and append are fixed now, but the cursor is read only when the job runs, so it reflects the
// fetches that finished in between.
action::ActionJob GetActivitiesJobFactory::getActivities(std::int32_t size, bool append) {
  return [parts = parts_, size, append]() { return action::endingWithStatus(fetchActivities(parts, size, append)); };
}

MarkAsReadActivitiesJobFactory::MarkAsReadActivitiesJobFactory(std::shared_ptr<ActivitiesApi> api,
                                                               std::shared_ptr<ActivitiesRepository> activities)
    : api_(std::move(api)), activities_(std::move(activities)) {}

// Copies the id out of the action, which is only borrowed for this call, so the job can run after
// the action is gone.
action::ActionJob MarkAsReadActivitiesJobFactory::invoke(const action::ActivitiesAction::MarkAsRead& action) const {
  return [api = api_, activities = activities_, id = action.activityId()]() {
    return action::endingWithStatus(markAsRead(api, activities, id));
  };
}

}  // namespace murra::v2::activities
