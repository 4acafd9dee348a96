// Inside the community module: the users' profiles on the social service and the top profiles on
// the recommendation service, kept in "community_profiles.json" (per user: "username",
// "display_name", "profile_picture_file_id", "bio", "preferred_language", and "follows", the
// profile ids the user follows). The sample posts' authors ("Dotwell Studio") are profiles too.
//
//   GET    /social/profiles/<id or me>              a profile (404 unknown; mine, until created,
//                                                   one with an empty username, as a new
//                                                   account's is)
//   PUT    /social/profiles/me                      create or update my profile (200 both):
//                                                   exactly the five text members; the picture
//                                                   "" or a file the file service stores; a
//                                                   username another user has is 409
//   DELETE /social/profiles/me                      deletes it and the user's data: follows,
//                                                   likes, bookmarks, reports, projects,
//                                                   published posts, and the account's sign-in
//                                                   identities (the next sign-in is a new account);
//                                                   204 also when nothing was kept
//   POST, DELETE /social/profiles/<id>/followers    follow, unfollow (409 when already so)
//   GET    /social/profiles/<id>/followers?size=&page_cursor=, /social/profiles/<id>/follows?...,
//          /social/posts/<id>/likes?...             pages of profiles
//   GET    /social/profiles?query=&size=&next_page_cursor=   profiles whose username or display
//                                                   name holds the query (case-insensitive)
//   GET    /recommendation/profiles/top?size=&page_cursor=   the sample authors, then the users by
//                                                   followers
//
// Refusals are 400 naming the member; every change is one atomic read-modify-write.
#include <Services/CommunityModule.h>
#include <Services/CommunityState.h>
#include <Services/Router.h>
#include <Services/StateStore.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace dotwell::services::community {

