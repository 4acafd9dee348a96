// The post writer and the post states, each against its peer in the same run:
//   - ingesting a 50-post page of 100 x 100 drawings (decoding every post strictly, authors,
//     file index rows, post rows and list entries in one transaction) against one plain nlohmann
//     parse of the page plus a bare SQLite batched insert of its post rows and list entries.
//     Target: at most 2x.
//   - one page write while 200 post states are observed (each re-reads its post once per commit)
//     against the same write with none observed.
// Prints each ratio at the end.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <core/DevTool.h>
#include <core/SmallServices.h>
#include <database/MurraDatabase.h>
#include <database/PostListsQueries.h>
#include <database/PostQueries.h>
#include <v2/action/ActionExecutor.h>
#include <v2/post/PostApi.h>
#include <v2/post/PostObservableStates.h>
#include <v2/post/PostRepositoryImplDatabase.h>
#include <v2/post/RemotePostWriter.h>
#include <v2/profile/RemoteProfileWriter.h>
#include <v2/remote_file/IndexRepositoryImplDatabase.h>
#include <v2/remote_file/RemoteFileConfigurator.h>
#include <v2/remote_file/RemoteFileMapper.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace murra;
using L = v2::post::PostListIdentifier;

// Sets the page size and also the item count both ingest benchmarks report, so items per second
// means posts per second.
constexpr int kPagePosts = 50;
constexpr int kSide = 100;
// This value becomes part of a benchmark's name, and main looks that name up with a literal 200,
// so the two must change together.
constexpr int kLiveStates = 200;

// Builds the page as JSON text, the form both ingest benchmarks start from. The salt goes into
// each post id, so pages with different salts share no posts: salt 0 gives post-0-0 to post-0-49.
std::string drawingPage(int salt) {
  nlohmann::ordered_json posts = nlohmann::ordered_json::array();
  for (int i = 0; i < kPagePosts; ++i) {
    nlohmann::ordered_json matrix = nlohmann::ordered_json::array();
    for (int y = 0; y < kSide; ++y) {
      nlohmann::ordered_json row = nlohmann::ordered_json::array();
      // Cell values stay within 0 to 23 and shift with the post index, so neighbouring posts
      // differ. For x = 2, y = 3, i = 5 the sum is 14 + 39 + 5 = 58, which gives 10.
      for (int x = 0; x < kSide; ++x) row.push_back((x * 7 + y * 13 + i) % 24);
      matrix.push_back(std::move(row));
    }
    const std::string id = "post-" + std::to_string(salt) + "-" + std::to_string(i);
    // Authors repeat every five posts, so 50 posts name only five profiles: post 7 and post 12
    // both belong to studio-2. A writer therefore meets the same author ten times in a page.
    posts.push_back({{"post_id", id},
                     {"status", "published"},
                     {"type", "pixel_drawing"},
                     {"data", {{"title", "drawing " + id}, {"colors", {{"1", "#FF0000"}}}, {"matrix", matrix}}},
                     {"created_at", 1700000000000LL + i},
                     {"updated_at", 1700000000000LL + i},
                     {"reported", false},
                     {"liked", false},
                     {"bookmarked", false},
                     {"nb_likes", i},
                     {"nb_comments", 0},
                     {"nb_forked", 0},
                     {"author",
                      {{"profile_id", "studio-" + std::to_string(i % 5)},
                       {"username", "studio"},
                       {"display_name", "Studio"},
                       {"profile_picture_file_id", ""},
                       {"bio", ""},
                       {"nb_follows", 0},
                       {"nb_followers", 0},
                       {"nb_likes", 0},
                       {"nb_posts", 0},
                       {"followed", false},
                       {"reported", false},
                       {"is_me", false}}}});
  }
  nlohmann::ordered_json page;
  page["data"] = std::move(posts);
  page["next_page_cursor"] = "next";
  page["total"] = kPagePosts;
  return page.dump();
}

// Both maps are empty, so no file is configured for a post or a project, whatever type is asked
// for.
class NoFiles final : public v2::remote_file::RemoteFileConfigurator {
 public:
  v2::remote_file::RemoteFileConfigMap getProjectConfig(const std::string&) override { return {}; }
  v2::remote_file::RemoteFileConfigMap getPostConfig(const std::string&) override { return {}; }
};

