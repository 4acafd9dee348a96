// The community database's post queries on a bulk write and a list read, against bare SQLite on
// the same schema, file system and pragmas (WAL, busy timeout):
//   - 10,000 posts written in one transaction through PostQueries::insertOrReplacePost (its
//     remote-id rule, the driver's lock, statement cache and change notice included) against one
//     prepared REPLACE with bind / step / reset per row. Target: at most 1.3x.
//   - a post list of 1,000 entries read through PostListsQueries::selectAllPostEntries against
//     one prepared SELECT stepped to the end.
// Prints ours / peer at the end.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <database/MurraDatabase.h>
#include <database/PostListsQueries.h>
#include <database/PostQueries.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using murra::database::MurraDatabase;

// Both write benchmarks insert this many rows per iteration and report it as items, so their rates
// stay comparable only while they share it.
constexpr int kPosts = 10'000;
constexpr int kListEntries = 1'000;

// The fifteen placeholders are bound by position in BM_BareSqlitePostWrite10k, so a change to the
// column order here needs the same change in the bind indexes there.
constexpr const char* kReplace =
    "REPLACE INTO storedPost(local_id, remote_id, related_remote_project_ids, status, json_data, type, created_at, "
    "updated_at, is_liked, is_bookmarked, is_reported, nb_likes, nb_comments, nb_forks, author_profile_id) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kSelectList =
    "SELECT local_post_id FROM storedPostListEntries WHERE list_id = ? ORDER BY position";

// Owns a fresh directory for one benchmark run. The benchmarks declare it before any database
// object, so it is destroyed last, once the files inside are closed.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp replaces the six trailing X characters in place, which is why the pattern is a
    // mutable string and is copied to path_ only afterwards.
    std::string pattern = (fs::temp_directory_path() / "dotwell-murradb-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path file() const { return path_ / "murra_database.db"; }

 private:
  fs::path path_;
};

// Row texts built once, before the timed loops, so string formatting costs neither side anything.
struct Posts {
  std::vector<std::string> localIds, remoteIds;
  std::string json = R"({"title":"a pixel cat","drawing_file":"file-0123456789","palette":["#ff0000","#00ff00"]})";
  Posts() {
    for (int i = 0; i < kPosts; ++i) {
      localIds.push_back("local-" + std::to_string(i));
      remoteIds.push_back("remote-" + std::to_string(i));
    }
  }
};

// Accepts the success codes of both calls and steps. The message comes from the connection's
// latest error, so call this right after the call it checks.
void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}
void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }

// A file with the library's schema, then a bare connection to it.
sqlite3* openBare(const fs::path& file) {
  {
    // The inner scope closes the library's connection before the bare one opens. The list-read
    // benchmark fills its entries before coming here, so it relies on this deletion leaving them
    // in place.
    MurraDatabase schema(file);
    schema.postQueries().deleteAll();
  }
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE the open fails if the file is absent, so the schema step must come
  // first. NOMUTEX means only one thread at a time may use the connection.
  check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), db);
  sqlite3_busy_timeout(db, 5000);
  exec(db, "PRAGMA journal_mode=WAL");
  return db;
}

