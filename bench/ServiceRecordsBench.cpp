// What one user's call to the local services costs as everyone else's records grow: each call
// measured, over loopback, with 10 and with 10,000 records of others in the same run, and the
// ratio of the medians printed (target: at most 1.5x, the call costs the same whatever others keep).
// - sign-up: POST /account/anonymous/register among N accounts, each with a connection;
// - balance: GET /ledger/wallet/balance among N other wallets of 100 purchases each;
// - project lookup: GET /projects/<id> of another user's project (404) among N projects of 4 KiB;
// - comments page: GET /social/posts/<id>/comments?size=100, the post's first 100 comments among N
//   more comments on the same post, every other one a reply to one of the page's;
// - signed in while hashing: GET /account/state while 16 clients sign up with a password (an
//   Argon2id hash each) among N accounts; beside it the same request with nobody signing up, shown
//   without a target (the hashes share the machine's cores with the request, not its lock).
// The records of others are written straight into the state folder before the server starts, as
// an earlier run would have left them (a comment's likes are rows of their own, not in its row).
// Every account call writes its row with a full sync, so the disk's own latency is in each
// figure; the repetitions of both sizes interleave (see main).
#include <Platform/Core/Log.h>
#include <Platform/Core/Uuid.h>
#include <Platform/TestSupport/TempDir.h>
#include <Services/AccountModule.h>
#include <Services/ServicesServer.h>
#include <Services/StateStore.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BenchRatio.h"
#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using dotwell::services::ServicesServer;
using dotwell::services::StateStore;
using nlohmann::json;

constexpr int kFew = 10;
// A smoke run shows every call answered among many records; a hundred show that as well.
const int kMany = dotwell::bench::isSmokeRun() ? 100 : 10'000;
constexpr int kPage = 100;
constexpr int kHashingClients = 16;
// One repetition of each shows it too.
const int kRepetitions = dotwell::bench::iterations(9);
constexpr std::size_t kUnbounded = 1'000'000;
constexpr const char* kIdentity = R"("app_key":"dotwell-dev","device_type":"ios","installation_id":"bench")";

std::string randomId() { return platform::Uuid::random().lowercased(); }

struct Reply {
  int status = 0;
  std::string body;
};

Reply call(httplib::Client& client, const std::string& method, const std::string& path, const std::string& body = "",
           const std::string& token = "") {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  httplib::Result result = method == "GET"    ? client.Get(path, headers)
                           : method == "POST" ? client.Post(path, headers, body, "application/json")
                                              : client.Put(path, headers, body, "application/json");
  if (!result) return {};
  return {result->status, result->body};
}

std::string accessToken(const Reply& reply) {
  if (reply.status != 200) return {};
  return json::parse(reply.body).value("access_token", "");
}

