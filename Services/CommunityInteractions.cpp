// The community services' interactions: comments and their likes, each user's activities (a
// reply to their comment, a like of it), reports, and the feedback and performance records.
#include <Platform/Core/Clock.h>
#include <Platform/Core/Uuid.h>
#include <Services/CommunityModule.h>
#include <Services/CommunityState.h>
#include <Services/JsonInput.h>
#include <Services/Router.h>
#include <Services/StateStore.h>

#include <algorithm>
#include <chrono>

namespace dotwell::services::community {

namespace {

// Counted in bytes, not characters: 1,500 letters of two UTF-8 bytes each make 3,000 bytes and are
// refused.
constexpr std::size_t kMaxCommentBytes = 2000;
// The refusal in interactionCommentInput spells this number out in its text, so the two change
// together.
constexpr std::size_t kMaxTagged = 50;
/// A tagged profile, or the entity a report names, is an id: no longer than the profiles' own.
constexpr std::size_t kMaxIdBytes = 128;
// Applied to the reports, feedback and performance files, each by itself.
constexpr std::size_t kMaxRecords = 1000;
/// Feedback and performance data points larger than this are answered 413: one event each, so
/// the newest kMaxRecords stay within a known size.
constexpr std::size_t kMaxRecordBodyBytes = kMaxEventBytes;
// Bounds the one array that holds a user's activities, which is read whole for every page of them.
constexpr std::size_t kMaxActivitiesPerUser = 500;
constexpr std::size_t kMaxReportDetailsBytes = 2000;
constexpr std::size_t kMaxReasonTypeBytes = 64;

// Reads the platform's shared clock, not the system's directly, so stored times follow whatever
// clock is shared there.
std::int64_t interactionNowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().now().time_since_epoch())
      .count();
}