void BM_BareSqlitePostWrite10k(benchmark::State& state) {
  ScratchDir dir;
  const Posts posts;
  sqlite3* db = openBare(dir.file());
  sqlite3_stmt* replace = nullptr;
  check(sqlite3_prepare_v3(db, kReplace, -1, SQLITE_PREPARE_PERSISTENT, &replace, nullptr), db);
  for (auto _ : state) {
    // Emptying the table outside the timing makes each iteration insert 10,000 new rows instead of
    // replacing the previous ones.
    state.PauseTiming();
    exec(db, "DELETE FROM storedPost");
    state.ResumeTiming();
    // Takes the write lock up front, and the single COMMIT covers every row.
    exec(db, "BEGIN IMMEDIATE");
    for (int i = 0; i < kPosts; ++i) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes. Literals such as "published" become
      // temporary strings that are gone before sqlite3_step runs, so a static binding would
      // dangle.
      const auto bindText = [&](int index, const std::string& text) {
        sqlite3_bind_text64(replace, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      };
      const std::size_t at = static_cast<std::size_t>(i);
      bindText(1, posts.localIds[at]);
      bindText(2, posts.remoteIds[at]);
      sqlite3_bind_null(replace, 3);
      bindText(4, "published");
      bindText(5, posts.json);
      bindText(6, "drawing");
      sqlite3_bind_int64(replace, 7, 1700000000000 + i);
      sqlite3_bind_int64(replace, 8, 1700000000000 + i);
      // Columns 9 to 14 get 1, 0, 1, 0, 1, 0, the same values the library benchmark passes.
      for (int column = 9; column <= 14; ++column) sqlite3_bind_int64(replace, column, column % 2);
      bindText(15, "author");
      check(sqlite3_step(replace), db);
      // Reset keeps the old bindings, but all fifteen are bound again for the next row.
      sqlite3_reset(replace);
    }
    exec(db, "COMMIT");
  }
  sqlite3_finalize(replace);
  sqlite3_close_v2(db);
  state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(BM_BareSqlitePostWrite10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostQueriesWrite10k(benchmark::State& state) {
  ScratchDir dir;
  const Posts posts;
  MurraDatabase db(dir.file());
  auto& queries = db.postQueries();
  for (auto _ : state) {
    state.PauseTiming();
    queries.deleteAll();
    state.ResumeTiming();
    // One transaction around the loop matches the peer's BEGIN and COMMIT; without it each insert
    // would commit separately.
    db.transaction([&] {
      for (int i = 0; i < kPosts; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        queries.insertOrReplacePost(posts.localIds[at], posts.remoteIds[at], std::nullopt, "published", posts.json,
                                    "drawing", 1700000000000 + i, 1700000000000 + i, 1, 0, 1, 0, 1, 0, "author");
      }
    });
  }
  state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(BM_PostQueriesWrite10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes entries at positions 0 to 999 of the list "feed", without inserting the posts they name.
void fillList(MurraDatabase& db) {
  db.transaction([&] {
    for (int i = 0; i < kListEntries; ++i)
      db.postListsQueries().insertOrReplacePostListEntry("feed", "local-" + std::to_string(i), i);
  });
}

void BM_BareSqlitePostListRead1k(benchmark::State& state) {
  ScratchDir dir;
  {
    MurraDatabase db(dir.file());
    fillList(db);
  }
  sqlite3* db = openBare(dir.file());
  sqlite3_stmt* select = nullptr;
  check(sqlite3_prepare_v3(db, kSelectList, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr), db);
  for (auto _ : state) {
    std::vector<std::string> ids;
    sqlite3_bind_text(select, 1, "feed", -1, SQLITE_TRANSIENT);
    // The text is copied into ids before the next step invalidates SQLite's pointer. An error also
    // ends this loop, and the size check below then catches the short result.
    while (sqlite3_step(select) == SQLITE_ROW)
      ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                       static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    sqlite3_reset(select);
    if (ids.size() != kListEntries) throw std::runtime_error("short list");
    benchmark::DoNotOptimize(ids);
  }
  sqlite3_finalize(select);
  sqlite3_close_v2(db);
  state.SetItemsProcessed(state.iterations() * kListEntries);
}
BENCHMARK(BM_BareSqlitePostListRead1k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PostListsQueriesRead1k(benchmark::State& state) {
  ScratchDir dir;
  MurraDatabase db(dir.file());
  fillList(db);
  // Built once outside the loop, as the peer prepares its statement once, so only execution is
  // timed.
  const auto query = db.postListsQueries().selectAllPostEntries("feed");
  for (auto _ : state) {
    auto ids = query.executeAsList();
    if (ids.size() != kListEntries) throw std::runtime_error("short list");
    benchmark::DoNotOptimize(ids);
  }
  state.SetItemsProcessed(state.iterations() * kListEntries);
}
BENCHMARK(BM_PostListsQueriesRead1k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Prints nothing unless both wall times and the peer's CPU time are positive, which also keeps the
// divisors from being zero. For example, 130 ms against 100 ms prints 1.30x.
void printRatio(const dotwell::bench::RatioReporter& reporter, const char* what, const char* ours, const char* peer) {
  const auto o = reporter.times(ours);
  const auto p = reporter.times(peer);
  if (o.realNs > 0 && p.realNs > 0 && p.cpuNs > 0)
    std::printf("%s, ours / bare sqlite3: %.2fx real time, %.2fx CPU time\n", what, o.realNs / p.realNs,
                o.cpuNs / p.cpuNs);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows, so anything left over ends the program
  // before a benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The lookup is by benchmark name, so renaming a benchmark function means changing these strings
  // too. The target is only printed text here.
  printRatio(reporter, "10,000 posts written in one transaction (target <= 1.3x)", "BM_PostQueriesWrite10k",
             "BM_BareSqlitePostWrite10k");
  printRatio(reporter, "post list of 1,000 entries read", "BM_PostListsQueriesRead1k", "BM_BareSqlitePostListRead1k");
  return reporter.exitCode();
}
