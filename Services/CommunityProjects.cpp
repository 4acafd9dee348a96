// Inside the community module: the creation service's projects of each user, on the base URL
// <services>, kept as one array of project records in "creation_projects.json" (the records
// /summary/projects answers from; each names its owner under "profile_id").
//
//   GET    /projects?size=&page_cursor=        the caller's projects, newest first, archived left out
//   GET    /projects/<id>                      one of the caller's projects (404 for another's)
//   POST   /projects                           {"type": text, "data": object}
//   POST   /projects/from-post/<post id>       a project of a sample or published post's drawing
//   POST   /projects/from-ml-result/<id>       a project of a completed picture generation
//   PUT    /projects/<id>                      an update patch {"data": {"pixel_drawing_id",
//                                              "progression_matrix", "completion",
//                                              "completion_status"}} applied to that drawing
//   DELETE /projects/<id>                      archives it (status "removed")
//   POST   /projects/<id>/publish              a post of the project, served first in the recent
//                                              feed and in the caller's posts
//
// Refusals are 400 naming the member, 404 for an unknown project, 409 past kMaxProjectsPerUser;
// a project's data is at most kMaxProjectDataBytes (413 past it, also for a patch), and one user's projects together (archived
// ones too, which are kept) at most kMaxProjectBytesPerUser: a change past it is 413 and stores
// nothing. Every change is one atomic read-modify-write of the record.
#include <Services/CommunityModule.h>
#include <Services/CommunityState.h>
#include <Services/CreationModule.h>
#include <Services/JsonInput.h>
#include <Services/Router.h>
#include <Services/StateStore.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Uuid.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace dotwell::services::community {

namespace {

// 4,194,304 bytes, measured on the data written out as JSON text, both for a new project and after
// a patch.
constexpr std::size_t kMaxProjectDataBytes = 4 * 1024 * 1024;
// The refusal text in the POST /projects handler spells this limit out as 64, so the two must be
// changed together.
constexpr std::size_t kMaxTypeBytes = 64;
constexpr std::size_t kMaxProjectIdBytes = 128;

std::int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().now().time_since_epoch())
      .count();
}

const std::string& checkedId(const Request& request, std::string_view name) {
  const std::string& id = request.param(name);
  if (id.size() > kMaxProjectIdBytes)
    fail(400, "bad_request", fmt::format("{} is longer than {} bytes", name, kMaxProjectIdBytes));
  return id;
}

// Gives a body that cannot be read the module's own kind of refusal: the status is kept, and the
// code becomes "too_large" for 413 and "bad_request" for any other.
OrderedJson orderedBody(const Request& request) {
  try {
    return request.orderedJsonBody();
  } catch (const HttpError& e) {
    fail(e.status(), e.status() == 413 ? "too_large" : "bad_request", e.what());
  }
}

/// A new project record of `user`.
OrderedJson newProject(const std::string& user, const std::string& type, OrderedJson data,
                       std::optional<std::string> originalPost) {
  // The size is that of the compact JSON text, so {"a":1} counts as 7 bytes. It is checked before
  // data is moved into the record below.
  if (data.dump().size() > kMaxProjectDataBytes)
    fail(413, "too_large", fmt::format("body.data is larger than {} bytes", kMaxProjectDataBytes));
  // Read once, so both timestamps of a new project are equal.
  const auto now = nowMillis();
  OrderedJson project;
  project["project_id"] = platform::Uuid::random().lowercased();
  // Null marks a project that came from no post. holdsPicturesNotHeldBy compares this member only
  // when it is a string.
  project["original_post_id"] = originalPost ? OrderedJson(*originalPost) : OrderedJson(nullptr);
  project["status"] = "active";
  project["type"] = type;
  project["data"] = std::move(data);
  project["created_at"] = now;
  project["updated_at"] = now;
  project["profile_id"] = user;
  return project;
}

[[noreturn]] void failOverUserBytes() {
  fail(413, "too_large",
       fmt::format("the user's projects would hold more than {} bytes together", kMaxProjectBytesPerUser));
}