namespace {

// Every limit here counts bytes, not characters, and is inclusive: a 64-byte name passes and a
// 65-byte one is refused. kMaxNameBytes also bounds the display name and the picture id.
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxBioBytes = 500;
constexpr std::size_t kMaxLanguageBytes = 16;
constexpr std::size_t kMaxQueryBytes = 100;
constexpr std::size_t kMaxProfileIdBytes = 128;

// Usernames and search texts are compared in this form, so "Pixel" and "PIXEL" are the same name.
// The cast to unsigned char is needed because tolower is undefined for a negative char, which a
// byte above 127 can be.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A missing file, or one whose top level is not an object, reads as an empty object, so callers
// can iterate the result without checking it.
nlohmann::json allProfiles(State& state) {
  auto all = state.store().read(kProfilesFile).value_or(nlohmann::json::object());
  return all.is_object() ? all : nlohmann::json::object();
}

/// The user's profile row; null when there is none.
nlohmann::json profileRow(State& state, std::string_view user) {
  auto row = state.store().member(kProfilesFile, user).value_or(nlohmann::json());
  return row.is_object() ? row : nlohmann::json();
}

// A row may exist without a profile: follow() creates one holding only "follows" for a user who
// has never saved a name. The presence of "username" is what tells the two apart.
bool hasProfile(const nlohmann::json& row) { return row.is_object() && row.contains("username"); }

bool hasProfile(const nlohmann::json& all, const std::string& user) {
  const auto it = all.find(user);
  return it != all.end() && hasProfile(*it);
}

std::vector<std::string> followsOf(const nlohmann::json& row) {
  // value() throws on anything but an object, and profileRow gives null for an unknown user, so
  // that case has to leave here with an empty list.
  if (!row.is_object()) return {};
  return idList(row.value("follows", nlohmann::json::array()));
}

/// Who follows `id`, in the order of their ids.
std::vector<std::string> followersOf(State& state, const std::string& id) {
  // The ids are copied out while the lock is held, because the set may change as soon as it is
  // released. The copy also lets profilePage run without the lock, which followerCount takes again
  // for each rendered profile.
  const std::lock_guard lock(state.profilesLock());
  const auto& followers = state.profileIndex().followers;
  const auto found = followers.find(id);
  if (found == followers.end()) return {};
  return {found->second.begin(), found->second.end()};
}

/// The distinct authors of the sample posts, in catalog order.
std::vector<const Post*> sampleAuthors(State& state) {
  // The pointers refer to entries of the state's own post list. They own nothing and hold only
  // while that list stays in place.
  std::vector<const Post*> authors;
  for (const Post& post : state.posts().posts) {
    const bool seen = std::any_of(authors.begin(), authors.end(),
                                  [&](const Post* p) { return p->authorId == post.authorId; });
    // The first post of an author is the one kept, so its "author" object is the one render and
    // the search read. Posts without an author id are left out.
    if (!seen && !post.authorId.empty()) authors.push_back(&post);
  }
  return authors;
}

std::size_t followerCount(State& state, const std::string& id) {
  const std::lock_guard lock(state.profilesLock());
  const auto& followers = state.profileIndex().followers;
  const auto found = followers.find(id);
  // No entry means no followers: follow() and ProfileIndex::drop remove a set once its last
  // follower has gone.
  return found == followers.end() ? 0 : found->second.size();
}

// Looks for a saved profile first and for a sample author second, and returns nullopt when the id
// is neither. A user whose row holds only follows therefore gives nullopt too, and each caller
// decides what to show then.
std::optional<OrderedJson> render(State& state, const std::string& id, const std::string& viewer) {
  const auto followers = followerCount(state, id);
  const nlohmann::json row = profileRow(state, id);
  // When viewers look at themselves the row already read is used again, which spares a second read
  // of the store.
  const auto viewerFollows = followsOf(viewer == id ? row : profileRow(state, viewer));
  const bool followed = std::find(viewerFollows.begin(), viewerFollows.end(), id) != viewerFollows.end();
  if (hasProfile(row)) {
    OrderedJson profile;
    profile["profile_id"] = id;
    profile["username"] = row.value("username", "");
    profile["display_name"] = row.value("display_name", "");
    profile["profile_picture_file_id"] = row.value("profile_picture_file_id", "");
    profile["bio"] = row.value("bio", "");
    // Counted from the row itself, while the number of followers comes from the index, since a row
    // records only whom its user follows.
    profile["nb_follows"] = followsOf(row).size();
    profile["nb_followers"] = followers;
    profile["nb_likes"] = 0;
    profile["nb_posts"] = state.posts().published->newestFirst(id).size();
    profile["followed"] = followed;
    profile["reported"] = false;
    profile["is_me"] = id == viewer;
    return profile;
  }
  for (const Post* post : sampleAuthors(state)) {
    if (post->authorId != id) continue;
    OrderedJson profile = post->json["author"];
    // The catalog's own figure is a base to which the real followers are added: a sample author
    // listed with 120 and followed by 3 users shows 123. A catalog entry without the figure starts
    // from 0.
    profile["nb_followers"] = profile.value("nb_followers", std::int64_t{0}) + static_cast<std::int64_t>(followers);
    profile["followed"] = followed;
    profile["is_me"] = false;
    return profile;
  }
  return std::nullopt;
}

// Only the ids inside the requested window are rendered, while "total" counts all of them. The
// caller must pass the ids in an order that stays the same between requests, or the pages would
// overlap or skip entries.
Response profilePage(State& state, const Request& request, const std::vector<std::string>& ids,
                     const std::string& viewer) {
  const PageWindow window = pageWindow(request, ids.size());
  OrderedJson body;
  body["data"] = OrderedJson::array();
  for (std::size_t i = window.offset; i < window.last; ++i) {
    // An id can be listed without having a profile, such as a user who liked a post but never
    // saved a name. The fallback keeps an entry for it, so a page holds as many profiles as its
    // window.
    body["data"].push_back(render(state, ids[i], viewer).value_or(State::profileOf(ids[i], viewer)));
  }
  // An empty cursor tells the client that there is no further page.
  body["next_page_cursor"] = window.next().value_or("");
  body["total"] = window.total;
  return answer(body);
}

const std::string& checkedId(const Request& request) {
  const std::string& id = request.param("id");
  if (id.size() > kMaxProfileIdBytes)
    fail(400, "bad_request", fmt::format("id is longer than {} bytes", kMaxProfileIdBytes));
  return id;
}

// Reads one required text member; a missing one is refused just like one of another type. The
// limit is in bytes, so in UTF-8 an "é" uses two. For the username the refusal reads
// "body.username must be non-empty and at most 64 bytes", for the bio "body.bio must be at most
// 500 bytes".
std::string textMember(const nlohmann::json& body, const char* key, std::size_t maxBytes, bool mayBeEmpty) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_string()) fail(400, "bad_request", fmt::format("body.{} must be a string", key));
  const auto text = it->get<std::string>();
  if ((!mayBeEmpty && text.empty()) || text.size() > maxBytes) {
    fail(400, "bad_request",
         fmt::format("body.{} must be {}at most {} bytes", key, mayBeEmpty ? "" : "non-empty and ", maxBytes));
  }
  return text;
}

