/*
 * Serves a community of posts from two sources: sample posts loaded once from the content folder,
 * and the users' own publications, which live in the StateStore. Handlers run inside guarded,
 * which identifies the user from the bearer token and turns a Failure into an error response. They
 * gather post ids; postPage or postList then looks each one up again, and render adds the user's
 * marks and the like count. A publication's body stays in the store while its short description is
 * held in memory under a mutex, and users' likes are tallied in memory under another. The catalog
 * is loaded at the first call of posts().
 */
#include <Services/CommunityModule.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Json.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Services/CommunityState.h>
#include <Services/JsonInput.h>
#include <Services/Router.h>
#include <Services/ServicesLog.h>
#include <Services/StateStore.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <limits>
#include <utility>

namespace dotwell::services {

namespace community {

namespace {

namespace fs = std::filesystem;

// This is the limit handed to readFile for one sample post; the manifest is read under the JSON
// default instead.
constexpr std::size_t kMaxPostFileBytes = 4 * 1024 * 1024;
// Measured on the raw array of a batch request, before any id is looked up, so repeated ids count
// towards it too.
constexpr std::size_t kMaxBatchIds = 1000;

// A path that is not confined to the folder, an unreadable file, bad JSON and a malformed post all
// give the same empty result, so one bad post costs only itself: loadSamplePosts logs it and goes
// on.
std::optional<Post> readSamplePost(const fs::path& folder, const std::string& id) {
  const auto path = platform::confined(folder, id + ".json");
  if (!path) return std::nullopt;
  try {
    const auto text = platform::readFile(*path, kMaxPostFileBytes);
    if (!text) return std::nullopt;
    auto post = postFrom(OrderedJson::parse(*text));
    // The catalog indexes the post under the manifest's id, while feeds and render use post.id. If
    // the two differed, a feed would list an id that find cannot resolve.
    if (!post || post->id != id) return std::nullopt;
    return post;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The steps depend on each other: posts and byId are filled first, the feed lists are then
// filtered against them, and the categories are last written back into the posts. Without a
// readable manifest the catalog comes back empty, so the users' publications can still be served.
Catalog loadSamplePosts(const fs::path& contentDir) {
  Catalog catalog;
  nlohmann::json manifest;
  try {
    const auto text = platform::readFile(contentDir / "manifest.json", platform::json::kDefaultMaxBytes);
    if (!text) return catalog;
    manifest = platform::json::parse(*text);
  } catch (const std::exception& e) {
    servicesLog().error("community: the content manifest cannot be read: {}", e.what());
    return catalog;
  }
  if (!manifest.is_object()) return catalog;
  const auto folder = platform::confined(contentDir, manifest.value("posts_folder", std::string("posts")));
  if (!folder) return catalog;
  for (const std::string& id : idList(manifest.value("post_ids", nlohmann::json::array()))) {
    // An id repeated in the manifest is loaded once, at its first place; otherwise the feeds that
    // walk posts would show it twice.
    if (catalog.byId.count(id) != 0) continue;
    if (auto post = readSamplePost(*folder, id)) {
      // The index is the place the post is about to take, so it has to be read before push_back:
      // the first post gets 0.
      catalog.byId.emplace(id, catalog.posts.size());
      catalog.posts.push_back(std::move(*post));
    } else {
      servicesLog().warning("community: sample post {} is missing or malformed and is left out", id);
    }
  }
  // Drops ids without a loaded post and keeps the order of the rest. No publication has been added
  // at this point, so only sample posts pass, and byId.at below relies on that.
  const auto known = [&catalog](std::vector<std::string> ids) {
    std::erase_if(ids, [&catalog](const std::string& id) { return catalog.find(id) == nullptr; });
    return ids;
  };
  catalog.forYou = known(idList(manifest.value("shortlist_post_ids", nlohmann::json::array())));
  if (const auto months = manifest.find("daily_months"); months != manifest.end() && months->is_object()) {
    // Object keys are in ascending order: "2026-11" before "2026-12"; the feed starts with the newest.
    for (auto month = months->rbegin(); month != months->rend(); ++month) {
      // Within a month the manifest's order stays. With "2026-11" holding a and b, and "2026-12"
      // holding c, daily becomes c, a, b.
      for (const std::string& id : known(idList(*month))) catalog.daily.push_back(id);
    }
  }
  if (const auto categories = manifest.find("categories"); categories != manifest.end() && categories->is_object()) {
    for (const auto& [name, ids] : categories->items()) {
      catalog.categories[name] = known(idList(ids));
      for (const std::string& id : catalog.categories[name]) {
        // The relation is stored on the post as well, so that neighboursOf can compare two posts
        // without going through the category table.
        catalog.posts[catalog.byId.at(id)].categories.push_back(name);
      }
    }
  }
  return catalog;
}

// Folds one byte at a time. The cast to unsigned char is needed because tolower is undefined for
// negative values, which the bytes of non-ASCII text have where char is signed.
std::string lowerCased(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A page of posts: {"data", "next_page_cursor" ("" after the last page), "total"}.
Response postPage(State& state, const Request& request, const std::vector<std::string>& ids, const UserView& view) {
  // Called for its check alone: the number is not used, but one that is malformed or outside 0 to
  // 1000 ends the request with 400.
  queryNumber(request, "nb_comments", 0, 1000);
  PageWindow window = pageWindow(request, ids.size());
  OrderedJson data = OrderedJson::array();
  // A page holds at most kMaxPageBytes of published posts (each a whole drawing, up to 4 MiB), and
  // at least one post, so that paging goes on: the next page starts where this one stopped.
  std::size_t bytes = 0;
  for (std::size_t i = window.offset; i < window.last; ++i) {
    // A published post may have left the list since the ids were taken.
    const PostRef post = state.posts().find(ids[i]);
    // The size is tested before the post is added, and window.last moves back to the first post
    // left out. If a window from 20 to 30 is full at i = 24, the page covers 20 to 23 and the next
    // cursor is "o24".
    if (post && !data.empty() && bytes + post->storedBytes > kMaxPageBytes) {
      window.last = i;
      break;
    }
    if (post) bytes += post->storedBytes;
    // A post that has gone, or whose body can no longer be read, is skipped and not replaced. A
    // page can therefore hold fewer posts than "size" asks for, and the client has to go by the
    // cursor, not by the number of posts.
    if (auto rendered = post ? state.render(*post, view) : std::nullopt) data.push_back(std::move(*rendered));
  }
  OrderedJson body;
  body["data"] = std::move(data);
  // Read only after the loop, which may have lowered window.last.
  body["next_page_cursor"] = window.next().value_or("");
  body["total"] = window.total;
  return answer(body);
}

// Answers with a bare array in the order of ids; unknown ids are left out without an error, and a
// repeated id is rendered again. Nothing is cut by size here: the callers bound the number of ids
// beforehand.
Response postList(State& state, const std::vector<std::string>& ids, const UserView& view) {
  OrderedJson data = OrderedJson::array();
  for (const std::string& id : ids) {
    const PostRef post = state.posts().find(id);
    if (auto rendered = post ? state.render(*post, view) : std::nullopt) data.push_back(std::move(*rendered));
  }
  return answer(data);
}

// Posts sharing a category with `post`, in catalog order, without the post itself.
std::vector<std::string> neighboursOf(State& state, const Post& post) {
  std::vector<std::string> ids;
  for (const Post& other : state.posts().posts) {
    if (other.id == post.id) continue;
    const bool shares = std::any_of(post.categories.begin(), post.categories.end(), [&](const std::string& c) {
      return std::find(other.categories.begin(), other.categories.end(), c) != other.categories.end();
    });
    if (shares) ids.push_back(other.id);
  }
  return ids;
}

}  // namespace

// Insists only on post_id, data and author; the other fields fall back to an empty text or 0 when
// absent. A field that is present with the wrong type makes value() throw instead, which
// readSamplePost catches.
std::optional<Post> postFrom(OrderedJson json) {
  if (!json.is_object() || !json.contains("post_id") || !json["post_id"].is_string() || !json.contains("data") ||
      !json["data"].is_object() || !json.contains("author") || !json["author"].is_object()) {
    return std::nullopt;
  }
  Post post;
  // From here on json has been moved from, so the fields below are read through post.json.
  post.json = std::move(json);
  post.id = post.json["post_id"].get<std::string>();
  post.type = post.json.value("type", "");
  post.title = post.json["data"].value("title", "");
  post.authorId = post.json["author"].value("profile_id", "");
  post.createdAt = post.json.value("created_at", std::int64_t{0});
  post.likes = post.json.value("nb_likes", std::int64_t{0});
  return post;
}

// The result shares ownership, so a post stays valid for its holder even when another thread
// withdraws it or pushes it out right after the lock is released.
PostRef Published::find(std::string_view id) const {
  std::lock_guard lock(mutex);
  const auto found = byId.find(id);
  return found == byId.end() ? nullptr : found->second;
}

// add puts each post at the front, so the list is already in order and needs no sort. The result
// is a snapshot: posts published later do not appear in it.
std::vector<PostRef> Published::newestFirst(std::optional<std::string_view> author) const {
  std::lock_guard lock(mutex);
  std::vector<PostRef> list;
  for (const PostRef& post : posts) {
    if (!author || post->authorId == *author) list.push_back(post);
  }
  return list;
}

// Tells how many of the newest posts fit once one of `incoming` bytes is added. That one is
// counted first, so the answer is at least 1 even when it exceeds the byte bound alone. With a
// bound of 100, an incoming 40 and kept posts of 30, 20 and 25, the sums are 70, 90 and 115, so
// the answer is 3.
std::size_t Published::keptWith(std::size_t incoming) const {
  std::lock_guard lock(mutex);
  std::size_t kept = 1;
  std::size_t total = incoming;
  for (const PostRef& post : posts) {
    if (kept == kMaxPublishedPosts || total + post->storedBytes > kMaxPublishedBytes) break;
    ++kept;
    total += post->storedBytes;
  }
  return kept;
}

// The caller must have set row and storedBytes before this: the post is const from here on, body
// finds its text by the row, and the bounds are reckoned from the stored size.
void Published::add(Post post) {
  // The body is the store's to keep: a 4 MiB drawing held here as JSON took four times that, for
  // every post ever published.
  post.json = OrderedJson();
  auto shared = std::make_shared<const Post>(std::move(post));
  std::lock_guard lock(mutex);
  // Publishing an id again moves it to the front. The earlier post leaves the list and the byte
  // sum first, while byId still points to it; overwriting the entry before that would lose the
  // pointer needed to find it.
  if (auto earlier = byId.find(shared->id); earlier != byId.end()) {
    bytes -= earlier->second->storedBytes;
    std::erase(posts, earlier->second);
  }
  byId[shared->id] = shared;
  bytes += shared->storedBytes;
  posts.push_front(std::move(shared));
  // The oldest go first, as keptWith counts them.
  while (posts.size() > kMaxPublishedPosts || (posts.size() > 1 && bytes > kMaxPublishedBytes)) {
    // The last post is still needed for its size and id, so it is popped only after both have been
    // read. The newest post is never dropped for its bytes alone, because that test needs more
    // than one post.
    bytes -= posts.back()->storedBytes;
    byId.erase(posts.back()->id);
    posts.pop_back();
  }
}

std::size_t Published::size() const {
  std::lock_guard lock(mutex);
  return posts.size();
}

// List, index and byte sum change together under one lock, so no reader sees a post in one and not
// in another. The bookkeeping sits in the predicate, which is applied once to each post.
void Published::withdraw(std::string_view author) {
  std::lock_guard lock(mutex);
  std::erase_if(posts, [&](const PostRef& post) {
    if (post->authorId != author) return false;
    bytes -= post->storedBytes;
    byId.erase(post->id);
    return true;
  });
}

// Sample posts are looked up first and win over a publication with the same id. The pointer to a
// sample post owns nothing and points into the vector, so posts must not grow or move once
// requests are served.
PostRef Catalog::find(std::string_view id) const {
  auto found = byId.find(id);
  // The catalog outlives every request: its posts are lent without being owned.
  if (found != byId.end()) return PostRef(PostRef(), &posts[found->second]);
  return published->find(id);
}

// Does not return, so callers can use a value right after checking it this way. guarded catches
// the Failure and makes the response.
void fail(int status, std::string kind, std::string message) {
  throw Failure{status, std::move(kind), std::move(message)};
}

// Reads leniently: anything but an array gives an empty list, and elements that are not strings
// are dropped. Order and duplicates stay. A damaged list in a manifest or a user's row thus reads
// as a shorter one.
std::vector<std::string> idList(const nlohmann::json& value) {
  std::vector<std::string> ids;
  if (!value.is_array()) return ids;
  for (const auto& id : value) {
    if (id.is_string()) ids.push_back(id.get<std::string>());
  }
  return ids;
}

// The first of several equal names wins. A parameter present without text gives an empty string,
// which is not the same as an absent one.
std::optional<std::string> queryValue(const Request& request, std::string_view name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// An absent parameter gives nothing and leaves the choice to the caller; one that is present but
// wrong ends the request with 400.
std::optional<std::int64_t> queryNumber(const Request& request, std::string_view name, std::int64_t least,
                                        std::int64_t most) {
  const auto text = queryValue(request, name);
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // Comparing `end` with the end of the text refuses trailing characters: "10x" and "1.5" parse as
  // 10 and 1 but stop early. A number too large for 64 bits shows up in `error`.
  if (text->empty() || error != std::errc{} || end != text->data() + text->size() || value < least || value > most) {
    fail(400, "bad_request",
         std::string(name) + " must be a whole number from " + std::to_string(least) + " to " + std::to_string(most));
  }
  return value;
}

// `last` is one past the page's final place, so it is also where the next page starts. With a
// total of 25, a page ending at 20 gives "o20" and one ending at 25 gives nothing.
std::optional<std::string> PageWindow::next() const {
  if (last >= total) return std::nullopt;
  return "o" + std::to_string(last);
}

// Turns "size" and "page_cursor" into the half-open range from offset to last. With 25 ids,
// size=10 and cursor "o20" give 20 to 25.
PageWindow pageWindow(const Request& request, std::size_t total) {
  const auto size = queryNumber(request, "size", 1, kMaxPageSize);
  if (!size) fail(400, "bad_request", "size is required");
  PageWindow window;
  window.total = total;
  // An empty cursor is the first page: the client sends one only before it has any.
  if (const auto cursor = queryValue(request, "page_cursor"); cursor && !cursor->empty()) {
    // The digits are checked apart from the parse because from_chars stops at the first other
    // character without an error: "o12x" would otherwise pass as 12.
    const bool wellFormed = cursor->size() > 1 && cursor->front() == 'o' &&
                            std::all_of(cursor->begin() + 1, cursor->end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
    const auto [end, error] = std::from_chars(cursor->data() + 1, cursor->data() + cursor->size(), window.offset);
    // An offset equal to the total is accepted and gives an empty last page; only one beyond it is
    // refused. This also keeps last from falling below offset.
    if (!wellFormed || error != std::errc{} || window.offset > total) {
      fail(400, "bad_request", "page_cursor is not a cursor of this list");
    }
  }
  window.last = std::min(total, window.offset + static_cast<std::size_t>(*size));
  return window;
}

// The order matters: the indexes are added first because moveCommentLikersToRows already looks
// likes up by comment and liker. The posts are not read here but at the first call of posts().
State::State(StateStore& store, fs::path contentDir, BearerUserLookup users, AccountDeletion deleteAccount)
    : store_(store),
      contentDir_(std::move(contentDir)),
      users_(std::move(users)),
      deleteAccount_(std::move(deleteAccount)) {
  // What requests look records up by, so that one user's call reads the rows it names whatever
  // others have stored; a page of comments is counted without reading the post's comments. A
  // lookup by id and owner (or post) matches both members of the first index of each, so the
  // query planner takes it over the second, which would walk every row of the owner (or post).
  store_.addIndex(kCommentsFile, {"post_comment_id", "post_id"});
  store_.addIndex(kCommentsFile, {"post_id", "parent_post_comment_id"}, true);
  // A user's comments are counted against their bound on every new one.
  store_.addIndex(kCommentsFile, {"profile_id"}, true);
  store_.addIndex(kProjectsFile, {"project_id", "profile_id"});
  store_.addIndex(kProjectsFile, {"profile_id"});
  // A user's published posts are found by their author when the user deletes their data.
  store_.addIndex(kPublishedFile, {"author.profile_id"});
  // A comment's likes are counted by the comment; a user's like found by comment and liker, and
  // every like of a user when the user deletes their data.
  store_.addIndex(kCommentLikesFile, {"post_comment_id"}, true);
  store_.addIndex(kCommentLikesFile, {"post_comment_id", "profile_id"});
  store_.addIndex(kCommentLikesFile, {"profile_id"});
  moveCommentLikersToRows();
  // The tally is not stored itself; it is rebuilt from the users' rows at each start. A post found
  // in the "liked" lists of three users gets 3.
  const nlohmann::json all = store_.read(kUsersFile).value_or(nlohmann::json::object());
  if (all.is_object()) {
    for (const auto& [id, record] : all.items()) {
      if (!record.is_object()) continue;
      for (const std::string& post : idList(record.value("liked", nlohmann::json::array()))) ++userLikes_[post];
    }
  }
  const nlohmann::json profiles = store_.read(kProfilesFile).value_or(nlohmann::json::object());
  if (profiles.is_object())
    for (const auto& [id, record] : profiles.items()) profileIndex_.put(id, record);
}

// The first caller loads while others wait. Should loading throw, call_once lets the next caller
// start again, and assigning catalog_ anew discards what was half loaded. Afterwards only
// `published` changes, behind its own mutex, so the sample posts are read without a lock.
const Catalog& State::posts() {
  std::call_once(loaded_, [this] {
    catalog_ = loadSamplePosts(contentDir_);
    // Oldest first in the file: each one goes on top of the ones before it.
    // One at a time: the bodies are not kept, and all of them at once could be large.
    store_.forEachRecord(kPublishedFile, [this](std::int64_t row, const nlohmann::json& json) {
      // The store's JSON and OrderedJson are different types, so the record crosses over as text.
      // A record that postFrom refuses is not listed, but its row stays in the store.
      if (auto post = postFrom(OrderedJson::parse(json.dump()))) {
        post->row = row;
        post->storedBytes = storedSize(json);
        catalog_.published->add(std::move(*post));
      }
    });
  });
  return catalog_;
}

// Either gives a user id or leaves with 401. guarded calls it before the handler, so no handler
// runs without a user.
std::string State::userOf(const Request& request) const {
  auto user = bearerUserOf(request, users_);
  if (!user) fail(401, "unauthorized", "a bearer token of a signed-in account is required");
  return *user;
}

// Taken once per request, so that a whole page is marked from the same reading of the user's row.
// Bookmarks stay a list because their order is shown; likes and reports are only tested for
// membership. A user without a row gets an empty view.
UserView State::viewOf(const std::string& user) const {
  UserView view;
  view.user = user;
  const nlohmann::json mine = store_.member(kUsersFile, user).value_or(nlohmann::json());
  if (!mine.is_object()) return view;
  for (const std::string& post : idList(mine.value("liked", nlohmann::json::array()))) view.liked.insert(post);
  view.bookmarked = idList(mine.value("bookmarked", nlohmann::json::array()));
  for (const std::string& post : idList(mine.value("reported", nlohmann::json::array()))) view.reported.insert(post);
  return view;
}

// Counts only the likes given by users here; render adds them to the number the post came with.
std::int64_t State::userLikes(std::string_view post) const {
  std::lock_guard lock(likesMutex_);
  const auto found = userLikes_.find(post);
  return found == userLikes_.end() ? 0 : found->second;
}

// An empty post.json marks a publication, as Published::add clears it; a sample post carries its
// own. Both ways return a copy that the caller may change.
std::optional<OrderedJson> State::body(const Post& post) const {
  if (!post.json.is_null()) return post.json;
  // One row by its key, however many posts there are.
  const auto found = store_.recordAt(kPublishedFile, post.row);
  // The row is checked against the id, so a row that is gone or belongs to another post gives
  // nothing instead of a wrong drawing.
  if (!found || !found->is_object() || found->value("post_id", "") != post.id) return std::nullopt;
  return OrderedJson::parse(found->dump());
}

// The marks go into a copy, so one user's view never reaches another's. A post that came with 120
// likes and was liked by 3 users here shows 123.
std::optional<OrderedJson> State::render(const Post& post, const UserView& view) const {
  auto stored = body(post);
  if (!stored) return std::nullopt;
  OrderedJson& json = *stored;
  json["nb_likes"] = post.likes + userLikes(post.id);
  json["liked"] = view.liked.count(post.id) != 0;
  json["bookmarked"] = std::find(view.bookmarked.begin(), view.bookmarked.end(), post.id) != view.bookmarked.end();
  json["reported"] = view.reported.count(post.id) != 0;
  return stored;
}

// Builds a default profile from the id alone, without reading the store. The id "abcdef1234" gives
// the username "user_abcdef12"; an id shorter than eight characters is used whole.
OrderedJson State::profileOf(const std::string& user, const std::string& viewer) {
  OrderedJson profile;
  profile["profile_id"] = user;
  profile["username"] = "user_" + user.substr(0, 8);
  profile["display_name"] = "";
  profile["profile_picture_file_id"] = "invalid_remote_id";
  profile["bio"] = "";
  for (const char* counter : {"nb_follows", "nb_followers", "nb_likes", "nb_posts"}) profile[counter] = 0;
  profile["followed"] = false;
  profile["reported"] = false;
  profile["is_me"] = user == viewer;
  return profile;
}

// The result is never null: an unknown id leaves with 404, so callers dereference it at once.
PostRef State::known(const std::string& id) {
  PostRef post = posts().find(id);
  if (!post) fail(404, "not_found", "no such post");
  return post;
}

// Users share a fixed set of mutexes, picked by the hash of the id, so the set does not grow with
// the users. Two users can get the same mutex, so a thread must not hold one user's lock while
// taking another's.
std::mutex& State::userLock(const std::string& user) {
  return userLocks_[std::hash<std::string>{}(user) % userLocks_.size()];
}

// Puts a post into one of the user's lists or takes it out. listName is both the member of the row
// and the word in the message, as in "already liked" or "not bookmarked".
void State::toggle(const std::string& user, const std::string& id, const char* listName, bool add) {
  store_.updateMember(kUsersFile, user, [&](nlohmann::json& record) {
    if (!record.is_object()) record = nlohmann::json::object();
    nlohmann::json& list = record[listName];
    if (!list.is_array()) list = nlohmann::json::array();
    const auto at = std::find(list.begin(), list.end(), id);
    // True when the list is already as asked: present when adding, or absent when removing. Both
    // are conflicts, so a repeated request cannot count a like twice.
    if ((at != list.end()) == add) {
      fail(409, "conflict", std::string(add ? "already " : "not ") + listName);
    }
    if (add) {
      list.push_back(id);
    } else {
      list.erase(at);
    }
  });
  // Counted once the change is kept: a refused one (409, a full disk) changes no count.
  if (std::string_view(listName) != "liked") return;
  std::lock_guard lock(likesMutex_);
  auto& count = userLikes_[id];
  count += add ? 1 : -1;
  // A missing entry reads as 0 in userLikes, so the map keeps only posts that have likes from
  // users.
  if (count <= 0) userLikes_.erase(id);
}

void State::publish(OrderedJson json) {
  auto post = postFrom(json);
  // This is a logic_error and not a Failure, so guarded does not turn it into a response: the
  // caller has to pass a complete post.
  if (!post) throw std::logic_error("a published post needs post_id, data and author");
  const nlohmann::json record = nlohmann::json::parse(json.dump());
  // Measured on the same JSON type as in posts(), so a post weighs the same now and after a
  // restart.
  post->storedBytes = storedSize(record);
  // Kept in the file first: a post that cannot be kept is not served either. The store and the
  // list drop the same oldest posts.
  const std::lock_guard lock(publishing_);
  // Everything from here to the end must stay under the one lock. Another publication in between
  // could change the number to keep, or make newestRow name the other post's row.
  Published& published = *posts().published;
  store_.appendRecord(kPublishedFile, record, published.keptWith(post->storedBytes));
  post->row = store_.newestRow(kPublishedFile);
  published.add(std::move(*post));
}

void State::moveCommentLikersToRows() {
  // Earlier folders kept a comment's likers in its row; each becomes a row of its own, and the row
  // loses the list (a like already moved, should a move have been cut short, is not moved twice).
  std::vector<std::pair<std::string, std::vector<std::string>>> liked;
  // The likers are only gathered here and moved afterwards, so the store is not changed while its
  // records are being walked.
  store_.forEachRecord(kCommentsFile, [&](std::int64_t, const nlohmann::json& comment) {
    const auto likers = comment.is_object() ? comment.find("likers") : comment.end();
    if (comment.is_object() && likers != comment.end() && likers->is_array() && !likers->empty())
      liked.emplace_back(comment.value("post_comment_id", ""), idList(*likers));
  });
  for (const auto& [comment, likers] : liked) {
    std::vector<nlohmann::json> rows;
    for (const std::string& liker : likers) {
      if (store_.countWhere(kCommentLikesFile, {{"post_comment_id", comment}, {"profile_id", liker}}) == 0)
        rows.push_back({{"post_comment_id", comment}, {"profile_id", liker}});
    }
    // The largest std::size_t is given as the number of records to keep, so adding these rows
    // pushes out no earlier like.
    store_.appendRecords(kCommentLikesFile, rows, static_cast<std::size_t>(-1));
    // The old list goes only after its rows have been added. Stopping in between leaves both,
    // which the next start sorts out; the other order would lose the likes.
    store_.updateRecordWhere(kCommentsFile, {{"post_comment_id", comment}},
                             [](nlohmann::json& record) { record.erase("likers"); });
  }
}

// Can be asked for again after failing halfway: once the user's row is cleared it yields no likes,
// so the counts are not lowered a second time.
void State::deleteUserData(const std::string& user) {
  // Likes, bookmarks and reports all live in the user's row; the likes leave the counts once the
  // row is gone.
  std::vector<std::string> liked;
  // The likes are taken from the row in the same callback that clears it, so the list matches
  // exactly what is removed.
  store_.updateMember(kUsersFile, user, [&liked](nlohmann::json& record) {
    if (record.is_object()) liked = idList(record.value("liked", nlohmann::json::array()));
    record = nullptr;
  });
  {
    std::lock_guard lock(likesMutex_);
    for (const std::string& post : liked) {
      const auto found = userLikes_.find(post);
      if (found != userLikes_.end() && --found->second <= 0) userLikes_.erase(found);
    }
  }
  // The size has to be taken before the projects are removed, since afterwards there is nothing
  // left to measure; forgetProjectBytes then receives it.
  const std::size_t projectBytes = store_.bytesWhere(kProjectsFile, {{"profile_id", user}});
  store_.removeRecordsWhere(kProjectsFile, {{"profile_id", user}});
  forgetProjectBytes(*this, user, projectBytes);
  store_.removeRecordsWhere(kCommentLikesFile, {{"profile_id", user}});
  {
    // The list follows the store only once the rows are gone, and no post is published meanwhile.
    const std::lock_guard lock(publishing_);
    store_.removeRecordsWhere(kPublishedFile, {{"author.profile_id", user}});
    posts().published->withdraw(user);
  }
  deleteProfileOf(*this, user);
  // Last, so that the person can still sign in to ask again should a part before fail.
  if (deleteAccount_) deleteAccount_(user);
}

// Bytes that are not valid UTF-8 are written as the replacement character. The default handler
// would throw, and one bad title would cost the whole page.
Response answer(const OrderedJson& json) {
  return Response::bytes(json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace), "application/json");
}

// The handler holds a share of the state, which therefore lives as long as the route does. Only
// Failure and HttpError become responses here; any other exception passes on to the caller.
std::function<Response(const Request&)> guarded(std::shared_ptr<State> state, Body body) {
  return [state = std::move(state), body = std::move(body)](const Request& request) {
    try {
      const std::string user = state->userOf(request);
      return body(*state, request, user);
    } catch (const Failure& failure) {
      return Response::failure(failure.status, failure.kind, failure.message);
    } catch (const HttpError& error) {
      return Response::failure(error.status(), "bad_request", error.what());
    }
  };
}

void registerPostRoutes(Router& router, const std::shared_ptr<State>& state) {
  const std::string social = CommunityModule::kSocialPrefix;
  const std::string recommendation = CommunityModule::kRecommendationPrefix;

  // Social: the user's own marks, posts and bookmarks.
  router.post(social + "/posts", guarded(state, [](State& s, const Request& request, const std::string& user) {
                const nlohmann::json body = request.jsonBody();
                if (!body.is_object() || !body.contains("ids") || !body["ids"].is_array()) {
                  fail(400, "bad_request", "body.ids must be an array of post ids");
                }
                if (body["ids"].size() > kMaxBatchIds) fail(400, "bad_request", "body.ids holds too many ids");
                // One id that is not a string refuses the whole batch. idList would drop it
                // silently, and the client could not tell it from an unknown post.
                for (const auto& id : body["ids"]) {
                  if (!id.is_string()) fail(400, "bad_request", "body.ids must hold strings");
                }
                // Whole numbers from 0 pass, while -1 and 2.0 are refused. The value is only
                // checked, not used.
                if (body.contains("nb_comments") && !body["nb_comments"].is_number_unsigned()) {
                  fail(400, "bad_request", "body.nb_comments must be a whole number");
                }
                return postList(s, idList(body["ids"]), s.viewOf(user));
              }));
  router.del(social + "/posts/:id",
             guarded(state, [](State& s, const Request& request, const std::string&) -> Response {
               s.known(request.param("id"));
               fail(403, "forbidden", "only the author can delete a post");
             }));
  router.put(social + "/posts/:id/status",
             guarded(state, [](State& s, const Request& request, const std::string&) -> Response {
               s.known(request.param("id"));
               const nlohmann::json body = request.jsonBody();
               if (!body.is_object() || !body.contains("status") || !body["status"].is_string()) {
                 fail(400, "bad_request", "body.status must be a string");
               }
               fail(403, "forbidden", "only the author can change a post's status");
             }));
  // The first pass registers the POST routes that set a mark, the second the DELETE routes that
  // remove it. The handlers copy `add`, as the loop variable is gone when a request arrives.
  for (const bool add : {true, false}) {
    // listName is kept as a plain pointer for the life of the route, so it has to be a string
    // literal.
    const auto mark = [add](const char* listName) {
      return [add, listName](State& s, const Request& request, const std::string& user) {
        // Checked before the toggle, so an unknown post gets 404 and leaves no mark in the user's
        // row.
        s.known(request.param("id"));
        s.toggle(user, request.param("id"), listName, add);
        return Response::bytes("", "application/json", 204);
      };
    };
    const auto route = [&router, add](const std::string& path, std::function<Response(const Request&)> handler) {
      if (add) {
        router.post(path, std::move(handler));
      } else {
        router.del(path, std::move(handler));
      }
    };
    route(social + "/posts/:id/likes", guarded(state, mark("liked")));
    route(social + "/bookmarks/posts/:id", guarded(state, mark("bookmarked")));
  }
  router.get(social + "/bookmarks/posts", guarded(state, [](State& s, const Request& request, const std::string& user) {
               const UserView view = s.viewOf(user);
               const auto type = queryValue(request, "post_type");
               const auto author = queryValue(request, "post_author");
               std::vector<std::string> ids;
               // toggle appends at the end, so walking backwards shows the latest bookmark first.
               // Posts that are gone or filtered out are dropped before paging, so that "total"
               // counts only what matched.
               for (auto id = view.bookmarked.rbegin(); id != view.bookmarked.rend(); ++id) {
                 const PostRef post = s.posts().find(*id);
                 if (!post || (type && post->type != *type)) continue;
                 if (author) {
                   const bool mine = post->authorId == user;
                   // "post_author" is "me", "not_me" or a profile id. For the user u1, "not_me"
                   // drops u1's own posts, and "u2" keeps only those by u2.
                   if ((*author == "me" && !mine) || (*author == "not_me" && mine) ||
                       (*author != "me" && *author != "not_me" && post->authorId != *author)) {
                     continue;
                   }
                 }
                 ids.push_back(*id);
               }
               return postPage(s, request, ids, view);
             }));
  router.get(social + "/profiles/:id/posts",
             guarded(state, [](State& s, const Request& request, const std::string& user) {
               const std::string profile = request.param("id") == "me" ? user : request.param("id");
               std::vector<std::string> ids;
               // The profile's publications come first, newest on top, followed by the sample
               // posts of the same author in catalog order.
               for (const PostRef& post : s.posts().published->newestFirst(profile)) ids.push_back(post->id);
               for (const Post& post : s.posts().posts) {
                 if (post.authorId == profile) ids.push_back(post.id);
               }
               return postPage(s, request, ids, s.viewOf(user));
             }));

  // Recommendation: the feeds. Literal paths come before the ones with a post id.
  using Feed = std::function<std::vector<std::string>(State&, const Request&, const UserView&)>;
  // The helper captures by reference but is used only during this call; the handler it registers
  // copies `ids`. The view is read once and serves both to choose the posts and to mark them.
  const auto feed = [&](const std::string& path, Feed ids) {
    router.get(recommendation + path, guarded(state, [ids](State& s, const Request& request, const std::string& user) {
                 const UserView view = s.viewOf(user);
                 return postPage(s, request, ids(s, request, view), view);
               }));
  };
  feed("/posts/for-you", [](State& s, const Request&, const UserView&) { return s.posts().forYou; });
  feed("/posts/daily", [](State& s, const Request&, const UserView&) { return s.posts().daily; });
  feed("/posts/following", [](State&, const Request&, const UserView&) { return std::vector<std::string>{}; });
  feed("/posts/recent", [](State& s, const Request&, const UserView&) {
    std::vector<const Post*> sorted;
    // Pointers are sorted instead of posts, whose JSON bodies would be costly to copy. They stay
    // valid because the sample posts do not change after loading.
    for (const Post& post : s.posts().posts) sorted.push_back(&post);
    // Posts of the same time keep their catalog order, so the order is the same for each page of
    // the list.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->createdAt > b->createdAt; });
    std::vector<std::string> ids;
    // The users' publications are the newest of all.
    for (const PostRef& post : s.posts().published->newestFirst()) ids.push_back(post->id);
    for (const Post* post : sorted) ids.push_back(post->id);
    return ids;
  });
  feed("/posts/most-liked", [](State& s, const Request& request, const UserView&) {
    // With "last_days" at most 36500 and "from" not negative, the subtraction below cannot
    // overflow.
    const auto days = queryNumber(request, "last_days", 1, 36500);
    const auto from = queryNumber(request, "from", 0, std::numeric_limits<std::int64_t>::max() / 1000);
    const std::int64_t endSeconds = from ? *from
                                         : std::chrono::duration_cast<std::chrono::seconds>(
                                               platform::Clock::shared().now().time_since_epoch())
                                               .count();
    std::vector<std::pair<std::int64_t, const Post*>> sorted;
    for (const Post& post : s.posts().posts) {
      // The sample posts date themselves in milliseconds.
      const std::int64_t created = post.createdAt / 1000;
      // Both ends are included: from=1000000 and last_days=1 keep the times from 913600 to
      // 1000000. Without "last_days" nothing is filtered, whatever "from" says.
      if (days && (created > endSeconds || created < endSeconds - *days * 86400)) continue;
      // Each count is read once and kept beside its post. Reading it while comparing could give
      // the sort changing answers, as other users may like posts meanwhile.
      sorted.emplace_back(post.likes + s.userLikes(post.id), &post);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> ids;
    for (const auto& entry : sorted) ids.push_back(entry.second->id);
    return ids;
  });
  feed("/posts/might-like", [](State& s, const Request&, const UserView& view) {
    std::vector<std::string> ids;
    for (const Post& post : s.posts().posts) {
      if (view.liked.count(post.id) == 0) ids.push_back(post.id);
    }
    return ids;
  });
  feed("/posts/search", [](State& s, const Request& request, const UserView&) {
    const auto q = queryValue(request, "q");
    if (!q) fail(400, "bad_request", "q is required");
    // The query is folded once for all titles. An empty "q" is found in each title, so it lists
    // all sample posts of the asked type.
    const std::string needle = lowerCased(*q);
    const auto type = queryValue(request, "post_type");
    std::vector<std::string> ids;
    for (const Post& post : s.posts().posts) {
      if (type && post.type != *type) continue;
      if (lowerCased(post.title).find(needle) != std::string::npos) ids.push_back(post.id);
    }
    return ids;
  });
  feed("/categories/:id/browse", [](State& s, const Request& request, const UserView&) {
    const auto found = s.posts().categories.find(request.param("id"));
    if (found == s.posts().categories.end()) fail(404, "not_found", "no such category");
    return found->second;
  });
  feed("/posts/:id/similar", [](State& s, const Request& request, const UserView&) {
    // The temporary PostRef lives until the end of the full expression, so the post stays valid
    // while neighboursOf reads it.
    return neighboursOf(s, *s.known(request.param("id")));
  });
  for (const char* kind : {"/might-like", "/post-play"}) {
    router.get(recommendation + "/posts/:id" + kind,
               guarded(state, [](State& s, const Request& request, const std::string& user) {
                 queryNumber(request, "nb_comments", 0, 1000);
                 std::vector<std::string> ids = neighboursOf(s, *s.known(request.param("id")));
                 // Keeps the first neighbours in catalog order. The result is a bare array with no
                 // cursor, so the rest cannot be paged to.
                 if (ids.size() > static_cast<std::size_t>(kShortListSize)) ids.resize(kShortListSize);
                 return postList(s, ids, s.viewOf(user));
               }));
  }
}

}  // namespace community

CommunityModule::CommunityModule(StateStore& state, std::filesystem::path contentDir, BearerUserLookup users,
                                 AccountDeletion deleteAccount)
    : state_(std::make_shared<community::State>(state, std::move(contentDir), std::move(users),
                                                std::move(deleteAccount))) {}

CommunityModule::~CommunityModule() = default;

// The four groups of routes share one State, and with it the same like counts, locks and
// publications.
void CommunityModule::registerRoutes(Router& router) {
  community::registerPostRoutes(router, state_);
  community::registerInteractionRoutes(router, state_);
  community::registerProjectRoutes(router, state_);
  community::registerProfileRoutes(router, state_);
}

}  // namespace dotwell::services