/// Held while a client's project bytes are counted and changed.
std::mutex& clientBytesMutex() {
  // One mutex serves all clients. changeProject and addProject take it after the user's lock; code
  // that needs both must keep that order, or two requests could wait for each other forever.
  static std::mutex mutex;
  return mutex;
}

// The prefixes keep two kinds of entry apart in one file: "user/" maps a user to their client, and
// "client/" maps a client to its number of bytes.
std::string userBytesKey(const std::string& user) { return "user/" + user; }
std::string clientBytesKey(const std::string& client) { return "client/" + client; }

/// The network address `user`'s project bytes are counted against: the one their first project
/// came from, else the request's.
std::string projectClientOf(State& state, const std::string& user, const Request& request) {
  // The first client stays the user's client even when later requests come from another address.
  // Otherwise a project's bytes could be added to one count and taken from another.
  const auto kept = state.store().member(kProjectBytesFile, userBytesKey(user));
  return kept && kept->is_string() ? kept->get<std::string>() : request.remoteAddress;
}

// A client with no entry, or with one that is not an integer, counts as holding 0 bytes. Callers
// hold clientBytesMutex from this read until they write the new count.
std::int64_t clientProjectBytes(State& state, const std::string& client) {
  const auto kept = state.store().member(kProjectBytesFile, clientBytesKey(client));
  return kept && kept->is_number_integer() ? kept->get<std::int64_t>() : 0;
}

// Writes the user's client and the client's new total in one call, so neither is stored alone. The
// total is floored at 0: taking 150 bytes from a count of 100 stores 0.
void keepClientProjectBytes(State& state, const std::string& user, const std::string& client, std::int64_t bytes) {
  state.store().writeMembers(kProjectBytesFile,
                             {{userBytesKey(user), nlohmann::json(client)},
                              {clientBytesKey(client), nlohmann::json(std::max<std::int64_t>(0, bytes))}});
}

[[noreturn]] void failOverClientBytes() {
  fail(413, "too_large",
       fmt::format("the projects of this client's users would hold more than {} bytes together",
                   kMaxProjectBytesPerClient));
}

/// Runs `change` on the user's project `id` inside one read-modify-write; 404 when the user has none.
/// A change that grows the user's projects past kMaxProjectBytesPerUser is refused, unless it is
/// `unbounded` (archiving, which must always be possible).
OrderedJson changeProject(State& state, const Request& request, const std::string& user, const std::string& id,
                          const std::function<void(OrderedJson&)>& change, bool unbounded = false) {
  OrderedJson result;
  // Both locks are held until the function returns, so the totals read below are still true when
  // the record is written and the count is stored.
  const std::lock_guard lock(state.userLock(user));
  const std::lock_guard clientLock(clientBytesMutex());
  const std::string client = projectClientOf(state, user, request);
  const std::int64_t clientHeld = clientProjectBytes(state, client);
  std::int64_t grown = 0;
  // An unbounded change is not compared with any limit, so the sum is not worked out for it.
  const std::size_t held = unbounded ? 0 : state.store().bytesWhere(kProjectsFile, {{"profile_id", user}});
  const bool found = state.store().updateRecordWhere(
      kProjectsFile, {{"project_id", id}, {"profile_id", user}}, [&](nlohmann::json& record) {
        // Sizes are taken before and after the change, so the limits are judged by what would be
        // stored rather than by the size of the request.
        const std::size_t before = storedSize(record);
        // The change works on a copy. If it throws, or a limit below does, the exception leaves
        // the update and the caller gets the refusal instead of a half-changed project.
        auto project = OrderedJson::parse(record.dump());
        change(project);
        record = nlohmann::json::parse(project.dump());
        const std::size_t after = storedSize(record);
        // The old size is replaced by the new one in the total: with 900 bytes held, a project
        // growing from 300 to 500 gives 900 - 300 + 500 = 1100. min() keeps the unsigned
        // subtraction from wrapping below zero. A change that does not grow the project passes
        // even when the user is already over the limit.
        if (!unbounded && after > before && held - std::min(held, before) + after > kMaxProjectBytesPerUser) {
          failOverUserBytes();
        }
        // Signed, because a change may shrink the project: 300 bytes becoming 200 gives -100,
        // which lowers the client's count below.
        grown = static_cast<std::int64_t>(after) - static_cast<std::int64_t>(before);
        if (!unbounded && grown > 0 && clientHeld + grown > static_cast<std::int64_t>(kMaxProjectBytesPerClient))
          failOverClientBytes();
        result = std::move(project);
      });
  // The filter asks for both the id and the owner, so another user's project gets the same answer
  // as one that does not exist.
  if (!found) fail(404, "not_found", "no such project");
  // Reached only after the record was updated. Unbounded changes are counted here too: archiving
  // turns "active" into the longer "removed", and the count follows the stored size.
  if (grown != 0) keepClientProjectBytes(state, user, client, clientHeld + grown);
  return result;
}