// The comment `id`, read by itself; nullopt when there is none.
std::optional<nlohmann::json> interactionFindComment(State& state, const std::string& id) {
  // The last two arguments are offset and limit: one row at most is fetched, so `front` is the
  // match once the empty case is out of the way.
  auto found = state.store().recordsWhere(kCommentsFile, {{"post_comment_id", id}}, 0, 1);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

// A stored comment as `viewer` gets it, members in the order the app's reader lists them.
OrderedJson interactionRender(State& state, const nlohmann::json& comment, const UserView& viewer,
                              const std::set<std::string, std::less<>>& reportedComments) {
  const std::string id = comment.value("post_comment_id", "");
  const std::vector<std::string> tagged = idList(comment.value("tagged_profiles_ids", nlohmann::json::array()));
  const std::string post = comment.value("post_id", "");
  // A reply is always on its parent's post: counted by both, one row of counts.
  const auto replies = state.store().countWhere(kCommentsFile, {{"post_id", post}, {"parent_post_comment_id", id}});
  // An ordered object writes its members in the order they are first assigned, so the order of the
  // lines below is the order in the answer.
  OrderedJson out;
  out["author"] = State::profileOf(comment.value("profile_id", ""), viewer.user);
  out["content"] = comment.value("content", "");
  // A top-level comment stores null here. The json default lets that null through, where a string
  // default would make `value` throw on it.
  out["parent_post_comment_id"] = comment.value("parent_post_comment_id", nlohmann::json());
  out["count_reply"] = replies;
  out["created_at"] = comment.value("created_at", std::int64_t{0});
  // The likes are rows of their own: counted by the comment (one row of counts), the viewer's found
  // by comment and liker.
  out["liked"] = state.store().countWhere(kCommentLikesFile, {{"post_comment_id", id}, {"profile_id", viewer.user}}) !=
                 0;
  out["nb_likes"] = state.store().countWhere(kCommentLikesFile, {{"post_comment_id", id}});
  out["post_comment_id"] = id;
  out["post_id"] = comment.value("post_id", "");
  out["profile_id"] = comment.value("profile_id", "");
  out["reported"] = reportedComments.count(id) != 0;
  out["status"] = comment.value("status", "published");
  OrderedJson taggedProfiles = OrderedJson::array();
  // Built from the same list as tagged_profiles_ids below, so entry n of one belongs to entry n of
  // the other.
  for (const std::string& profile : tagged) taggedProfiles.push_back(State::profileOf(profile, viewer.user));
  out["tagged_profiles"] = std::move(taggedProfiles);
  out["tagged_profiles_ids"] = tagged;
  out["updated_at"] = comment.value("updated_at", std::int64_t{0});
  return out;
}

// Who reads comments: their rendering needs nobody's likes of posts, so none are read.
UserView interactionViewer(const std::string& user) {
  UserView viewer;
  viewer.user = user;
  return viewer;
}

// The ids of the comments this user has reported, as the report route marked them in the user's
// record. A user without a record reads as null, which is no object, and gets an empty set.
// Callers rendering a page read the set once and pass it to each comment.
std::set<std::string, std::less<>> interactionReportedComments(State& state, const std::string& user) {
  const nlohmann::json mine = state.store().member(kUsersFile, user).value_or(nlohmann::json());
  std::set<std::string, std::less<>> reported;
  if (mine.is_object()) {
    for (const std::string& id : idList(mine.value("reported_comments", nlohmann::json::array()))) {
      reported.insert(id);
    }
  }
  return reported;
}

// The part of a body that posting and editing share. The parent is left out because only posting
// reads it: an edit cannot move a comment under another one.
struct CommentInput {
  std::string text;
  std::vector<std::string> tagged;
};

// Checks a comment body and returns its parts. It relies on `fail` throwing, since the iterators
// are dereferenced right after the checks. Both members must be present even when an edit changes
// just one of them, and an empty tagged_profiles array is accepted while a missing one is refused.
CommentInput interactionCommentInput(const nlohmann::json& body) {
  if (!body.is_object()) fail(400, "bad_request", "body must be a JSON object");
  const auto text = body.find("text");
  if (text == body.end() || !text->is_string() || text->get<std::string>().empty() ||
      text->get<std::string>().size() > kMaxCommentBytes) {
    fail(400, "bad_request", "body.text must be a string of 1 to " + std::to_string(kMaxCommentBytes) + " bytes");
  }
  const auto tagged = body.find("tagged_profiles");
  // The count is tested before the walk over the ids, so a long array is refused without looking
  // at its entries.
  if (tagged == body.end() || !tagged->is_array() || tagged->size() > kMaxTagged ||
      !std::all_of(tagged->begin(), tagged->end(), [](const nlohmann::json& id) {
        return id.is_string() && !id.get_ref<const std::string&>().empty() &&
               id.get_ref<const std::string&>().size() <= kMaxIdBytes;
      })) {
    fail(400, "bad_request",
         "body.tagged_profiles must be an array of at most 50 profile ids of 1 to " + std::to_string(kMaxIdBytes) +
             " bytes");
  }
  return {text->get<std::string>(), idList(*tagged)};
}

// Adds an activity for `owner` (unless it is the actor's own doing); the newest are kept.
void interactionNotify(State& state, const std::string& owner, const std::string& actor, const char* key,
                       const std::string& postId, const std::string& commentId) {
  // An empty owner is how the comment route says there is nobody to tell: a top-level comment has
  // no parent author. Replies to and likes of one's own comments end here too.
  if (owner.empty() || owner == actor) return;
  // The list is changed inside the store's update callback, so reading, adding and trimming are
  // one step. A user without activities so far starts from an empty array.
  state.store().updateMember(kActivitiesFile, owner, [&](nlohmann::json& mine) {
    if (!mine.is_array()) mine = nlohmann::json::array();
    mine.push_back({{"activity_id", platform::Uuid::random().lowercased()},
                    {"key", key},
                    {"is_read", false},
                    {"post_id", postId},
                    {"comment_id", commentId},
                    {"actor", actor},
                    {"created_at", interactionNowMillis()}});
    // The oldest entry is at the front, and one removal is enough because one was added: 500
    // entries become 501 and then 500 again. A list already longer than the bound would keep its
    // length, not shrink to it.
    if (mine.size() > kMaxActivitiesPerUser) mine.erase(mine.begin());
  });
}

}  // namespace