/// "" or the id of a file the community file service stores.
bool knownPicture(State& state, const std::string& id) {
  if (id.empty()) return true;
  // Only digits, the letters a to f and "-" may appear, so an id can hold neither "/" nor "." and
  // cannot name a path outside the folder. This is tested before the path is built: for "../x" the
  // && below stops and the disk is not touched.
  const bool plain = id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
                       return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
                     });
  // With the error_code form a missing file gives false instead of an exception. symlink_status
  // does not follow links, so a link stored under the id does not count as a file.
  std::error_code error;
  return plain && std::filesystem::is_regular_file(
                      std::filesystem::symlink_status(state.store().folder() / "murra_files" / id, error));
}

Response updateMine(State& state, const Request& request, const std::string& user) {
  const nlohmann::json body = request.jsonBody();
  if (!body.is_object()) fail(400, "bad_request", "body must be an object");
  // These names must match the textMember calls below. A member read there but missing here would
  // be refused as unexpected whenever a client sent it.
  static constexpr std::array<const char*, 5> kMembers{"username", "display_name", "profile_picture_file_id", "bio",
                                                       "preferred_language"};
  for (const auto& member : body.items()) {
    const std::string& key = member.key();
    if (std::find_if(kMembers.begin(), kMembers.end(), [&](const char* k) { return key == k; }) == kMembers.end()) {
      fail(400, "bad_request", fmt::format("body.{} is not expected", key));
    }
  }
  // All five members are required, so a PUT replaces the whole profile text rather than patching
  // it. The calls run in this order, and a body with several mistakes is refused for the first one
  // met.
  const auto username = textMember(body, "username", kMaxNameBytes, false);
  const auto displayName = textMember(body, "display_name", kMaxNameBytes, true);
  const auto picture = textMember(body, "profile_picture_file_id", kMaxNameBytes, true);
  const auto bio = textMember(body, "bio", kMaxBioBytes, true);
  const auto language = textMember(body, "preferred_language", kMaxLanguageBytes, true);
  // The disk is looked at before the lock is taken, so other users' profile changes do not wait
  // for it.
  if (!knownPicture(state, picture)) fail(400, "bad_request", "body.profile_picture_file_id names no stored file");
  {
    // The name is checked and taken under the lock, so two users cannot both take one.
    const std::lock_guard lock(state.profilesLock());
    ProfileIndex& index = state.profileIndex();
    // Finding the user as the owner is no conflict, which lets them save the profile under the
    // same name or change only its case, from "pixel" to "Pixel".
    if (const auto owner = index.owners.find(lower(username)); owner != index.owners.end() && owner->second != user)
      fail(409, "conflict", "the username is taken");
    nlohmann::json before;
    nlohmann::json after;
    state.store().updateMember(kProfilesFile, user, [&](nlohmann::json& record) {
      // The row as it was is kept for index.drop, which needs the old follows. Only the five text
      // members are assigned, so "follows" survives the update.
      before = record;
      if (!record.is_object()) record = nlohmann::json::object();
      record["username"] = username;
      record["display_name"] = displayName;
      record["profile_picture_file_id"] = picture;
      record["bio"] = bio;
      record["preferred_language"] = language;
      after = record;
    });
    // The index is touched only after the store call has returned, so a failed write leaves it as
    // it was. drop must come before put: it finds the old username through names[user], which put
    // overwrites, and the old name would otherwise stay taken.
    index.drop(user, before);
    index.put(user, after);
  }
  OrderedJson answerBody;
  answerBody["profile_id"] = user;
  answerBody["username"] = username;
  answerBody["display_name"] = displayName;
  answerBody["profile_picture_file_id"] = picture;
  answerBody["bio"] = bio;
  // 200 for a creation too: the community library accepts only a 200 (another 2xx fails the
  // update and stores nothing), and these routes stand in for the service it speaks to.
  return answer(answerBody);
}