// Does not look at the status, so an archived project is still found by its id; the publish route
// checks for that itself.
OrderedJson findProject(State& state, const std::string& user, const std::string& id) {
  const auto found = state.store().recordsWhere(kProjectsFile, {{"project_id", id}, {"profile_id", user}});
  if (found.empty()) fail(404, "not_found", "no such project");
  return OrderedJson::parse(found.front().dump());
}

Response addProject(State& state, const Request& request, const std::string& user, OrderedJson project) {
  const nlohmann::json record = nlohmann::json::parse(project.dump());
  // The user's lock is taken before the sum is read and held until the count is stored, in the
  // same order as in changeProject.
  const std::lock_guard lock(state.userLock(user));
  // Counted under the user's lock: two requests of the user at once cannot both fit.
  if (state.store().bytesWhere(kProjectsFile, {{"profile_id", user}}) + storedSize(record) > kMaxProjectBytesPerUser)
    failOverUserBytes();
  // And under the clients' lock: two users of one client at once cannot both fit either.
  const std::lock_guard clientLock(clientBytesMutex());
  const std::string client = projectClientOf(state, user, request);
  const std::int64_t clientHeld = clientProjectBytes(state, client);
  const auto size = static_cast<std::int64_t>(storedSize(record));
  // Refused only above the limit, so a project that fills the client's allowance exactly is still
  // accepted.
  if (clientHeld + size > static_cast<std::int64_t>(kMaxProjectBytesPerClient)) failOverClientBytes();
  // The number of projects is checked by the append itself. The filter has no status, so archived
  // projects count too. With kMaxProjectsPerUser - 1 owned the new one is stored; with
  // kMaxProjectsPerUser it is refused, and the client's count below is not touched.
  state.store().appendRecordChecked(kProjectsFile, record, {{"profile_id", user}}, [](std::size_t owned) {
    if (owned >= kMaxProjectsPerUser) fail(409, "limit", "too many projects");
  });
  keepClientProjectBytes(state, user, client, clientHeld + size);
  // Answers with the ordered form, which keeps the member order newProject gave it; the plain json
  // record that was stored sorts its keys.
  return answer(project);
}

/// The drawing of `data` the patch names: the data itself or one of its pages.
OrderedJson* drawingOf(OrderedJson& data, const std::string& drawingId) {
  // The data itself is tried first, then its pages in order, and the first match wins. The result
  // points into data, so it must not be used after data is replaced or its pages are changed.
  if (data.value("pixel_drawing_id", "") == drawingId) return &data;
  if (auto pages = data.find("pages"); pages != data.end() && pages->is_array()) {
    for (auto& page : *pages) {
      if (page.is_object() && page.value("pixel_drawing_id", "") == drawingId) return &page;
    }
  }
  return nullptr;
}