// The others' records, as the services keep them.
void seed(StateStore& store, int records, const std::string& post, const std::string& author) {
  std::vector<std::pair<std::string, std::optional<json>>> accounts;
  std::vector<std::pair<std::string, std::optional<json>>> wallets;
  std::vector<std::pair<std::string, std::optional<json>>> likers;
  std::vector<std::pair<std::string, std::optional<json>>> profiles;
  std::vector<json> projects;
  std::vector<json> comments;
  json purchases = json::array();
  for (int i = 0; i < 100; ++i)
    purchases.push_back({{"purchase_name", "hint"}, {"currency", "dot_well_coin"}, {"amount", 1}, {"at", 1700000000}});
  const json drawing = {{"pixel_drawing_id", "d"}, {"matrix", std::string(4096, '0')}};
  std::vector<std::string> page;
  for (int i = 0; i < kPage; ++i) {
    page.push_back(randomId());
    comments.push_back({{"post_comment_id", page.back()},
                        {"post_id", post},
                        {"profile_id", author},
                        {"parent_post_comment_id", nullptr},
                        {"content", "comment " + std::to_string(i)},
                        {"status", "published"},
                        {"created_at", 1700000000000 + i},
                        {"updated_at", 1700000000000 + i},
                        {"tagged_profiles_ids", json::array()}});
  }
  for (int i = 0; i < records; ++i) {
    const std::string user = randomId();
    const std::string connection = randomId();
    accounts.emplace_back("account/" + user, json{{"user_id", user},
                                                  {"status", "active"},
                                                  {"verified", false},
                                                  {"password_hash", ""},
                                                  {"password_salt", ""},
                                                  {"password_digest", ""},
                                                  {"providers", json::array()},
                                                  {"partner_identities", json::array()}});
    accounts.emplace_back("connection/" + connection, json{{"connection_id", connection},
                                                           {"user_id", user},
                                                           {"app_key", "dotwell-dev"},
                                                           {"device_type", "ios"},
                                                           {"created_at", 1700000000},
                                                           {"last_seen", 1700000000},
                                                           {"active", true},
                                                           {"access_digest", randomId() + randomId()},
                                                           {"access_expiry", 4000000000},
                                                           {"refresh_digest", randomId() + randomId()}});
    wallets.emplace_back(user, json{{"balance", 500}, {"claims", json::object()}, {"purchases", purchases}});
    likers.emplace_back(user, json{{"liked", json::array({post})}, {"bookmarked", json::array({post})}});
    profiles.emplace_back(user, json{{"username", "user-" + user},
                                     {"display_name", "A user"},
                                     {"profile_picture_file_id", ""},
                                     {"bio", ""},
                                     {"preferred_language", "en"},
                                     {"follows", json::array({author})}});
    projects.push_back({{"project_id", randomId()},
                        {"original_post_id", nullptr},
                        {"status", "in_progress"},
                        {"type", "pixel_drawing"},
                        {"data", drawing},
                        {"created_at", 1700000000000},
                        {"updated_at", 1700000000000},
                        {"profile_id", user}});
    const bool reply = i % 2 == 0;
    comments.push_back(
        {{"post_comment_id", randomId()},
         {"post_id", post},
         {"profile_id", user},
         {"parent_post_comment_id", reply ? json(page[static_cast<std::size_t>(i / 2 % kPage)]) : json()},
         {"content", "another comment"},
         {"status", "published"},
         {"created_at", 1700000001000 + i},
         {"updated_at", 1700000001000 + i},
         {"tagged_profiles_ids", json::array()}});
  }
  store.writeMembers(dotwell::services::AccountModule::kEntitiesFile, accounts);
  store.writeMembers("ledger_wallets.json", wallets);
  store.writeMembers("community_users.json", likers);
  profiles.emplace_back(author, json{{"username", "the-measured-user"},
                                     {"display_name", "Measured"},
                                     {"profile_picture_file_id", ""},
                                     {"bio", ""},
                                     {"preferred_language", "en"}});
  store.writeMembers("community_profiles.json", profiles);
  store.appendRecords("creation_projects.json", projects, kUnbounded);
  store.appendRecords("community_comments.json", comments, kUnbounded);
}

// A state folder holding `records` of others, served; the measured user signed in.
struct Fixture {
  explicit Fixture(int records) {
    std::filesystem::create_directories(dir.path() / "content");
    options.contentDir = dir.path() / "content";
    options.stateDir = dir.path() / "state";
    std::string author;
    {
      ServicesServer first(options);
      first.start();
      httplib::Client client("127.0.0.1", first.port());
      const std::string anonymous = std::string("{") + kIdentity + "}";
      token = accessToken(call(client, "POST", "/account/anonymous/register", anonymous));
      const std::string other = accessToken(call(client, "POST", "/account/anonymous/register", anonymous));
      const Reply state = call(client, "GET", "/account/state", "", token);
      if (state.status == 200) author = json::parse(state.body).value("user_id", "");
      call(client, "GET", "/ledger/wallet/balance", "", token);
      const std::string project = R"({"type":"pixel_drawing","data":{"pixel_drawing_id":"d"}})";
      const Reply foreign = call(client, "POST", "/projects", project, other);
      const Reply mine = call(client, "POST", "/projects", project, token);
      if (foreign.status < 300 && mine.status < 300) {
        foreignProject = json::parse(foreign.body).value("project_id", "");
        const Reply published = call(
            client, "POST", "/projects/" + json::parse(mine.body).value("project_id", "") + "/publish", "", token);
        if (published.status == 200) post = json::parse(published.body).value("post_id", "");
      }
      first.stop();
    }
    ready = !token.empty() && !author.empty() && !foreignProject.empty() && !post.empty();
    if (!ready) return;
    {
      StateStore store(options.stateDir);
      seed(store, records, post, author);
    }
    server = std::make_unique<ServicesServer>(options);
    server->start();
  }
  ~Fixture() {
    if (server) server->stop();
  }

  platform::test::TempDir dir;
  dotwell::services::ServicesOptions options;
  std::unique_ptr<ServicesServer> server;
  std::string token;
  std::string foreignProject;
  std::string post;
  bool ready = false;
};

Fixture& fixture(int records) {
  // A line per request would be most of what is measured.
  static const bool quiet = (platform::setLogLevel(platform::LogLevel::Warning), true);
  (void)quiet;
  static std::map<int, std::unique_ptr<Fixture>> fixtures;
  auto& slot = fixtures[records];
  if (!slot) slot = std::make_unique<Fixture>(records);
  return *slot;
}