void follow(State& state, const std::string& user, const std::string& target, bool add) {
  if (target == user) fail(400, "bad_request", "a profile does not follow itself");
  // Rendering the target is the test for its existence, so sample authors can be followed as well
  // as users. It runs before the lock below because followerCount takes and releases the same
  // lock.
  if (!profileFor(state, target, user)) fail(404, "not_found", "no such profile");
  const std::lock_guard lock(state.profilesLock());
  state.store().updateMember(kProfilesFile, user, [&](nlohmann::json& record) {
    // A user may follow others before saving a profile; the row made here then holds "follows"
    // alone and does not count as a profile.
    if (!record.is_object()) record = nlohmann::json::object();
    auto& follows = record["follows"];
    if (!follows.is_array()) follows = nlohmann::json::array();
    const auto at = std::find(follows.begin(), follows.end(), target);
    // One comparison covers both refusals: adding (true) while the target is found (true) is
    // "already followed", and removing (false) while it is not found (false) is "not followed".
    // The exception leaves the function before the index is changed.
    if ((at != follows.end()) == add) fail(409, "conflict", add ? "already followed" : "not followed");
    if (add) {
      follows.push_back(target);
    } else {
      follows.erase(at);
    }
  });
  // Mirrors the stored change in the index while the lock is still held, so that the index and the
  // file agree for the next one to take it.
  auto& followers = state.profileIndex().followers;
  if (add) {
    followers[target].insert(user);
  } else if (const auto found = followers.find(target); found != followers.end()) {
    found->second.erase(user);
    if (found->second.empty()) followers.erase(found);
  }
}

/// Deletes the user's profile row and takes them out of the follows of everyone who follows them,
/// in one transaction; 404 when they have no profile.
}  // namespace

// Uses the follower index to find the rows that name the user, instead of scanning every profile.
// The lock is held from the first read to the last index change, so nobody can start following the
// user in between.
void deleteProfileOf(State& state, const std::string& user) {
  const std::lock_guard lock(state.profilesLock());
  ProfileIndex& index = state.profileIndex();
  // Read before the row is removed, because index.drop below needs its follows to know whose
  // follower sets to take the user out of.
  const nlohmann::json row = profileRow(state, user);
  // An empty optional stands for removing the member, a filled one for its new value. All of them
  // go to the store in a single call.
  std::vector<std::pair<std::string, std::optional<nlohmann::json>>> changes{{user, std::nullopt}};
  if (const auto found = index.followers.find(user); found != index.followers.end()) {
    for (const std::string& follower : found->second) {
      nlohmann::json record = profileRow(state, follower);
      // A follower whose row no longer has a list of follows has nothing to remove and is not
      // rewritten.
      if (!record.is_object() || !record["follows"].is_array()) continue;
      auto& follows = record["follows"];
      follows.erase(std::remove(follows.begin(), follows.end(), user), follows.end());
      changes.emplace_back(follower, record);
    }
  }
  state.store().writeMembers(kProfilesFile, changes);
  // drop undoes what the user's own row put into the index, the name and the follows. The set of
  // those who followed the user belongs to other rows, so it is erased separately.
  index.drop(user, row);
  index.followers.erase(user);
}