// Checks the whole patch before it changes anything. The one check made after the changes, the
// size at the end, may still throw, because changeProject passes a copy that is then dropped.
void applyPatch(OrderedJson& project, const OrderedJson& patch) {
  if (!patch.is_object() || patch.size() != 1 || !patch.contains("data") || !patch["data"].is_object()) {
    fail(400, "bad_request", "body must be exactly {\"data\": object}");
  }
  const auto& change = patch["data"];
  // Missing and wrongly typed members get the same refusal. Testing contains first matters: change
  // is const, and [] on a const object requires that the key exists.
  const auto text = [&](const char* key) {
    if (!change.contains(key) || !change[key].is_string())
      fail(400, "bad_request", fmt::format("body.data.{} must be a string", key));
    return change[key].get<std::string>();
  };
  const std::string drawingId = text("pixel_drawing_id");
  const std::string status = text("completion_status");
  if (!change.contains("completion") || !change["completion"].is_number()) {
    fail(400, "bad_request", "body.data.completion must be a number");
  }
  // A missing matrix becomes null, which is no array, so it is refused by the test below. Clients
  // clear the progress with [] and not by leaving the member out.
  const auto& matrix = change.contains("progression_matrix") ? change["progression_matrix"] : OrderedJson();
  // all_of is true for an empty range, so [] and [[]] pass. Rows may differ in length, and nothing
  // here compares them with the drawing. A value such as 1.0 is refused, since it is parsed as a
  // floating-point number.
  const bool rows = matrix.is_array() && std::all_of(matrix.begin(), matrix.end(), [](const OrderedJson& row) {
                      return row.is_array() && std::all_of(row.begin(), row.end(),
                                                           [](const OrderedJson& v) { return v.is_number_integer(); });
                    });
  if (!rows) fail(400, "bad_request", "body.data.progression_matrix must be an array of arrays of integers");
  OrderedJson* drawing = drawingOf(project["data"], drawingId);
  if (!drawing) fail(400, "bad_request", "body.data.pixel_drawing_id names no drawing of the project");
  // An empty matrix removes the stored progress instead of storing []. The patch calls the member
  // "progression_matrix" while the drawing keeps it as "progression".
  if (matrix.empty()) {
    drawing->erase("progression");
  } else {
    (*drawing)["progression"] = matrix;
  }
  (*drawing)["completion"] = change["completion"];
  (*drawing)["completion_status"] = status;
  // Measured over all of the project's data, with its other pages, since a small patch can push a
  // large project past the limit.
  if (project["data"].dump().size() > kMaxProjectDataBytes)
    fail(413, "too_large", fmt::format("the patched data would be larger than {} bytes", kMaxProjectDataBytes));
  project["updated_at"] = nowMillis();
}

/// The data of `user`'s completed picture generation `id`; 404 unknown or another's, 409 not completed yet.
OrderedJson generatedDrawing(State& state, const std::string& user, const std::string& id) {
  // The filter is on the id alone, so ownership is tested for each record. Another user's
  // generation is passed over and ends in the same 404 as an unknown id.
  for (const auto& record : state.store().recordsWhere(CreationModule::kRequestsFile, {{"id", id}})) {
    if (!record.is_object() || !CreationModule::ownedBy(record, user)) continue;
    // The count must be greater than kPollsBeforeDone; at exactly that number the generation is
    // still refused. A record without "polls" counts as 0.
    if (record.value("polls", 0) <= CreationModule::kPollsBeforeDone)
      fail(409, "conflict", "the generation is not completed");
    const auto prompt = record.value("prompt", "");
    // The picture is worked out from the prompt, so the request record needs to hold no drawing.
    const auto picture = CreationModule::pictureFor(prompt);
    OrderedJson data;
    // The title is cut to the first 64 bytes, and a shorter prompt is taken whole. "prompt_used"
    // below keeps all of it.
    data["title"] = prompt.substr(0, 64);
    data["colors"] = OrderedJson::parse(picture["colors"].dump());
    data["matrix"] = OrderedJson::parse(picture["matrix"].dump());
    data["categories"] = OrderedJson::array();
    // The generation's id doubles as the drawing's id. A later patch that names it is matched by
    // drawingOf to the project's data itself.
    data["pixel_drawing_id"] = id;
    data["prompt_used"] = prompt;
    data["origin_type"] = "ml";
    return data;
  }
  fail(404, "not_found", "no such generation request");
}

}  // namespace