// Runs `request` once an iteration; an answer other than `expected` fails the benchmark.
template <typename Request>
void measure(benchmark::State& state, int expected, Request&& request) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  if (!f.ready) {
    state.SkipWithError("the fixture could not be made");
    return;
  }
  httplib::Client client("127.0.0.1", f.server->port());
  client.set_keep_alive(true);
  for (auto _ : state) {
    const Reply reply = request(f, client);
    if (reply.status != expected) {
      state.SkipWithError(("answered " + std::to_string(reply.status) + ": " + reply.body).c_str());
      break;
    }
  }
}

// A loopback source address of its own for each `owner` (a run, a client): the services also
// limit the sign-ups from one network address (10,000 an hour), which a fast machine's runs of
// the sign-up benchmarks together would pass, and a refused sign-up fails the program.
std::string ownAddress(int owner) {
  return "127.0." + std::to_string(1 + owner / 250) + "." + std::to_string(1 + owner % 250);
}

int nextAddressOwner() {
  static std::atomic<int> owners{0};
  return owners++;
}

void BM_SignUp(benchmark::State& state) {
  // A new installation each time: one installation's sign-ups are limited.
  int signUps = 0;
  const std::string from = ownAddress(nextAddressOwner());
  measure(state, 200, [&](Fixture&, httplib::Client& client) {
    client.set_interface(from);
    const std::string body = R"({"app_key":"dotwell-dev","device_type":"ios","installation_id":"bench-)" +
                             std::to_string(++signUps) + R"("})";
    return call(client, "POST", "/account/anonymous/register", body);
  });
}

void BM_BalanceRead(benchmark::State& state) {
  measure(state, 200, [](Fixture& f, httplib::Client& client) {
    return call(client, "GET", "/ledger/wallet/balance", "", f.token);
  });
}

void BM_OtherUsersProjectLookup(benchmark::State& state) {
  measure(state, 404, [](Fixture& f, httplib::Client& client) {
    return call(client, "GET", "/projects/" + f.foreignProject, "", f.token);
  });
}

void BM_CommentsPage(benchmark::State& state) {
  // The same page at both sizes: the post's first 100 comments, every root comment counted.
  Fixture& checked = fixture(static_cast<int>(state.range(0)));
  if (checked.ready) {
    httplib::Client client("127.0.0.1", checked.server->port());
    const Reply page = call(client, "GET", "/social/posts/" + checked.post + "/comments?size=100", "", checked.token);
    const json body = page.status == 200 ? json::parse(page.body) : json();
    const auto roots = static_cast<std::int64_t>(kPage + state.range(0) / 2);
    if (!body.is_object() || body["data"].size() != kPage || body.value("total", std::int64_t{0}) != roots) {
      state.SkipWithError(("not the page of 100 comments: " + page.body.substr(0, 200)).c_str());
      return;
    }
  }
  measure(state, 200, [](Fixture& f, httplib::Client& client) {
    return call(client, "GET", "/social/posts/" + f.post + "/comments?size=100", "", f.token);
  });
}

void BM_PostWithEveryonesLikes(benchmark::State& state) {
  // The post as the user gets it, liked by every other user: the count must be everyone's.
  Fixture& checked = fixture(static_cast<int>(state.range(0)));
  const std::string body = R"({"ids":[")" + checked.post + R"("]})";
  if (checked.ready) {
    httplib::Client client("127.0.0.1", checked.server->port());
    const Reply reply = call(client, "POST", "/social/posts", body, checked.token);
    const json posts = reply.status == 200 ? json::parse(reply.body) : json();
    if (!posts.is_array() || posts.size() != 1 || posts[0].value("nb_likes", std::int64_t{-1}) != state.range(0)) {
      state.SkipWithError(("not the post with everyone's likes: " + reply.body.substr(0, 200)).c_str());
      return;
    }
  }
  measure(state, 200,
          [&](Fixture& f, httplib::Client& client) { return call(client, "POST", "/social/posts", body, f.token); });
}

void BM_ProfileFollowedByEveryone(benchmark::State& state) {
  // The measured user's profile, followed by every other user: the count must be everyone's.
  Fixture& checked = fixture(static_cast<int>(state.range(0)));
  if (checked.ready) {
    httplib::Client client("127.0.0.1", checked.server->port());
    const Reply reply = call(client, "GET", "/social/profiles/me", "", checked.token);
    const json profile = reply.status == 200 ? json::parse(reply.body) : json();
    if (!profile.is_object() || profile.value("nb_followers", std::int64_t{-1}) != state.range(0)) {
      state.SkipWithError(("not the profile everyone follows: " + reply.body.substr(0, 200)).c_str());
      return;
    }
  }
  measure(state, 200,
          [](Fixture& f, httplib::Client& client) { return call(client, "GET", "/social/profiles/me", "", f.token); });
}