// Only adds entries. When a row replaces an earlier one, the earlier one must go through drop
// first, or follows it no longer has would stay counted.
void ProfileIndex::put(const std::string& user, const nlohmann::json& record) {
  if (!record.is_object()) return;
  for (const std::string& followed : idList(record.value("follows", nlohmann::json::array())))
    followers[followed].insert(user);
  // The follows above are indexed even for a row without a profile, so such a user counts as a
  // follower. Only users with a username enter names and owners, and so the top list.
  if (!hasProfile(record)) return;
  const std::string name = lower(record.value("username", ""));
  names[user] = name;
  owners[name] = user;
}

// The record must be the row as it was last indexed: its follows say which sets the user is taken
// out of. The username is taken from names instead, so the record's own is not looked at.
void ProfileIndex::drop(const std::string& user, const nlohmann::json& record) {
  if (!record.is_object()) return;
  for (const std::string& followed : idList(record.value("follows", nlohmann::json::array()))) {
    const auto found = followers.find(followed);
    if (found == followers.end()) continue;
    found->second.erase(user);
    if (found->second.empty()) followers.erase(found);
  }
  if (const auto name = names.find(user); name != names.end()) {
    // The name is released only if this user still owns it. If two rows held the same lowercased
    // name, the later put would own it, and dropping the other must not free it.
    if (const auto owner = owners.find(name->second); owner != owners.end() && owner->second == user)
      owners.erase(owner);
    names.erase(name);
  }
}

std::optional<OrderedJson> profileFor(State& state, const std::string& profileId, const std::string& viewer) {
  return render(state, profileId, viewer);
}

