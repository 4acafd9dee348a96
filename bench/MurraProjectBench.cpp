// Storing a my-projects page, against its peer in the same run: a page of 20 projects whose data
// holds a 128 x 128 drawing with its progression, fetched by the my-projects job (strict decoding,
// local ids by remote id, the file configuration asked, project rows and "my_projects" entries in
// one transaction) against one plain nlohmann parse of the page plus a bare SQLite batched insert
// of its rows and entries. Target: at most 2x. Prints the ratio at the end.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <core/DevTool.h>
#include <core/SmallServices.h>
#include <database/MurraDatabase.h>
#include <database/ProjectListsQueries.h>
#include <database/ProjectQueries.h>
#include <v2/action/ActionStatus.h>
#include <v2/network/MurraHttpClient.h>
#include <v2/project/ProjectApi.h>
#include <v2/project/ProjectJobFactories.h>
#include <v2/project/ProjectRepositoryImpDatabase.h>
#include <v2/remote_file/IndexRepositoryImplDatabase.h>
#include <v2/remote_file/RemoteFileConfigurator.h>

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

// Serves as the length of the generated page, the size asked of the job and the item count, so the
// three always agree.
constexpr int kPageProjects = 20;
constexpr int kSide = 128;

// Builds the page as JSON text; both benchmarks start from the same output. It takes no salt, so
// each call gives the same projects, project-0 to project-19.
std::string projectsPage() {
  nlohmann::ordered_json projects = nlohmann::ordered_json::array();
  for (int i = 0; i < kPageProjects; ++i) {
    nlohmann::ordered_json matrix = nlohmann::ordered_json::array();
    nlohmann::ordered_json progression = nlohmann::ordered_json::array();
    for (int y = 0; y < kSide; ++y) {
      nlohmann::ordered_json row = nlohmann::ordered_json::array();
      nlohmann::ordered_json done = nlohmann::ordered_json::array();
      for (int x = 0; x < kSide; ++x) {
        // Drawing cells range from 0 to 23 and shift with the project index: x = 1, y = 2, i = 3
        // gives 7 + 26 + 3 = 36, which becomes 12.
        row.push_back((x * 7 + y * 13 + i) % 24);
        // Marks one cell in three as done, in diagonal stripes, which fits the fixed completion of
        // 0.33 below. For i = 0 and y = 0 the row begins 1, 0, 0, 1.
        done.push_back((x + y + i) % 3 == 0 ? 1 : 0);
      }
      matrix.push_back(std::move(row));
      progression.push_back(std::move(done));
    }
    const std::string id = "project-" + std::to_string(i);
    // The drawing and its progression have the same 128 x 128 shape, so each project carries
    // 32,768 numbers. That makes JSON handling a large part of what both sides do.
    projects.push_back({{"project_id", id},
                        {"original_post_id", nullptr},
                        {"status", "active"},
                        {"type", "pixel_drawing"},
                        {"data",
                         {{"title", "drawing " + id},
                          {"colors", {{"1", "#FF0000"}, {"2", "#00FF00"}}},
                          {"matrix", matrix},
                          {"categories", nlohmann::ordered_json::array()},
                          {"progression", progression},
                          {"completion", 0.33},
                          {"pixel_drawing_id", "drawing-" + std::to_string(i)},
                          {"completion_status", "in_progress"}}},
                        {"created_at", 1700000000000LL + i},
                        {"updated_at", 1700000000000LL + i},
                        {"profile_id", "me"}});
  }
  nlohmann::ordered_json page;
  page["data"] = std::move(projects);
  page["next_page_cursor"] = "";
  page["total"] = kPageProjects;
  return page.dump();
}

