#pragma once
// Inside the community module: the sample posts, each user's marks, and the helpers its two route
// files share (posts and feeds; comments, activities, reports, feedback and performance).
#include <Services/BearerUsers.h>
#include <Services/Request.h>
#include <Services/Response.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::services {
class Router;
class StateStore;
}  // namespace dotwell::services

namespace dotwell::services::community {

using OrderedJson = nlohmann::ordered_json;

inline constexpr const char* kUsersFile = "community_users.json";
inline constexpr const char* kCommentsFile = "community_comments.json";
/// A row per like of a comment: {"post_comment_id", "profile_id"}.
inline constexpr const char* kCommentLikesFile = "community_comment_likes.json";
inline constexpr const char* kActivitiesFile = "community_activities.json";
inline constexpr const char* kReportsFile = "community_reports.json";
inline constexpr const char* kFeedbackFile = "community_feedback.json";
inline constexpr const char* kPerformanceFile = "community_performance.json";
inline constexpr const char* kPublishedFile = "community_published_posts.json";
inline constexpr const char* kProfilesFile = "community_profiles.json";
inline constexpr const char* kProjectsFile = "creation_projects.json";
/// The newest published posts kept (and served); older ones leave the feeds.
inline constexpr std::size_t kMaxPublishedPosts = 500;
/// The bytes the kept published posts take together in the store: the newest that fit stay. A
/// post is a project's drawing, so this is 64 posts at the largest or all 500 of ordinary size.
inline constexpr std::size_t kMaxPublishedBytes = 256 * 1024 * 1024;
/// The projects one user may keep; more are refused (409).
inline constexpr std::size_t kMaxProjectsPerUser = 500;
/// The bytes one user's projects may take together, archived ones included (they are kept): hundreds
/// of colouring saves of large drawings (the largest sample post is about 60 KiB), or 32 projects at
/// the largest; the per-project bound times kMaxProjectsPerUser would be 2 GiB. Past it: 413.
inline constexpr std::size_t kMaxProjectBytesPerUser = 128 * 1024 * 1024;
/// The bytes the projects of every user whose first project came from one network address may
/// take together: accounts signed up from one place do not multiply the user's bound. Past it: 413.
inline constexpr std::size_t kMaxProjectBytesPerClient = 1024 * 1024 * 1024;
/// What the projects of each client take ("client/<address>": bytes) and the client each user's
/// projects are counted against ("user/<id>": address).
inline constexpr const char* kProjectBytesFile = "creation_project_bytes.json";
/// The comments one user may keep; more are refused (409) rather than dropping anyone's.
inline constexpr std::size_t kMaxCommentsPerUser = 5000;
inline constexpr int kMaxPageSize = 100;
/// The bytes of published posts one page of posts carries at most (beyond its first post).
inline constexpr std::size_t kMaxPageBytes = 12 * 1024 * 1024;
inline constexpr int kShortListSize = 10;

class State;
/// Takes `bytes` of `user`'s projects (all of them, going with the user's data) off their client.
void forgetProjectBytes(State& state, const std::string& user, std::size_t bytes);

struct Post {
  std::string id;
  /// A sample post's members in the file's order; null for a published post, whose body stays in
  /// kPublishedFile (State::body reads it).
  OrderedJson json;
  std::string type;
  std::string title;
  std::string authorId;
  std::int64_t createdAt = 0;
  std::int64_t likes = 0;
  std::vector<std::string> categories;
  /// A published post's row in kPublishedFile, and the bytes its record takes there.
  std::int64_t row = 0;
  std::size_t storedBytes = 0;
};

/// A post a handler holds: a sample post lives as long as the catalog, a published one as long as
/// someone holds it (it may leave the list meanwhile).
using PostRef = std::shared_ptr<const Post>;

/// Posts the users published from their projects, newest first: only what finds and lists them
/// (id, type, author, time, row), never their bodies, and only the newest that the store keeps
/// (at most kMaxPublishedPosts, of kMaxPublishedBytes together). One lock guards the list.
struct Published {
  mutable std::mutex mutex;
  std::deque<PostRef> posts;
  std::map<std::string, PostRef, std::less<>> byId;
  /// The storedBytes of `posts` together.
  std::size_t bytes = 0;

  PostRef find(std::string_view id) const;
  /// The published posts, newest first (optionally only those of one author).
  std::vector<PostRef> newestFirst(std::optional<std::string_view> author = std::nullopt) const;
  /// How many posts are kept once a new one of `incoming` bytes is added: the newest that fit
  /// both bounds, the new one always among them.
  std::size_t keptWith(std::size_t incoming) const;
  /// Adds `post` (its body dropped) as the newest, dropping the oldest that keptWith leaves out,
  /// as the store does.
  void add(Post post);
  std::size_t size() const;
  /// Drops every post of `author` from the list (a handler holding one keeps it, and finds its
  /// body gone from the store).
  void withdraw(std::string_view author);
};

/// The sample posts and the manifest's feeds, read once, and the posts published since.
struct Catalog {
  std::vector<Post> posts;
  std::map<std::string, std::size_t, std::less<>> byId;
  std::vector<std::string> forYou;
  std::vector<std::string> daily;
  std::map<std::string, std::vector<std::string>, std::less<>> categories;
  std::shared_ptr<Published> published = std::make_shared<Published>();