/// Profiles kept in memory: the profile domain's store is not part of what is measured here.
class MemoryProfiles final : public v2::profile::ProfileRepository {
 public:
  MemoryProfiles() : ProfileRepository(std::make_shared<core::RepositoryDevToolImpl>()) {}
  // Keyed by local id; a later write for the same id replaces the earlier row.
  std::map<std::string, RawProfile> rows;
  std::optional<RawProfile> readProfile(const v2::models::LocalId& id) override {
    const auto it = rows.find(id.value);
    return it == rows.end() ? std::nullopt : std::optional<RawProfile>(it->second);
  }
  // The map is ordered by local id, so finding a remote id means scanning the rows. The pages here
  // name five authors, which keeps the scan short.
  std::optional<RawProfile> readProfileForRemoteId(const v2::models::RemoteId& id) override {
    for (const auto& [key, row] : rows)
      if (row.remoteProfileId == id) return row;
    return std::nullopt;
  }
  void updateProfile(const RawProfile& p) override { rows[p.profileId.value] = p; }
  void updateProfiles(const std::vector<RawProfile>& ps) override {
    for (const auto& p : ps) rows[p.profileId.value] = p;
  }
  // Lists and streams are not used by the post writer measured here.
  void clear() override { rows.clear(); }
  void deleteProfile(const v2::models::LocalId& id) override { rows.erase(id.value); }
  std::vector<RawProfile> readAll() override { return {}; }
  // The throwing members stop the run if measured code ever starts to depend on them, instead of
  // letting an empty answer pass as a result.
  platform::Flow<std::optional<RawProfile>> profileFlow(const v2::models::LocalId&) override { throw unused(); }
  platform::Flow<std::optional<RawProfile>> profileFlow(const v2::models::RemoteId&) override { throw unused(); }
  platform::Flow<std::vector<v2::models::LocalId>> profileIds(const ListIdentifier&) override { throw unused(); }
  std::vector<v2::models::LocalId> readProfileIds(const ListIdentifier&) override { throw unused(); }
  void writeProfileIds(const ListIdentifier&, const std::vector<v2::models::LocalId>&, bool) override {
    throw unused();
  }
  void writeProfiles(const ListIdentifier&, const std::vector<RawProfile>&, bool) override { throw unused(); }

 private:
  // Only builds the exception; the caller throws it, so members that return a value need no dummy
  // return.
  static std::logic_error unused() { return std::logic_error("not kept by the benchmark's profile store"); }
};

// Drops the actions it is given and keeps the pending set at its initial value. Observed post
// states therefore get no changes from actions, and what reaches them during the benchmark comes
// from the page writes.
class NoPendingActions final : public v2::action::ActionExecutor {
 public:
  platform::MutableStateFlow<v2::action::PendingActions> pending{v2::action::PendingActions{}};
  void execute(v2::action::ActionPtr) override {}
  platform::StateFlow<v2::action::PendingActions> observePendingActions() override { return pending; }
  platform::StateFlow<v2::action::ActionStatus> observeStatus(const v2::action::ActionPtr&) override {
    // Each call gets a separate flow that starts as idle.
    return platform::MutableStateFlow<v2::action::ActionStatus>(v2::action::ActionStatusIdle{});
  }
  void stopQueuedActions() override {}
};

// Everything needed to write and observe posts. The order of the members matters: the database
// path needs dir, the repositories need db and the loop's executor, and the writer needs all of
// them. Destruction runs in reverse, so the database is released before its temporary folder goes.
struct PostStack {
  platform::test::TempDir dir;
  platform::test::TestLoop loop;
  // One database object is shared by the post repository, the index repository and the writer, so
  // their rows go to the same file.
  std::shared_ptr<database::MurraDatabase> db = std::make_shared<database::MurraDatabase>(dir / "databases" /
                                                                                          "murra_database.db");
  std::shared_ptr<v2::post::PostRepositoryImplDatabase> posts = std::make_shared<v2::post::PostRepositoryImplDatabase>(
      std::make_shared<core::RepositoryDevToolImpl>(), db, loop.executor());
  std::shared_ptr<MemoryProfiles> profiles = std::make_shared<MemoryProfiles>();
  std::shared_ptr<v2::remote_file::IndexRepositoryImplDatabase> indexes =
      std::make_shared<v2::remote_file::IndexRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                                     db, loop.executor());
  std::shared_ptr<core::UuidManager> uuids = std::make_shared<core::UuidManagerImpl>();
  // There is no comment writer: the generated pages carry a comment count but no comments.
  v2::post::RemotePostWriterImpl writer{v2::post::RemotePostWriterDependencies{
      .database = db,
      .commentWriter = nullptr,
      .postRepository = posts,
      .profileRepository = profiles,
      .indexRepository = indexes,
      .remoteFileConfigurator = std::make_shared<NoFiles>(),
      .uuidManager = uuids,
      .profileWriter = std::make_shared<v2::profile::RemoteProfileWriterImpl>(uuids, profiles, indexes),
  }};
};