void registerProfileRoutes(Router& router, const std::shared_ptr<State>& state) {
  const std::string social = CommunityModule::kSocialPrefix;
  router.get(social + "/profiles/:id", guarded(state, [](State& s, const Request& request, const std::string& user) {
               // "me" stands for the caller in this route and in the two lists below; it is
               // replaced before the lookup, so the rest handles ordinary ids.
               const std::string id = checkedId(request) == "me" ? user : checkedId(request);
               auto profile = profileFor(s, id, user);
               // Only the caller's own missing profile is filled in. The same gap for another id
               // goes on to the 404.
               if (!profile && id == user) {
                 // A new account has a profile without a name; the app asks its owner for one.
                 profile = State::profileOf(user, user);
                 (*profile)["username"] = "";
                 (*profile)["profile_picture_file_id"] = "";
               }
               if (!profile) fail(404, "not_found", "no such profile");
               return answer(*profile);
             }));
  router.put(social + "/profiles/me", guarded(state, [](State& s, const Request& request, const std::string& user) {
               return updateMine(s, request, user);
             }));
  router.del(social + "/profiles/me", guarded(state, [](State& s, const Request&, const std::string& user) {
               // Whether or not a profile was made: what the user did without one (bookmarks, likes,
               // projects) is theirs to delete too, and asking again finishes a deletion cut short.
               s.deleteUserData(user);
               return Response::bytes("", "application/json", 204);
             }));
  router.post(social + "/profiles/:id/followers",
              guarded(state, [](State& s, const Request& request, const std::string& user) {
                follow(s, user, checkedId(request), true);
                return Response::bytes("", "application/json", 204);
              }));
  router.del(social + "/profiles/:id/followers",
             guarded(state, [](State& s, const Request& request, const std::string& user) {
               follow(s, user, checkedId(request), false);
               return Response::bytes("", "application/json", 204);
             }));
  router.get(social + "/profiles/:id/followers",
             guarded(state, [](State& s, const Request& request, const std::string& user) {
               const std::string id = checkedId(request) == "me" ? user : checkedId(request);
               return profilePage(s, request, followersOf(s, id), user);
             }));
  router.get(social + "/profiles/:id/follows",
             guarded(state, [](State& s, const Request& request, const std::string& user) {
               const std::string id = checkedId(request) == "me" ? user : checkedId(request);
               // An id without a row gives an empty page here, not a 404, because followsOf
               // answers null with an empty list.
               return profilePage(s, request, followsOf(profileRow(s, id)), user);
             }));
  router.get(social + "/posts/:id/likes", guarded(state, [](State& s, const Request& request, const std::string& user) {
               const std::string& post = s.known(checkedId(request))->id;
               std::vector<std::string> likers;
               // Likes are kept with each user, not with the post, so every user's record is
               // scanned. The object iterates in key order, which gives the likers by ascending id
               // and keeps the pages steady.
               const auto users = s.store().read(kUsersFile).value_or(nlohmann::json::object());
               if (users.is_object()) {
                 for (const auto& [id, record] : users.items()) {
                   if (!record.is_object()) continue;
                   const auto liked = idList(record.value("liked", nlohmann::json::array()));
                   if (std::find(liked.begin(), liked.end(), post) != liked.end()) likers.push_back(id);
                 }
               }
               return profilePage(s, request, likers, user);
             }));
  router.get(social + "/profiles", guarded(state, [](State& s, const Request& request, const std::string& user) {
               const auto query = queryValue(request, "query");
               if (!query || query->empty() || query->size() > kMaxQueryBytes) {
                 fail(400, "bad_request", fmt::format("query must be 1 to {} bytes", kMaxQueryBytes));
               }
               const auto needle = lower(*query);
               const auto all = allProfiles(s);
               std::vector<std::string> ids;
               for (const Post* post : sampleAuthors(s)) {
                 const auto& author = post->json["author"];
                 if (lower(author.value("username", "")).find(needle) != std::string::npos ||
                     lower(author.value("display_name", "")).find(needle) != std::string::npos) {
                   ids.push_back(post->authorId);
                 }
               }
               for (const auto& [id, record] : all.items()) {
                 // Rows that hold only follows are skipped: they have no name to match.
                 if (!hasProfile(all, id)) continue;
                 if (lower(record.value("username", "")).find(needle) != std::string::npos ||
                     lower(record.value("display_name", "")).find(needle) != std::string::npos) {
                   ids.push_back(id);
                 }
               }
               // The search names its cursor "next_page_cursor".
               Request paged = request;
               // The key is renamed in the copy, so the paging shared with the other routes finds
               // the cursor under the name they use.
               for (auto& [key, value] : paged.query) {
                 if (key == "next_page_cursor") key = "page_cursor";
               }
               return profilePage(s, paged, ids, user);
             }));
  router.get(std::string(CommunityModule::kRecommendationPrefix) + "/profiles/top",
             guarded(state, [](State& s, const Request& request, const std::string& user) {
               std::vector<std::string> ids;
               for (const Post* post : sampleAuthors(s)) ids.push_back(post->authorId);
               std::vector<std::pair<std::size_t, std::string>> users;
               {
                 // The lock covers only the counting. It is released before profilePage, whose
                 // rendering takes it again.
                 const std::lock_guard lock(s.profilesLock());
                 const ProfileIndex& index = s.profileIndex();
                 for (const auto& [id, name] : index.names) {
                   const auto found = index.followers.find(id);
                   users.emplace_back(found == index.followers.end() ? 0 : found->second.size(), id);
                 }
               }
               // A stable sort keeps users with equal counts in the order the index listed them:
               // counts 2, 5, 2 for a, b, c give b, a, c. Sample authors are already in ids and
               // stay ahead whatever their figures.
               std::stable_sort(users.begin(), users.end(),
                                [](const auto& a, const auto& b) { return a.first > b.first; });
               for (auto& [count, id] : users) ids.push_back(id);
               return profilePage(s, request, ids, user);
             }));
}

}  // namespace dotwell::services::community