void registerProjectRoutes(Router& router, const std::shared_ptr<State>& state) {
  router.get("/projects", guarded(state, [](State& s, const Request& request, const std::string& user) {
               std::vector<OrderedJson> mine;
               for (const auto& record : s.store().recordsWhere(kProjectsFile, {{"profile_id", user}})) {
                 // Archived projects are dropped before paging, so neither "total" nor the cursors
                 // count them.
                 if (record.value("status", "") != "removed") {
                   mine.push_back(OrderedJson::parse(record.dump()));
                 }
               }
               // New projects are appended to the file, so the store's order is oldest first and
               // reversing it puts the newest on top. A patch does not move a project.
               std::reverse(mine.begin(), mine.end());
               const PageWindow window = pageWindow(request, mine.size());
               OrderedJson body;
               body["data"] = OrderedJson::array();
               for (std::size_t i = window.offset; i < window.last; ++i) body["data"].push_back(mine[i]);
               body["next_page_cursor"] = window.next().value_or("");
               body["total"] = window.total;
               return answer(body);
             }));
  router.get("/projects/:id", guarded(state, [](State& s, const Request& request, const std::string& user) {
               return answer(findProject(s, user, checkedId(request, "id")));
             }));
  router.post("/projects", guarded(state, [](State& s, const Request& request, const std::string& user) {
                auto body = orderedBody(request);
                if (!body.is_object()) fail(400, "bad_request", "body must be an object");
                // Unknown members are refused before the two known ones are checked, so {"type":
                // "x", "extra": 1} is answered about "extra" and not about the missing data.
                for (const auto& [key, value] : body.items()) {
                  if (key != "type" && key != "data")
                    fail(400, "bad_request", fmt::format("body.{} is not expected", key));
                }
                // contains comes first because body is not const, and [] would insert a null
                // member for a missing key. The type's value is otherwise free text.
                if (!body.contains("type") || !body["type"].is_string() || body["type"].get<std::string>().empty() ||
                    body["type"].get<std::string>().size() > kMaxTypeBytes) {
                  fail(400, "bad_request", "body.type must be a non-empty string of at most 64 bytes");
                }
                if (!body.contains("data") || !body["data"].is_object())
                  fail(400, "bad_request", "body.data must be an object");
                return addProject(s, request, user,
                                  newProject(user, body["type"].get<std::string>(), body["data"], std::nullopt));
              }));
  router.post("/projects/from-post/:id", guarded(state, [](State& s, const Request& request, const std::string& user) {
                const PostRef post = s.known(checkedId(request, "id"));
                auto body = s.body(*post);
                // The post may be known while its body cannot be had; that is answered as an
                // unknown post.
                if (!body) fail(404, "not_found", "no such post");
                // Only the post's data is copied into the project. Its id is kept as
                // "original_post_id", by which holdsPicturesNotHeldBy later recognises the same
                // picture.
                return addProject(s, request, user, newProject(user, post->type, std::move((*body)["data"]), post->id));
              }));
  router.post(
      "/projects/from-ml-result/:id", guarded(state, [](State& s, const Request& request, const std::string& user) {
        return addProject(
            s, request, user,
            newProject(user, "pixel_drawing", generatedDrawing(s, user, checkedId(request, "id")), std::nullopt));
      }));
  router.put("/projects/:id", guarded(state, [](State& s, const Request& request, const std::string& user) {
               // The body is parsed before changeProject takes its locks, so a malformed one is
               // refused without holding up other requests.
               const auto patch = orderedBody(request);
               return answer(changeProject(s, request, user, checkedId(request, "id"),
                                           [&](OrderedJson& project) { applyPatch(project, patch); }));
             }));
  router.del("/projects/:id", guarded(state, [](State& s, const Request& request, const std::string& user) {
               changeProject(
                   s, request, user, checkedId(request, "id"),
                   [](OrderedJson& project) {
                     // The record stays in the file with its data. Archiving a project again
                     // succeeds as well and only renews "updated_at".
                     project["status"] = "removed";
                     project["updated_at"] = nowMillis();
                   },
                   /*unbounded=*/true);
               return Response::bytes("", "application/json", 204);
             }));
  router.post("/projects/:id/publish", guarded(state, [](State& s, const Request& request, const std::string& user) {
                // Works on a copy of the project, and the project itself is not changed.
                // Publishing it twice makes two posts with different ids, and later patches do not
                // reach a post already made.
                const auto project = findProject(s, user, checkedId(request, "id"));
                if (project.value("status", "") == "removed")
                  fail(409, "conflict", "an archived project is not published");
                const auto now = nowMillis();
                OrderedJson post;
                post["post_id"] = platform::Uuid::random().lowercased();
                post["related_project_ids"] = OrderedJson::array({project["project_id"]});
                post["status"] = "published";
                post["type"] = project["type"];
                post["data"] = project["data"];
                post["created_at"] = now;
                post["updated_at"] = now;
                post["reported"] = false;
                post["liked"] = false;
                post["bookmarked"] = false;
                post["nb_likes"] = 0;
                post["nb_comments"] = 0;
                post["nb_forked"] = 0;
                post["author"] = profileFor(s, user, user).value_or(State::profileOf(user, user));
                s.publish(post);
                return answer(post);
              }));
}