// The text is built once outside the loop, while decoding and writing are both timed, as parsing
// and inserting are in the peer. The ids stay the same, so after the first iteration each write
// meets posts that are already stored.
void BM_IngestDrawingPage(benchmark::State& state) {
  PostStack stack;
  const std::string text = drawingPage(0);
  for (auto _ : state) {
    const auto page = v2::post::decodePostPage(text);
    stack.writer.write(L::ForYouPosts{}, *page.data, false);
  }
  state.SetItemsProcessed(state.iterations() * kPagePosts);
}
// UseRealTime appends /real_time to the reported name, and main asks for the full name with that
// suffix, so dropping it here would break the lookup.
BENCHMARK(BM_IngestDrawingPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Accepts three codes because it serves both kinds of call: exec and prepare succeed with
// SQLITE_OK, while a step succeeds with SQLITE_DONE or SQLITE_ROW. Anything else throws with the
// connection's latest message.
void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// The floor for the ingest: the same page text, parsed without validation and written straight to
// the tables through SQLite, with no repositories, profiles or file index rows.
void BM_PlainParseAndBareInsert(benchmark::State& state) {
  platform::test::TempDir dir;
  {
    // The library sets up the tables, so the bare inserts run against its real schema. The inner
    // block ends the object before the raw connection is opened.
    database::MurraDatabase schema(dir / "murra_database.db");
    schema.postQueries();
    schema.postListsQueries().deleteAll();
  }
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE the open fails if the file does not exist, so the schema block
  // above must come first. SQLITE_OPEN_NOMUTEX is acceptable because one thread uses the
  // connection.
  check(sqlite3_open_v2((dir / "murra_database.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
        db);
  // In WAL mode a commit appends to the log instead of changing the database file in place.
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* post = nullptr;
  sqlite3_stmt* entry = nullptr;
  // Prepared once and reused for each row, so compiling the SQL is not timed. There are 15 columns
  // but 14 parameters, because related_remote_project_ids is a literal NULL: from status on, a
  // parameter's number is one less than its column's position.
  check(
      sqlite3_prepare_v2(db,
                         "REPLACE INTO storedPost(local_id, remote_id, related_remote_project_ids, status, json_data, "
                         "type, created_at, updated_at, is_liked, is_bookmarked, is_reported, nb_likes, nb_comments, "
                         "nb_forks, author_profile_id) VALUES (?,?,NULL,?,?,?,?,?,?,?,?,?,?,?,?)",
                         -1, &post, nullptr),
      db);
  check(sqlite3_prepare_v2(db, "REPLACE INTO storedPostListEntries(list_id, local_post_id, position) VALUES (?,?,?)",
                           -1, &entry, nullptr),
        db);
  const std::string text = drawingPage(0);
  for (auto _ : state) {
    const auto page = nlohmann::json::parse(text);
    // One transaction covers the whole page, so 50 posts and 50 entries cost one commit. IMMEDIATE
    // takes the write lock here rather than at the first write.
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    // Clears the old list in the same transaction as the new entries, so the list is replaced as a
    // whole.
    check(sqlite3_exec(db, "DELETE FROM storedPostListEntries WHERE list_id = 'for_you'", nullptr, nullptr, nullptr),
          db);
    int position = 0;
    for (const auto& p : page["data"]) {
      const std::string id = p["post_id"].get<std::string>();
      const std::string data = p["data"].dump();
      // The remote id serves as local id too, so the floor pays for no id lookup or generation.
      // SQLITE_TRANSIENT makes SQLite copy the text, since bindings outlast a reset while id ends
      // with this round.
      sqlite3_bind_text(post, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(post, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(post, 3, p["status"].get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
      // The length is passed because it is already known; with -1 SQLite would scan the text for
      // its end, and a drawing holds 10,000 numbers.
      sqlite3_bind_text(post, 4, data.c_str(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(post, 5, p["type"].get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(post, 6, p["created_at"].get<std::int64_t>());
      sqlite3_bind_int64(post, 7, p["updated_at"].get<std::int64_t>());
      // Parameters 8 to 13 are the three flags and the three counts, bound to zero instead of
      // being read from the page.
      for (int column = 8; column <= 13; ++column) sqlite3_bind_int64(post, column, 0);
      sqlite3_bind_text(post, 14, p["author"]["profile_id"].get_ref<const std::string&>().c_str(), -1,
                        SQLITE_TRANSIENT);
      check(sqlite3_step(post), db);
      // A stepped statement must be reset before it can be bound again; otherwise the next post's
      // binds fail with SQLITE_MISUSE.
      sqlite3_reset(post);
      // The literal lives as long as the program, so SQLite may keep the pointer without a copy.
      sqlite3_bind_text(entry, 1, "for_you", -1, SQLITE_STATIC);
      sqlite3_bind_text(entry, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      // Binds the value before the increment, so positions run from 0 to 49 in page order.
      sqlite3_bind_int64(entry, 3, position++);
      check(sqlite3_step(entry), db);
      sqlite3_reset(entry);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  // Statements are finalized before the connection closes; sqlite3_close_v2 would otherwise leave
  // it open until the last one is gone.
  sqlite3_finalize(post);
  sqlite3_finalize(entry);
  sqlite3_close_v2(db);
  state.SetItemsProcessed(state.iterations() * kPagePosts);
}
BENCHMARK(BM_PlainParseAndBareInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One page write (small posts) while `state.range(0)` post states are observed; the loop is
/// drained after each write, so every state's re-read of its post is in the measured time.
void BM_PageWriteWithLiveStates(benchmark::State& state) {
  PostStack stack;
  // Each drawing is replaced by a lone title, so the time goes to the write and the re-reads
  // rather than to large JSON. Salt 1 gives other ids than the ingest page.
  const auto text = [] {
    nlohmann::ordered_json page = nlohmann::ordered_json::parse(drawingPage(1));
    for (auto& p : page["data"]) p["data"] = {{"title", "small"}};
    return page.dump();
  }();
  // Decoded once, outside the loop: here only the write and what it triggers are timed.
  const auto page = v2::post::decodePostPage(text);
  // The posts must be stored before the next line can read their local ids, and the modulo below
  // needs at least one id.
  stack.writer.write(L::ForYouPosts{}, *page.data, false);
  const auto ids = stack.posts->readPostsIds(L::ForYouPosts{});
  auto executor = std::make_shared<NoPendingActions>();
  auto factory = std::make_shared<v2::post::PostStateFactoryImpl>(
      nullptr, std::make_shared<v2::remote_file::RemoteFileMapperImpl>(std::make_shared<NoFiles>(), stack.indexes));
  platform::CoroutineScope scope(stack.loop.executor());
  std::vector<std::unique_ptr<v2::post::PostObservableStateForLocalId>> states;
  std::vector<platform::TaskHandle<void>> observers;
  // The range is 0 or 200. With the page's 50 ids, 200 states wrap around so that each post has
  // four: states 7, 57, 107 and 157 follow the same one.
  for (int i = 0; i < state.range(0); ++i) {
    states.push_back(std::make_unique<v2::post::PostObservableStateForLocalId>(
        ids[static_cast<std::size_t>(i) % ids.size()], stack.posts, factory, executor, scope));
    // The collector ignores what it receives; it is there to keep the state observed, so that a
    // commit causes work.
    observers.push_back(platform::spawn(
        stack.loop.executor(),
        states.back()->observe().collect([](v2::post::PostState) -> platform::Task<void> { co_return; })));
  }
  // Lets the first reads of all states finish before timing starts.
  stack.loop.runUntilIdle();
  for (auto _ : state) {
    stack.writer.write(L::ForYouPosts{}, *page.data, false);
    stack.loop.runUntilIdle();
  }
  // Collectors are cancelled first, then the scope is joined, while the states, the loop and the
  // database they use still exist.
  for (auto& observer : observers) observer.cancel();
  scope.cancelAndJoin();
}
// The two arguments yield two results, named with /0 and /200, which main compares.
BENCHMARK(BM_PageWriteWithLiveStates)->Arg(0)->Arg(kLiveStates)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A main of its own keeps the reporter alive after the run, so the ratios can be computed from the
// collected times.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  dotwell::bench::printRatio("50-post page ingest / plain parse and bare insert",
                             reporter.realNs("BM_IngestDrawingPage/real_time"),
                             reporter.realNs("BM_PlainParseAndBareInsert/real_time"), 2);
  // Full names are built as benchmark, argument, then time suffix. Changing an Arg or removing
  // UseRealTime changes the name and must be repeated here.
  dotwell::bench::printRatio("page write with 200 observed states / with none",
                             reporter.realNs("BM_PageWriteWithLiveStates/200/real_time"),
                             reporter.realNs("BM_PageWriteWithLiveStates/0/real_time"), 0);
  return reporter.exitCode();
}