/// Answers every GET with the page.
class PageClient final : public v2::network::MurraHttpClient {
 public:
  using Text = v2::network::Response<std::string>;
  explicit PageClient(std::string page) : page_(std::move(page)) {}
  // The url and body are ignored. Each answer holds its own copy of the page, so that copy is part
  // of the job's measured time, though no network is.
  platform::Task<Text> get(std::string, Body) override {
    co_return v2::network::Success<std::string>{v2::network::Status::SUCCESS, page_};
  }
  // The other verbs answer with an error rather than an empty success, so a job that began to use
  // one would not appear to work.
  platform::Task<Text> del(std::string, Body) override { co_return refused(); }
  platform::Task<Text> post(std::string, Body) override { co_return refused(); }
  platform::Task<Text> put(std::string, Body) override { co_return refused(); }
  // Builds its error directly because refused() returns the text response type, which differs from
  // the bytes response here.
  platform::Task<v2::network::Response<v2::network::Bytes>> getBytes(std::string) override {
    co_return v2::network::Error{v2::network::Status::UNKNOWN, "unknown", "not used"};
  }
  platform::Task<Text> putBytes(std::string, v2::network::Bytes) override { co_return refused(); }
  platform::Task<Text> putSource(std::string, std::shared_ptr<v2::network::ByteSource>, std::int64_t) override {
    co_return refused();
  }

 private:
  static Text refused() { return v2::network::Error{v2::network::Status::UNKNOWN, "unknown", "not used"}; }
  std::string page_;
};

// The job can ask for a configuration and gets an empty map, so the question is part of the
// measured time but no files follow from it.
class NoFiles final : public v2::remote_file::RemoteFileConfigurator {
 public:
  v2::remote_file::RemoteFileConfigMap getProjectConfig(const std::string&) override { return {}; }
  v2::remote_file::RemoteFileConfigMap getPostConfig(const std::string&) override { return {}; }
};

