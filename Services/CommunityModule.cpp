#include <Services/CommunityModule.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Json.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/StorageError.h>
#include <Services/Request.h>
#include <Services/Response.h>
#include <Services/Router.h>
#include <Services/ServicesLog.h>
#include <Services/StateStore.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dotwell::services {

namespace {

namespace fs = std::filesystem;
using OrderedJson = nlohmann::ordered_json;

constexpr std::size_t kMaxPostFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxBatchIds = 1000;

struct CommunityPost {
  std::string id;
  OrderedJson json;  // members in the file's order
  std::string type;
  std::string title;
  std::string authorId;
  std::int64_t createdAt = 0;
  std::int64_t likes = 0;
  std::vector<std::string> categories;
};

// The sample posts and the manifest's feeds, read once.
struct CommunityCatalog {
  std::vector<CommunityPost> posts;
  std::map<std::string, std::size_t, std::less<>> byId;
  std::vector<std::string> forYou;
  std::vector<std::string> daily;
  std::map<std::string, std::vector<std::string>, std::less<>> categories;

  const CommunityPost* find(std::string_view id) const {
    auto found = byId.find(id);
    return found == byId.end() ? nullptr : &posts[found->second];
  }
};

// A failure answered with the community services' error body.
struct CommunityFailure {
  int status;
  std::string kind;
  std::string message;
};

[[noreturn]] void communityFail(int status, std::string kind, std::string message) {
  throw CommunityFailure{status, std::move(kind), std::move(message)};
}

std::vector<std::string> communityIdList(const nlohmann::json& value) {
  std::vector<std::string> ids;
  if (!value.is_array()) return ids;
  for (const auto& id : value) {
    if (id.is_string()) ids.push_back(id.get<std::string>());
  }
  return ids;
}

std::optional<CommunityPost> communityReadPost(const fs::path& folder, const std::string& id) {
  const auto path = platform::confined(folder, id + ".json");
  if (!path) return std::nullopt;
  try {
    const auto text = platform::readFile(*path, kMaxPostFileBytes);
    if (!text) return std::nullopt;
    CommunityPost post;
    post.json = OrderedJson::parse(*text);
    if (!post.json.is_object() || post.json.value("post_id", "") != id || !post.json.contains("data") ||
        !post.json["data"].is_object() || !post.json.contains("author") || !post.json["author"].is_object()) {
      return std::nullopt;
    }
    post.id = id;
    post.type = post.json.value("type", "");
    post.title = post.json["data"].value("title", "");
    post.authorId = post.json["author"].value("profile_id", "");
    post.createdAt = post.json.value("created_at", std::int64_t{0});
    post.likes = post.json.value("nb_likes", std::int64_t{0});
    return post;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

CommunityCatalog communityLoad(const fs::path& contentDir) {
  CommunityCatalog catalog;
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
  for (const std::string& id : communityIdList(manifest.value("post_ids", nlohmann::json::array()))) {
    if (catalog.byId.count(id) != 0) continue;
    if (auto post = communityReadPost(*folder, id)) {
      catalog.byId.emplace(id, catalog.posts.size());
      catalog.posts.push_back(std::move(*post));
    } else {
      servicesLog().warning("community: sample post {} is missing or malformed and is left out", id);
    }
  }
  const auto known = [&catalog](std::vector<std::string> ids) {
    std::erase_if(ids, [&catalog](const std::string& id) { return catalog.find(id) == nullptr; });
    return ids;
  };
  catalog.forYou = known(communityIdList(manifest.value("shortlist_post_ids", nlohmann::json::array())));
  if (const auto months = manifest.find("daily_months"); months != manifest.end() && months->is_object()) {
    // Object keys are in ascending order: "2026-11" before "2026-12"; the feed starts with the newest.
    for (auto month = months->rbegin(); month != months->rend(); ++month) {
      for (const std::string& id : known(communityIdList(*month))) catalog.daily.push_back(id);
    }
  }
  if (const auto categories = manifest.find("categories"); categories != manifest.end() && categories->is_object()) {
    for (const auto& [name, ids] : categories->items()) {
      catalog.categories[name] = known(communityIdList(ids));
      for (const std::string& id : catalog.categories[name]) {
        catalog.posts[catalog.byId.at(id)].categories.push_back(name);
      }
    }
  }
  return catalog;
}

std::optional<std::string> communityQuery(const Request& request, std::string_view name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::optional<std::int64_t> communityNumber(const Request& request, std::string_view name, std::int64_t least,
                                            std::int64_t most) {
  const auto text = communityQuery(request, name);
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (text->empty() || error != std::errc{} || end != text->data() + text->size() || value < least || value > most) {
    communityFail(400, "bad_request",
                  std::string(name) + " must be a whole number from " + std::to_string(least) + " to " +
                      std::to_string(most));
  }
  return value;
}

std::string communityLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// What one user has done to the posts, and what all users have done together.
struct CommunityUserView {
  std::set<std::string, std::less<>> liked;
  std::vector<std::string> bookmarked;  // oldest first
  std::map<std::string, std::int64_t, std::less<>> likesByAll;
};

}  // namespace

struct CommunityModule::Impl {
  StateStore& state;
  fs::path contentDir;
  BearerUserLookup users;
  std::once_flag loaded;
  CommunityCatalog catalog;

  Impl(StateStore& s, fs::path dir, BearerUserLookup lookup)
      : state(s), contentDir(std::move(dir)), users(std::move(lookup)) {}

  const CommunityCatalog& posts() {
    std::call_once(loaded, [this] { catalog = communityLoad(contentDir); });
    return catalog;
  }

  std::string userOf(const Request& request) const {
    auto user = bearerUserOf(request, users);
    if (!user) communityFail(401, "unauthorized", "a bearer token of a signed-in account is required");
    return *user;
  }

  CommunityUserView viewOf(const std::string& user) const {
    CommunityUserView view;
    const nlohmann::json all = state.read(kUsersFile).value_or(nlohmann::json::object());
    if (!all.is_object()) return view;
    for (const auto& [id, record] : all.items()) {
      if (!record.is_object()) continue;
      for (const std::string& post : communityIdList(record.value("liked", nlohmann::json::array()))) {
        ++view.likesByAll[post];
        if (id == user) view.liked.insert(post);
      }
      if (id == user) view.bookmarked = communityIdList(record.value("bookmarked", nlohmann::json::array()));
    }
    return view;
  }

  OrderedJson render(const CommunityPost& post, const CommunityUserView& view) const {
    OrderedJson json = post.json;
    const auto likes = view.likesByAll.find(post.id);
    json["nb_likes"] = post.likes + (likes == view.likesByAll.end() ? 0 : likes->second);
    json["liked"] = view.liked.count(post.id) != 0;
    json["bookmarked"] = std::find(view.bookmarked.begin(), view.bookmarked.end(), post.id) != view.bookmarked.end();
    return json;
  }

  static Response answer(const OrderedJson& json) {
    return Response::bytes(json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace), "application/json");
  }

  // One page of `ids` as the request's size and cursor ask.
  Response page(const Request& request, const std::vector<std::string>& ids, const CommunityUserView& view) {
    const auto size = communityNumber(request, "size", 1, kMaxPageSize);
    if (!size) communityFail(400, "bad_request", "size is required");
    communityNumber(request, "nb_comments", 0, 1000);
    std::size_t offset = 0;
    if (const auto cursor = communityQuery(request, "page_cursor"); cursor && !cursor->empty()) {
      const bool wellFormed = cursor->size() > 1 && cursor->front() == 'o' &&
                              std::all_of(cursor->begin() + 1, cursor->end(), [](char c) { return c >= '0' && c <= '9'; });
      const auto [end, error] = std::from_chars(cursor->data() + 1, cursor->data() + cursor->size(), offset);
      if (!wellFormed || error != std::errc{} || offset > ids.size()) {
        communityFail(400, "bad_request", "page_cursor is not a cursor of this feed");
      }
    }
    const std::size_t last = std::min(ids.size(), offset + static_cast<std::size_t>(*size));
    OrderedJson data = OrderedJson::array();
    for (std::size_t i = offset; i < last; ++i) data.push_back(render(*posts().find(ids[i]), view));
    OrderedJson body;
    body["data"] = std::move(data);
    body["next_page_cursor"] = last < ids.size() ? "o" + std::to_string(last) : std::string();
    body["total"] = ids.size();
    return answer(body);
  }

  Response list(const std::vector<std::string>& ids, const CommunityUserView& view) {
    OrderedJson data = OrderedJson::array();
    for (const std::string& id : ids) {
      if (const CommunityPost* post = posts().find(id)) data.push_back(render(*post, view));
    }
    return answer(data);
  }

  const CommunityPost& known(const std::string& id) {
    const CommunityPost* post = posts().find(id);
    if (!post) communityFail(404, "not_found", "no such post");
    return *post;
  }

  // Posts sharing a category with `post`, in catalog order, without the post itself.
  std::vector<std::string> neighbours(const CommunityPost& post) {
    std::vector<std::string> ids;
    for (const CommunityPost& other : posts().posts) {
      if (other.id == post.id) continue;
      const bool shares = std::any_of(post.categories.begin(), post.categories.end(), [&](const std::string& c) {
        return std::find(other.categories.begin(), other.categories.end(), c) != other.categories.end();
      });
      if (shares) ids.push_back(other.id);
    }
    return ids;
  }

  // Adds or removes `post` in one of the user's lists; 409 when it already is (or is not) there.
  void toggle(const std::string& user, const std::string& post, const char* listName, bool add) {
    known(post);
    state.update(kUsersFile, [&](nlohmann::json& all) {
      if (!all.is_object()) all = nlohmann::json::object();
      nlohmann::json& record = all[user];
      if (!record.is_object()) record = nlohmann::json::object();
      nlohmann::json& list = record[listName];
      if (!list.is_array()) list = nlohmann::json::array();
      const auto at = std::find(list.begin(), list.end(), post);
      if ((at != list.end()) == add) {
        communityFail(409, "conflict", std::string("the post is ") + (add ? "already " : "not ") +
                                           (std::string_view(listName) == "liked" ? "liked" : "bookmarked"));
      }
      if (add) {
        list.push_back(post);
      } else {
        list.erase(at);
      }
    });
  }
};

CommunityModule::CommunityModule(StateStore& state, fs::path contentDir, BearerUserLookup users)
    : impl_(std::make_shared<Impl>(state, std::move(contentDir), std::move(users))) {}

CommunityModule::~CommunityModule() = default;

void CommunityModule::registerRoutes(Router& router) {
  std::shared_ptr<Impl> impl = impl_;
  // Every handler answers its refusals with the community error body.
  using Body = std::function<Response(Impl&, const Request&, const std::string& user)>;
  const auto guarded = [impl](Body body) -> Handler {
    return [impl, body = std::move(body)](const Request& request) {
      try {
        const std::string user = impl->userOf(request);
        return body(*impl, request, user);
      } catch (const CommunityFailure& failure) {
        return Response::failure(failure.status, failure.kind, failure.message);
      } catch (const HttpError& error) {
        return Response::failure(error.status(), "bad_request", error.what());
      }
    };
  };
  const std::string social = kSocialPrefix;
  const std::string recommendation = kRecommendationPrefix;

  // Social: the user's own marks, posts and bookmarks.
  router.post(social + "/posts", guarded([](Impl& m, const Request& request, const std::string& user) {
                const nlohmann::json body = request.jsonBody();
                if (!body.is_object() || !body.contains("ids") || !body["ids"].is_array()) {
                  communityFail(400, "bad_request", "body.ids must be an array of post ids");
                }
                if (body["ids"].size() > kMaxBatchIds) communityFail(400, "bad_request", "body.ids holds too many ids");
                for (const auto& id : body["ids"]) {
                  if (!id.is_string()) communityFail(400, "bad_request", "body.ids must hold strings");
                }
                if (body.contains("nb_comments") && !body["nb_comments"].is_number_unsigned()) {
                  communityFail(400, "bad_request", "body.nb_comments must be a whole number");
                }
                return m.list(communityIdList(body["ids"]), m.viewOf(user));
              }));
  router.del(social + "/posts/:id", guarded([](Impl& m, const Request& request, const std::string&) -> Response {
               m.known(request.param("id"));
               communityFail(403, "forbidden", "only the author can delete a post");
             }));
  router.put(social + "/posts/:id/status", guarded([](Impl& m, const Request& request, const std::string&) -> Response {
               m.known(request.param("id"));
               const nlohmann::json body = request.jsonBody();
               if (!body.is_object() || !body.contains("status") || !body["status"].is_string()) {
                 communityFail(400, "bad_request", "body.status must be a string");
               }
               communityFail(403, "forbidden", "only the author can change a post's status");
             }));
  for (const bool add : {true, false}) {
    const auto mark = [add](const char* listName) {
      return [add, listName](Impl& m, const Request& request, const std::string& user) {
        m.toggle(user, request.param("id"), listName, add);
        return Response::bytes("", "application/json", 204);
      };
    };
    const auto route = [&router, add](const std::string& path, Handler handler) {
      if (add) {
        router.post(path, std::move(handler));
      } else {
        router.del(path, std::move(handler));
      }
    };
    route(social + "/posts/:id/likes", guarded(mark("liked")));
    route(social + "/bookmarks/posts/:id", guarded(mark("bookmarked")));
  }
  router.get(social + "/bookmarks/posts", guarded([](Impl& m, const Request& request, const std::string& user) {
               const CommunityUserView view = m.viewOf(user);
               const auto type = communityQuery(request, "post_type");
               const auto author = communityQuery(request, "post_author");
               std::vector<std::string> ids;
               for (auto id = view.bookmarked.rbegin(); id != view.bookmarked.rend(); ++id) {
                 const CommunityPost* post = m.posts().find(*id);
                 if (!post || (type && post->type != *type)) continue;
                 if (author) {
                   const bool mine = post->authorId == user;
                   if ((*author == "me" && !mine) || (*author == "not_me" && mine) ||
                       (*author != "me" && *author != "not_me" && post->authorId != *author)) {
                     continue;
                   }
                 }
                 ids.push_back(*id);
               }
               return m.page(request, ids, view);
             }));
  router.get(social + "/profiles/:id/posts", guarded([](Impl& m, const Request& request, const std::string& user) {
               const std::string profile = request.param("id") == "me" ? user : request.param("id");
               std::vector<std::string> ids;
               for (const CommunityPost& post : m.posts().posts) {
                 if (post.authorId == profile) ids.push_back(post.id);
               }
               return m.page(request, ids, m.viewOf(user));
             }));

  // Recommendation: the feeds. Literal paths come before the ones with a post id.
  const auto feed = [&](const std::string& path, std::function<std::vector<std::string>(Impl&, const Request&,
                                                                                        const CommunityUserView&)>
                                                     ids) {
    router.get(recommendation + path, guarded([ids](Impl& m, const Request& request, const std::string& user) {
                 const CommunityUserView view = m.viewOf(user);
                 return m.page(request, ids(m, request, view), view);
               }));
  };
  feed("/posts/for-you", [](Impl& m, const Request&, const CommunityUserView&) { return m.posts().forYou; });
  feed("/posts/daily", [](Impl& m, const Request&, const CommunityUserView&) { return m.posts().daily; });
  feed("/posts/following", [](Impl&, const Request&, const CommunityUserView&) { return std::vector<std::string>{}; });
  feed("/posts/recent", [](Impl& m, const Request&, const CommunityUserView&) {
    std::vector<const CommunityPost*> sorted;
    for (const CommunityPost& post : m.posts().posts) sorted.push_back(&post);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->createdAt > b->createdAt; });
    std::vector<std::string> ids;
    for (const CommunityPost* post : sorted) ids.push_back(post->id);
    return ids;
  });
  feed("/posts/most-liked", [](Impl& m, const Request& request, const CommunityUserView& view) {
    const auto days = communityNumber(request, "last_days", 1, 36500);
    const auto from = communityNumber(request, "from", 0, std::numeric_limits<std::int64_t>::max() / 1000);
    const std::int64_t endSeconds =
        from ? *from : std::chrono::duration_cast<std::chrono::seconds>(platform::Clock::shared().now().time_since_epoch()).count();
    std::vector<std::pair<std::int64_t, const CommunityPost*>> sorted;
    for (const CommunityPost& post : m.posts().posts) {
      // The sample posts date themselves in milliseconds.
      const std::int64_t created = post.createdAt / 1000;
      if (days && (created > endSeconds || created < endSeconds - *days * 86400)) continue;
      const auto extra = view.likesByAll.find(post.id);
      sorted.emplace_back(post.likes + (extra == view.likesByAll.end() ? 0 : extra->second), &post);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> ids;
    for (const auto& entry : sorted) ids.push_back(entry.second->id);
    return ids;
  });
  feed("/posts/might-like", [](Impl& m, const Request&, const CommunityUserView& view) {
    std::vector<std::string> ids;
    for (const CommunityPost& post : m.posts().posts) {
      if (view.liked.count(post.id) == 0) ids.push_back(post.id);
    }
    return ids;
  });
  feed("/posts/search", [](Impl& m, const Request& request, const CommunityUserView&) {
    const auto q = communityQuery(request, "q");
    if (!q) communityFail(400, "bad_request", "q is required");
    const std::string needle = communityLower(*q);
    const auto type = communityQuery(request, "post_type");
    std::vector<std::string> ids;
    for (const CommunityPost& post : m.posts().posts) {
      if (type && post.type != *type) continue;
      if (communityLower(post.title).find(needle) != std::string::npos) ids.push_back(post.id);
    }
    return ids;
  });
  feed("/categories/:id/browse", [](Impl& m, const Request& request, const CommunityUserView&) {
    const auto found = m.posts().categories.find(request.param("id"));
    if (found == m.posts().categories.end()) communityFail(404, "not_found", "no such category");
    return found->second;
  });
  feed("/posts/:id/similar", [](Impl& m, const Request& request, const CommunityUserView&) {
    return m.neighbours(m.known(request.param("id")));
  });
  for (const char* kind : {"/might-like", "/post-play"}) {
    router.get(recommendation + "/posts/:id" + kind, guarded([](Impl& m, const Request& request, const std::string& user) {
                 communityNumber(request, "nb_comments", 0, 1000);
                 std::vector<std::string> ids = m.neighbours(m.known(request.param("id")));
                 if (ids.size() > static_cast<std::size_t>(kShortListSize)) ids.resize(kShortListSize);
                 return m.list(ids, m.viewOf(user));
               }));
  }
}

}  // namespace dotwell::services