// Adds the routes for comments, likes, activities, reports, feedback and performance. `guarded`
// wraps each handler and gives it the state, the request and the id of the user asking. Handlers
// refuse by calling `fail` and go on without a return, so it must throw. Where a check and a write
// belong together, the check sits in a callback of the store's call; a check made earlier by
// itself can be outdated by the time of the write.
void registerInteractionRoutes(Router& router, const std::shared_ptr<State>& state) {
  const std::string social = CommunityModule::kSocialPrefix;

  router.get(social + "/posts/:id/comments",
             guarded(state, [](State& s, const Request& request, const std::string& user) {
               const std::string post = s.known(request.param("id"))->id;
               const auto parent = queryValue(request, "comment_parent_id");
               // A parent that exists on another post passes this check, but the match below asks
               // for both post and parent, so it yields an empty page.
               if (parent && !interactionFindComment(s, *parent)) fail(404, "not_found", "no such comment");
               // Just the page's rows, found and counted by the index over post and parent.
               const StateStore::Match match = {
                   {"post_id", post},
                   {"parent_post_comment_id", parent ? std::optional<std::string_view>(*parent) : std::nullopt}};
               // The count comes first because the window is worked out from the total; the same
               // match then fetches the rows, so both speak of the same set.
               const PageWindow window = pageWindow(request, s.store().countWhere(kCommentsFile, match));
               // The store takes an offset and a number of rows, while the window holds an end:
               // offset 20 and last 30 ask for 10 rows.
               const nlohmann::json page = s.store().recordsWhere(kCommentsFile, match, window.offset,
                                                                  window.last - window.offset);
               const UserView view = interactionViewer(user);
               const auto reported = interactionReportedComments(s, user);
               OrderedJson data = OrderedJson::array();
               for (const auto& comment : page) data.push_back(interactionRender(s, comment, view, reported));
               OrderedJson body;
               body["data"] = std::move(data);
               body["next_page_cursor"] = window.next().value_or("");  // "" on the last page: never null
               body["total"] = window.total;
               return answer(body);
             }));

  router.post(
      social + "/posts/:id/comments", guarded(state, [](State& s, const Request& request, const std::string& user) {
        const std::string post = s.known(request.param("id"))->id;
        const nlohmann::json body = request.jsonBody();
        const CommentInput input = interactionCommentInput(body);
        const auto parent = body.find("parent_comment_id");
        // The member has to be there even for a top-level comment, which sends null: leaving it
        // out is a 400, not a comment without a parent.
        if (parent == body.end() || !(parent->is_null() || parent->is_string())) {
          fail(400, "bad_request", "body.parent_comment_id must be a comment id or null");
        }
        std::string parentAuthor;
        // For a top-level comment the match stays empty, which the append below tests. The id is
        // declared at this level as well, so that whatever the match refers to is still alive when
        // the append runs.
        StateStore::Match parentMatch;
        std::string parentId;
        if (parent->is_string()) {
          parentId = parent->get<std::string>();
          const auto replied = interactionFindComment(s, parentId);
          // A parent on another post is answered like a missing one. This keeps a reply on its
          // parent's post, which the reply count and the deletion rely on when they search by post
          // and parent together.
          if (!replied || replied->value("post_id", "") != post) fail(404, "not_found", "no such comment on this post");
          parentAuthor = replied->value("profile_id", "");
          parentMatch = {{"post_comment_id", parentId}, {"post_id", post}};
        }
        // One reading serves both times, so a new comment has created_at equal to updated_at; an
        // edit moves only the latter.
        const std::int64_t now = interactionNowMillis();
        const nlohmann::json created = {{"post_comment_id", platform::Uuid::random().lowercased()},
                                        {"post_id", post},
                                        {"profile_id", user},
                                        {"parent_post_comment_id", *parent},
                                        {"content", input.text},
                                        {"status", "published"},
                                        {"created_at", now},
                                        {"updated_at", now},
                                        {"tagged_profiles_ids", input.tagged}};
        {
          // Counted and added under the user's lock, so concurrent comments cannot pass the bound.
          const std::lock_guard lock(s.userLock(user));
          // Tested before the new row is added, hence `>=`: with one fewer than the limit stored
          // the comment goes in and reaches it, and at the limit it is refused.
          if (s.store().countWhere(kCommentsFile, {{"profile_id", user}}) >= kMaxCommentsPerUser)
            fail(409, "limit", "too many comments: at most " + std::to_string(kMaxCommentsPerUser) + " per user");
          // The parent is looked for again in the same transaction: a reply never outlives it.
          s.store().appendRecordChecked(kCommentsFile, created, parentMatch, [&](std::size_t parents) {
            // Throwing from here refuses the append. The empty match is tested first because a
            // top-level comment has no parent row whose absence could matter.
            if (!parentMatch.empty() && parents == 0) fail(404, "not_found", "no such comment on this post");
          });
        }
        // Runs after the lock is released and the comment is stored, so a refused comment notifies
        // nobody.
        interactionNotify(s, parentAuthor, user, "comment_reply", post, created["post_comment_id"].get<std::string>());
        // The id was made a moment ago, so this user cannot have reported it, and an empty set
        // stands in for reading the marks.
        return answer(interactionRender(s, created, interactionViewer(user), {}));
      }));

  router.put(
      social + "/posts/:id/comments/:comment",
      guarded(state, [](State& s, const Request& request, const std::string& user) {
        const std::string post = s.known(request.param("id"))->id;
        const CommentInput input = interactionCommentInput(request.jsonBody());
        nlohmann::json changed;
        const std::string id = request.param("comment");
        // The row is found by comment and post together, so a comment addressed under the wrong
        // post is not found. The author is checked inside the callback, on the very row about to
        // change and before any field is set.
        const bool found = s.store().updateRecordWhere(
            kCommentsFile, {{"post_comment_id", id}, {"post_id", post}}, [&](nlohmann::json& comment) {
              if (comment.value("profile_id", "") != user)
                fail(403, "forbidden", "only the author can change a comment");
              comment["content"] = input.text;
              comment["tagged_profiles_ids"] = input.tagged;
              comment["updated_at"] = interactionNowMillis();
              // Copied inside the callback, so the answer shows the row as this update left it,
              // not as a later read might find it.
              changed = comment;
            });
        // Has to come before the rendering: with no matching row the callback never ran and
        // `changed` is still null.
        if (!found) fail(404, "not_found", "no such comment");
        return answer(interactionRender(s, changed, interactionViewer(user), interactionReportedComments(s, user)));
      }));

  router.del(social + "/posts/:id/comments/:comment",
             guarded(state, [](State& s, const Request& request, const std::string& user) {
               const std::string post = s.known(request.param("id"))->id;
               // Its replies go with it (found by the index over post and parent): nothing is left
               // pointing at a comment that is gone; their likes go after them.
               std::vector<std::string> tree{request.param("comment")};
               // Walks the replies level by level while the list grows. For A with replies B and
               // C, and D under B, it goes from A to A, B, C, then to A, B, C, D. It uses an index
               // because push_back may move the elements and break iterators. The ids are gathered
               // before the removal, since afterwards the rows that name the parents are gone.
               for (std::size_t at = 0; at < tree.size() && tree.size() < kMaxCommentsPerUser; ++at) {
                 for (const auto& reply :
                      s.store().recordsWhere(kCommentsFile, {{"post_id", post}, {"parent_post_comment_id", tree[at]}}))
                   tree.push_back(reply.value("post_comment_id", ""));
               }
               // The walk above only reads, so when the author check throws here no like has been
               // touched yet.
               const bool found = s.store().removeRecordTree(
                   kCommentsFile, {{"post_comment_id", request.param("comment")}, {"post_id", post}}, "post_comment_id",
                   "parent_post_comment_id", [&](const nlohmann::json& comment) {
                     if (comment.value("profile_id", "") != user)
                       fail(403, "forbidden", "only the author can change a comment");
                   });
               if (!found) fail(404, "not_found", "no such comment");
               for (const std::string& gone : tree)
                 s.store().removeRecordsWhere(kCommentLikesFile, {{"post_comment_id", gone}});
               return Response::bytes("", "application/json", 204);
             }));

  // Registers liking and unliking from one handler body. `add` is captured by value because the
  // handler runs long after the loop variable is gone.
  for (const bool add : {true, false}) {
    auto like = guarded(state, [add](State& s, const Request& request, const std::string& user) {
      const std::string id = request.param("comment");
      const auto comment = interactionFindComment(s, id);
      if (!comment) fail(404, "not_found", "no such comment");
      const std::string author = comment->value("profile_id", "");
      // The route names no post, so the comment's own record supplies it for the activity.
      const std::string post = comment->value("post_id", "");
      // A like is a row of its own, looked for and added in one transaction.
      const StateStore::Match mine = {{"post_comment_id", id}, {"profile_id", user}};
      if (add) {
        // The row's fields and the match are the same pair, so a user has at most one like per
        // comment. Of two identical requests at once, one is stored and the other gets the 409.
        s.store().appendRecordChecked(kCommentLikesFile, {{"post_comment_id", id}, {"profile_id", user}}, mine,
                                      [](std::size_t liked) {
                                        if (liked != 0) fail(409, "conflict", "already liked");
                                      });
      } else if (s.store().removeRecordsWhere(kCommentLikesFile, mine) == 0) {
        fail(409, "conflict", "not liked");
      }
      // An unlike leaves the earlier activity in place, so liking, unliking and liking again gives
      // the author two activities.
      if (add) interactionNotify(s, author, user, "comment_like", post, id);
      return Response::bytes("", "application/json", 204);
    });
    if (add) {
      router.post(social + "/comments/:comment/likes", std::move(like));
    } else {
      router.del(social + "/comments/:comment/likes", std::move(like));
    }
  }

  router.get(social + "/me/activities", guarded(state, [](State& s, const Request& request, const std::string& user) {
               nlohmann::json mine = s.store().member(kActivitiesFile, user).value_or(nlohmann::json::array());
               if (!mine.is_array()) mine = nlohmann::json::array();
               const PageWindow window = pageWindow(request, mine.size());
               // The full view is needed here, unlike in the comment routes, because posts are
               // rendered too and show the viewer's likes.
               const UserView view = s.viewOf(user);
               OrderedJson data = OrderedJson::array();
               // Newest first.
               for (std::size_t i = window.offset; i < window.last; ++i) {
                 // The array is stored oldest first, so it is read from its end: of 5 entries, i =
                 // 0 takes index 4 and i = 4 takes index 0. The window must not reach past the
                 // size, or this unsigned subtraction would wrap.
                 const nlohmann::json& activity = mine[mine.size() - 1 - i];
                 OrderedJson out;
                 out["activity_id"] = activity.value("activity_id", "");
                 out["profile_id"] = user;
                 out["key"] = activity.value("key", "");
                 out["is_read"] = activity.value("is_read", false);
                 const PostRef post = s.posts().find(activity.value("post_id", ""));
                 // A post that is not found, or that renders to nothing, becomes null; the
                 // activity itself stays in the list, so the total still fits. The comment below
                 // is treated alike when it has been deleted since.
                 out["related_post"] = (post ? s.render(*post, view) : std::nullopt).value_or(OrderedJson());
                 const auto comment = interactionFindComment(s, activity.value("comment_id", ""));
                 out["related_comment"] = comment ? interactionRender(s, *comment, view, {}) : OrderedJson();
                 out["related_profile"] = State::profileOf(activity.value("actor", ""), user);
                 out["created_at"] = activity.value("created_at", std::int64_t{0});
                 data.push_back(std::move(out));
               }
               OrderedJson body;
               body["data"] = std::move(data);
               body["next_page_cursor"] = window.next().value_or("");  // "" on the last page: never null
               body["total"] = window.total;
               return answer(body);
             }));

  router.post(social + "/activities/:id/read",
              guarded(state, [](State& s, const Request& request, const std::string& user) {
                const std::string id = request.param("id");
                // Only the caller's own list is searched, so the id of someone else's activity is
                // answered 404. Marking one that is already read succeeds again.
                s.store().updateMember(kActivitiesFile, user, [&](nlohmann::json& mine) {
                  if (mine.is_array()) {
                    for (auto& activity : mine) {
                      if (activity.is_object() && activity.value("activity_id", "") == id) {
                        activity["is_read"] = true;
                        // Leaves the callback on a match. Reaching the end of it means no entry
                        // had the id, and the `fail` there refuses the request.
                        return;
                      }
                    }
                  }
                  fail(404, "not_found", "no such activity");
                });
                return Response::bytes("", "application/json", 204);
              }));

  for (const char* entity : {"post", "comment", "profile"}) {
    router.post(
        social + "/" + entity + "/:id/report",
        guarded(state, [entity = std::string(entity)](State& s, const Request& request, const std::string& user) {
          const nlohmann::json body = request.jsonBody();
          // Each `contains` has to stand before its `[]`, since reading a missing key of a const
          // json object is undefined. An empty details string is accepted, an empty reason_type is
          // not.
          if (!body.is_object() || !body.contains("reason_type") || !body["reason_type"].is_string() ||
              body["reason_type"].get<std::string>().empty() ||
              body["reason_type"].get<std::string>().size() > kMaxReasonTypeBytes || !body.contains("details") ||
              !body["details"].is_string() || body["details"].get<std::string>().size() > kMaxReportDetailsBytes) {
            fail(400, "bad_request",
                 "body must hold reason_type (1 to " + std::to_string(kMaxReasonTypeBytes) + " bytes) and details (" +
                     "at most " + std::to_string(kMaxReportDetailsBytes) + " bytes), strings");
          }
          const std::string id = request.param("id");
          // A reported profile is not looked up afterwards, so for it this is the one check on the
          // id before it is stored.
          if (id.size() > kMaxIdBytes)
            fail(400, "bad_request", "the reported id is longer than " + std::to_string(kMaxIdBytes) + " bytes");
          // Called for its refusal of an unknown post; the returned post is not needed.
          if (entity == "post") s.known(id);
          if (entity == "comment" && !interactionFindComment(s, id)) {
            fail(404, "not_found", "no such comment");
          }
          if (entity != "profile") {
            // interactionReportedComments reads the second of these names back, so they have to
            // stay the same in both places. A reported profile leaves no mark, only the record
            // below.
            const char* list = entity == "post" ? "reported" : "reported_comments";
            s.store().updateMember(kUsersFile, user, [&](nlohmann::json& mine) {
              if (!mine.is_object()) mine = nlohmann::json::object();
              // On a non-const object `[]` creates a missing member as null, which the next line
              // turns into an array.
              nlohmann::json& marks = mine[list];
              if (!marks.is_array()) marks = nlohmann::json::array();
              // Reporting the same thing twice keeps one mark, yet each report still adds a record
              // of its own below.
              if (std::find(marks.begin(), marks.end(), id) == marks.end()) marks.push_back(id);
            });
          }
          s.store().appendRecord(kReportsFile,
                                 {{"entity", entity},
                                  {"id", id},
                                  {"reason_type", body["reason_type"]},
                                  {"details", body["details"]},
                                  {"user", user},
                                  {"at", interactionNowMillis()}},
                                 kMaxRecords);
          return Response::bytes("", "application/json", 204);
        }));
  }

  router.post(
      std::string(CommunityModule::kFeedbacksPrefix) + "/feedback",
      guarded(state,
              [](State& s, const Request& request, const std::string& user) {
                const nlohmann::json body = request.jsonBody();
                // The timestamp must be written as an integer: 1700000000000 passes, while 1.7e12
                // is parsed as a floating-point number and refused.
                const bool wellFormed = body.is_object() && body.contains("event_type") &&
                                        body["event_type"].is_string() && body.contains("value") &&
                                        body["value"].is_string() && body.contains("app_version") &&
                                        body["app_version"].is_string() && body.contains("local_ts_millis") &&
                                        body["local_ts_millis"].is_number_integer();
                if (!wellFormed) {
                  fail(400, "bad_request",
                       "body must hold event_type, value, app_version (strings) and local_ts_millis (an integer)");
                }
                nlohmann::json record = body;
                // Set after the copy, so a `user` member sent in the body is overwritten by the
                // signed-in user. Other extra members are stored as they came.
                record["user"] = user;
                s.store().appendRecord(kFeedbackFile, record, kMaxRecords);
                return Response::bytes("", "application/json", 204);
              }),
      BodyLimits::upTo(kMaxRecordBodyBytes));

  router.post(std::string(CommunityModule::kPerformancePrefix) + "/performance",
              guarded(state,
                      [](State& s, const Request& request, const std::string& user) {
                        const nlohmann::json body = request.jsonBody();
                        // Looser than the feedback check: any JSON number will do here, with or
                        // without a fraction.
                        bool wellFormed = body.is_object() && body.contains("local_time") &&
                                          body["local_time"].is_number();
                        for (const char* key : {"application_version", "murra_sdk_version", "event_type", "details",
                                                "format_version", "attempt_id"}) {
                          // Once a check has failed, `wellFormed` in front skips the rest, so `[]`
                          // is never applied to a body that is no object or lacks the key.
                          wellFormed = wellFormed && body.contains(key) && body[key].is_string();
                        }
                        if (!wellFormed) fail(400, "bad_request", "body is not a data point");
                        nlohmann::json record = body;
                        // As with feedback, the signed-in user replaces whatever the body named.
                        record["user"] = user;
                        s.store().appendRecord(kPerformanceFile, record, kMaxRecords);
                        return Response::bytes("", "application/json", 204);
                      }),
              BodyLimits::upTo(kMaxRecordBodyBytes));
}

}  // namespace dotwell::services::community