// Runs the whole job with only the HTTP client and the file configuration replaced. dir is
// declared first and so destroyed last, after the database and everything that shares it.
void BM_StoreMyProjectsPage(benchmark::State& state) {
  platform::test::TempDir dir;
  platform::test::TestLoop loop;
  auto db = std::make_shared<database::MurraDatabase>(dir / "databases" / "murra_database.db");
  auto projects = std::make_shared<v2::project::ProjectRepositoryImpDatabase>(
      std::make_shared<core::RepositoryDevToolImpl>(), db, loop.executor());
  auto indexes = std::make_shared<v2::remote_file::IndexRepositoryImplDatabase>(
      std::make_shared<core::RepositoryDevToolImpl>(), db, loop.executor());
  // The base URL is never contacted, since PageClient answers without looking at it.
  auto api = std::make_shared<v2::project::ProjectApiImpl>("http://creation.test",
                                                           std::make_shared<PageClient>(projectsPage()));
  v2::project::GetMyProjectsActionJobFactory factory(indexes, std::make_shared<NoFiles>(), api, projects,
                                                     std::make_shared<core::UuidManagerImpl>());
  for (auto _ : state) {
    // invoke returns a job, and the second pair of parentheses starts it; the loop then runs until
    // it has a status. Each iteration makes a new job for the same 20 remote ids, so from the
    // second one on the projects are already stored.
    const auto status = loop.await(factory.invoke(kPageProjects, false)());
    // A job can report failure through its status instead of throwing. Without this test, a run
    // that stored nothing could be timed as a very fast store.
    if (!std::holds_alternative<v2::action::ActionStatusSucceeded>(status)) throw std::runtime_error("page not stored");
  }
  state.SetItemsProcessed(state.iterations() * kPageProjects);
}
BENCHMARK(BM_StoreMyProjectsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Step returns SQLITE_DONE or SQLITE_ROW on success and the other calls return SQLITE_OK, so all
// three pass; other codes become an exception that ends the run.
void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// The floor for the job: an unvalidated parse and direct inserts into the two project tables, in
// one transaction per page.
void BM_PlainParseAndBareProjectInsert(benchmark::State& state) {
  platform::test::TempDir dir;
  {
    // Goes through the library once so that its tables exist, then leaves the scope before the raw
    // connection opens the same file.
    database::MurraDatabase schema(dir / "murra_database.db");
    schema.projectListsQueries().deleteAll();
  }
  sqlite3* db = nullptr;
  // The flags do not allow creation, so this relies on the block above having made the file. One
  // thread uses the connection, which is what SQLITE_OPEN_NOMUTEX asks for.
  check(sqlite3_open_v2((dir / "murra_database.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
        db);
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* row = nullptr;
  sqlite3_stmt* entry = nullptr;
  // Column names must match the schema letter for letter, including orignal_remote_post_id, or
  // preparing fails. That last column is a literal NULL, as the page's projects have no original
  // post, leaving seven parameters for eight columns.
  check(sqlite3_prepare_v2(db,
                           "REPLACE INTO storedProject(local_id, remote_id, json_data, type, created_at, updated_at, "
                           "status, orignal_remote_post_id) VALUES (?,?,?,?,?,?,?,NULL)",
                           -1, &row, nullptr),
        db);
  check(sqlite3_prepare_v2(db,
                           "REPLACE INTO storedProjectListEntries(list_id, local_project_id, position) VALUES (?,?,?)",
                           -1, &entry, nullptr),
        db);
  const std::string text = projectsPage();
  for (auto _ : state) {
    // Parsed inside the loop because the job also decodes its page on each run.
    const auto page = nlohmann::json::parse(text);
    // Everything up to COMMIT is one transaction, so the 20 projects and their 20 entries are
    // written out together, as the job does.
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    // Old entries go first, so the list holds just this page afterwards and positions can start
    // again at 0.
    check(sqlite3_exec(db, "DELETE FROM storedProjectListEntries WHERE list_id = 'my_projects'", nullptr, nullptr,
                       nullptr),
          db);
    int position = 0;
    // The page is const, and nlohmann does not report a missing key on const access, so
    // projectsPage must supply each key read here.
    for (const auto& p : page["data"]) {
      const std::string id = p["project_id"].get<std::string>();
      const std::string data = p["data"].dump();
      // The remote id doubles as the local id, which spares the floor the lookup that the job
      // makes.
      sqlite3_bind_text(row, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(row, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      // Passing the size spares SQLite a scan of this long text for its terminator. The transient
      // copy leaves the binding independent of data, which ends with the round.
      sqlite3_bind_text(row, 3, data.c_str(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(row, 4, p["type"].get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(row, 5, p["created_at"].get<std::int64_t>());
      sqlite3_bind_int64(row, 6, p["updated_at"].get<std::int64_t>());
      // Status is parameter 7, after the dates, because the statement lists it there; the order of
      // binding follows the SQL, not the JSON.
      sqlite3_bind_text(row, 7, p["status"].get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
      check(sqlite3_step(row), db);
      // Needed before the next project can be bound. Reset keeps the old bindings, so each round
      // must set all seven again.
      sqlite3_reset(row);
      sqlite3_bind_text(entry, 1, "my_projects", -1, SQLITE_STATIC);
      sqlite3_bind_text(entry, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      // Positions follow page order: project-0 gets 0 and project-19 gets 19.
      sqlite3_bind_int64(entry, 3, position++);
      check(sqlite3_step(entry), db);
      sqlite3_reset(entry);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  // Both statements go before the connection they belong to, so the close takes effect at once.
  sqlite3_finalize(row);
  sqlite3_finalize(entry);
  sqlite3_close_v2(db);
  state.SetItemsProcessed(state.iterations() * kPageProjects);
}
// Both benchmarks must use real time: they are compared on the same clock, and main's lookups end
// in /real_time.
BENCHMARK(BM_PlainParseAndBareProjectInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The names must equal the registered ones plus the suffix. The final 2 is the target; a store
  // of 30 ms against a floor of 20 ms would be a ratio of 1.5 and meet it.
  dotwell::bench::printRatio("my-projects page store / plain parse and bare insert",
                             reporter.realNs("BM_StoreMyProjectsPage/real_time"),
                             reporter.realNs("BM_PlainParseAndBareProjectInsert/real_time"), 2);
  return reporter.exitCode();
}