  /// A sample post, or else a published one; null for neither.
  PostRef find(std::string_view id) const;
};

/// A refusal, answered with the community error body {"message", "kind"}.
struct Failure {
  int status;
  std::string kind;
  std::string message;
};
[[noreturn]] void fail(int status, std::string kind, std::string message);

/// The strings of a JSON array (anything else: none).
std::vector<std::string> idList(const nlohmann::json& value);
std::optional<std::string> queryValue(const Request& request, std::string_view name);
/// A query number within [least, most]; absent is nullopt, anything else 400.
std::optional<std::int64_t> queryNumber(const Request& request, std::string_view name, std::int64_t least,
                                        std::int64_t most);

/// Which part of a list a page request asks for: "size" (1 to 100) and an opaque "page_cursor".
struct PageWindow {
  std::size_t offset = 0;
  std::size_t last = 0;
  std::size_t total = 0;
  /// The cursor of the next page, or nullopt after the last one.
  std::optional<std::string> next() const;
};
PageWindow pageWindow(const Request& request, std::size_t total);

/// What one user has done to the posts.
struct UserView {
  std::string user;
  std::set<std::string, std::less<>> liked;
  std::set<std::string, std::less<>> reported;
  std::vector<std::string> bookmarked;  // oldest first
};

/// Who follows whom and who holds which username, over every user's profile row.
struct ProfileIndex {
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> followers;  // followed -> followers
  std::map<std::string, std::string, std::less<>> owners;                            // lower-cased username -> user
  std::map<std::string, std::string, std::less<>> names;  // user with a profile -> lower-cased username

  /// Takes in (or, with `record` null, takes out) the user's row as stored.
  void put(const std::string& user, const nlohmann::json& record);
  void drop(const std::string& user, const nlohmann::json& record);
};

class State {
 public:
  State(StateStore& store, std::filesystem::path contentDir, BearerUserLookup users, AccountDeletion deleteAccount);

  StateStore& store() { return store_; }
  const Catalog& posts();
  /// The signed-in user of a request; 401 otherwise.
  std::string userOf(const Request& request) const;
  /// The user's own marks, from their record alone.
  UserView viewOf(const std::string& user) const;
  /// How many users of the services like the post (on top of the likes its record starts with).
  std::int64_t userLikes(std::string_view post) const;
  /// A post's members: a sample post's from memory, a published one's from the store; nullopt
  /// when a published post has left the store.
  std::optional<OrderedJson> body(const Post& post) const;
  /// A post as `view`'s user gets it: their marks and everyone's likes; nullopt as for body().
  std::optional<OrderedJson> render(const Post& post, const UserView& view) const;
  /// The public profile of a user of the services, as `viewer` sees it.
  static OrderedJson profileOf(const std::string& user, const std::string& viewer);
  /// The post `id`; 404 when there is none.
  PostRef known(const std::string& id);
  /// Adds `id` to, or removes it from, one of the user's lists; 409 when it already is (or is
  /// not) there.
  void toggle(const std::string& user, const std::string& id, const char* listName, bool add);
  /// Makes `post` (a post object as the app reads it) a published post of its author, served
  /// first in the recent feed and in the author's posts; kept in kPublishedFile.
  void publish(OrderedJson post);
  /// Deletes what the services keep of `user` (profile, follows, likes, bookmarks, reports,
  /// projects, published posts) and then the account's sign-in identities, each part committed
  /// before the next; a part that cannot be kept throws StateError, the parts before it staying
  /// deleted, so asking again finishes the deletion.
  void deleteUserData(const std::string& user);
  /// Moves the likers an earlier folder kept in each comment's row to rows of their own.
  void moveCommentLikersToRows();
  /// Held while one user's bounded records are counted and changed (comments, projects), so two
  /// requests of that user at once cannot both pass a bound. Users share a few locks.
  std::mutex& userLock(const std::string& user);
  /// Held while profiles are changed or the index is read, so the index stays as the store is.
  std::mutex& profilesLock() { return profilesMutex_; }
  /// Read once at start from every profile row and kept by each change: a profile is rendered
  /// from its own row and the viewer's, however many users there are. Only with profilesLock().
  ProfileIndex& profileIndex() { return profileIndex_; }

 private:
  StateStore& store_;
  std::filesystem::path contentDir_;
  BearerUserLookup users_;
  AccountDeletion deleteAccount_;
  std::once_flag loaded_;
  Catalog catalog_;
  // Keeps the published list in the store's order, so both drop the same oldest posts.
  std::mutex publishing_;
  std::array<std::mutex, 16> userLocks_;
  // Every user's likes counted by post once at start and kept as likes come and go, so a feed
  // reads only its own user's record however many users there are.
  mutable std::mutex likesMutex_;
  std::map<std::string, std::int64_t, std::less<>> userLikes_;
  std::mutex profilesMutex_;
  ProfileIndex profileIndex_;
};

/// Compact JSON text, members in the value's order.
Response answer(const OrderedJson& json);

using Body = std::function<Response(State&, const Request&, const std::string& user)>;
/// A handler that finds the signed-in user (401 without one) and answers refusals with the
/// community error body.
std::function<Response(const Request&)> guarded(std::shared_ptr<State> state, Body body);

void registerPostRoutes(Router& router, const std::shared_ptr<State>& state);
void registerInteractionRoutes(Router& router, const std::shared_ptr<State>& state);
void registerProjectRoutes(Router& router, const std::shared_ptr<State>& state);
void registerProfileRoutes(Router& router, const std::shared_ptr<State>& state);

/// The profile `profileId` as `viewer` sees it: a user's stored profile or a sample post's
/// author, with followers counted; nullopt for neither.
std::optional<OrderedJson> profileFor(State& state, const std::string& profileId, const std::string& viewer);

/// Deletes the user's profile row (their follows with it) and takes them out of the rows of those
/// who follow them, writing only those rows, in one transaction, and then out of the index; with
/// no row, only the followers' rows change.
void deleteProfileOf(State& state, const std::string& user);

/// A post object read into a Post; nullopt when it lacks "post_id", an object "data" or an
/// object "author".
std::optional<Post> postFrom(OrderedJson json);

}  // namespace dotwell::services::community