// GET /account/state, with `signUps` clients signing up with a password the whole time.
void signedInBeside(benchmark::State& state, int signUps) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  if (!f.ready) {
    state.SkipWithError("the fixture could not be made");
    return;
  }
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < signUps; ++i) {
    clients.emplace_back([&, port = f.server->port(), from = ownAddress(nextAddressOwner())] {
      httplib::Client client("127.0.0.1", port);
      client.set_interface(from);
      client.set_keep_alive(true);
      while (!stop) {
        // A new installation each time, as in BM_SignUp: one installation's sign-ups are limited,
        // and a refused sign-up hashes nothing.
        const std::string body = R"({"email":")" + randomId() +
                                 R"(@example.com","password":"password-1","app_key":"dotwell-dev",)" +
                                 R"("device_type":"ios","installation_id":"bench-)" + randomId() + R"("})";
        if (call(client, "POST", "/account/mail/register", body).status != 200) ++refused;
      }
    });
  }
  measure(state, 200, [](Fixture& fixture, httplib::Client& client) {
    return call(client, "GET", "/account/state", "", fixture.token);
  });
  stop = true;
  for (auto& client : clients) client.join();
  if (refused > 0) state.SkipWithError("some sign-ups were refused");
}

void BM_SignedInWhileSignUpsHash(benchmark::State& state) { signedInBeside(state, kHashingClients); }
void BM_SignedInWithNoSignUps(benchmark::State& state) { signedInBeside(state, 0); }

#define DOTWELL_RECORDS_BENCH(fn) \
  BENCHMARK(fn)->Arg(kFew)->Arg(kMany)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)

DOTWELL_RECORDS_BENCH(BM_SignUp);
DOTWELL_RECORDS_BENCH(BM_BalanceRead);
DOTWELL_RECORDS_BENCH(BM_OtherUsersProjectLookup);
DOTWELL_RECORDS_BENCH(BM_CommentsPage);
DOTWELL_RECORDS_BENCH(BM_PostWithEveryonesLikes);
DOTWELL_RECORDS_BENCH(BM_ProfileFollowedByEveryone);
DOTWELL_RECORDS_BENCH(BM_SignedInWhileSignUpsHash);
BENCHMARK(BM_SignedInWithNoSignUps)
    ->Arg(kMany)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions);

DOTWELL_BENCH_RATIO("sign-up, 10,000 accounts against 10", "BM_SignUp/10000/repeats:9/real_time",
                    "BM_SignUp/10/repeats:9/real_time", 1.5);
DOTWELL_BENCH_RATIO("balance read, 10,000 wallets against 10", "BM_BalanceRead/10000/repeats:9/real_time",
                    "BM_BalanceRead/10/repeats:9/real_time", 1.5);
DOTWELL_BENCH_RATIO("another user's project, 10,000 projects against 10",
                    "BM_OtherUsersProjectLookup/10000/repeats:9/real_time",
                    "BM_OtherUsersProjectLookup/10/repeats:9/real_time", 1.5);
DOTWELL_BENCH_RATIO("page of 100 comments, 10,000 more comments against 10",
                    "BM_CommentsPage/10000/repeats:9/real_time", "BM_CommentsPage/10/repeats:9/real_time", 1.5);
DOTWELL_BENCH_RATIO("a post liked by every other user, 10,000 users against 10",
                    "BM_PostWithEveryonesLikes/10000/repeats:9/real_time",
                    "BM_PostWithEveryonesLikes/10/repeats:9/real_time", 1.5);
DOTWELL_BENCH_RATIO("a profile followed by every other user, 10,000 users against 10",
                    "BM_ProfileFollowedByEveryone/10000/repeats:9/real_time",
                    "BM_ProfileFollowedByEveryone/10/repeats:9/real_time", 1.5);
DOTWELL_BENCH_RATIO("signed in while 16 sign-ups hash, 10,000 accounts against 10",
                    "BM_SignedInWhileSignUpsHash/10000/repeats:9/real_time",
                    "BM_SignedInWhileSignUpsHash/10/repeats:9/real_time", 1.5);
DOTWELL_BENCH_RATIO("signed in while 16 sign-ups hash, against nobody signing up (10,000 accounts)",
                    "BM_SignedInWhileSignUpsHash/10000/repeats:9/real_time",
                    "BM_SignedInWithNoSignUps/10000/repeats:9/real_time");

}  // namespace

// Every repetition is reported, not the aggregates alone: a repetition that fails reaches the
// reporter only as itself, and with aggregates alone it would be left out of the median unseen
// and the program would end 0.
// The repetitions of the 10 and the 10,000 cases interleave, so both meet the same states of a
// shared machine's disk and cores.
int main(int argc, char** argv) {
  dotwell::bench::RatioReporter reporter;
  dotwell::bench::runInterleaved(argc, argv, reporter);
  dotwell::bench::printDeclaredRatios(reporter);
  return reporter.exitCode();
}