// Takes bytes off the count of the user's client and removes the user's link to it, so a later
// first project is counted against the address it comes from. The caller supplies the number of
// bytes.
void forgetProjectBytes(State& state, const std::string& user, std::size_t bytes) {
  const std::lock_guard clientLock(clientBytesMutex());
  const auto kept = state.store().member(kProjectBytesFile, userBytesKey(user));
  // Without a link nothing was counted, or it has been taken off already. Because the link goes in
  // the same write as the new count, calling this twice does not subtract twice.
  if (!kept || !kept->is_string()) return;
  const std::string client = kept->get<std::string>();
  const std::int64_t left = clientProjectBytes(state, client) - static_cast<std::int64_t>(bytes);
  state.store().writeMembers(
      kProjectBytesFile,
      {{userBytesKey(user), std::nullopt}, {clientBytesKey(client), nlohmann::json(std::max<std::int64_t>(0, left))}});
}

}  // namespace dotwell::services::community

namespace dotwell::services {

// True when the user has at least one unarchived project that matches none of the owner's
// unarchived ones. The test runs one way only: extra projects of the owner do not matter.
bool holdsPicturesNotHeldBy(const StateStore& state, const std::string& user, const std::string& owner) {
  const auto live = [&state](const std::string& profile) {
    std::vector<nlohmann::json> projects;
    for (auto& record : state.recordsWhere(community::kProjectsFile, {{"profile_id", profile}})) {
      if (record.is_object() && record.value("status", "") != "removed") projects.push_back(std::move(record));
    }
    return projects;
  };
  const auto ownersProjects = live(owner);
  const auto heldByOwner = [&ownersProjects](const nlohmann::json& project) {
    const auto post = project.value("original_post_id", nlohmann::json());
    return std::any_of(ownersProjects.begin(), ownersProjects.end(), [&](const nlohmann::json& theirs) {
      // Projects match when they came from the same post, whatever progress each has, or when
      // their data is equal. Without is_string, two projects that came from no post would match
      // through their equal null ids.
      return (post.is_string() && theirs.value("original_post_id", nlohmann::json()) == post) ||
             theirs.value("data", nlohmann::json()) == project.value("data", nlohmann::json());
    });
  };
  const auto mine = live(user);
  // all_of is true for an empty list, so a user without live projects gives false. When the owner
  // has none, any live project of the user gives true.
  return !std::all_of(mine.begin(), mine.end(), heldByOwner);
}

}  // namespace dotwell::services
