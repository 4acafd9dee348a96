// The cost of the SQL layer on a bulk write: 10,000 rows inserted in one transaction through
// platform::sql (transaction(), execute() per row with bound parameters, the statement cache,
// change tracking and the commit notice) against the bare SQLite peer: one prepared statement,
// bind / step / reset per row. Same schema, same file system, same pragmas (WAL, foreign keys,
// busy timeout), same binding semantics (values copied). Prints ours / peer at the end.
#include <Platform/SQL/Database.h>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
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
using platform::sql::Blob;
using platform::sql::Database;

constexpr int kRows = 10'000;
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS items (id INTEGER PRIMARY KEY, name TEXT NOT NULL, score REAL, data BLOB)";
constexpr const char* kInsert = "INSERT INTO items (name, score, data) VALUES (?, ?, ?)";

// A folder for one benchmark's database, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "dotwell-sqlbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path file() const { return path_ / "bench.sqlite"; }

 private:
  fs::path path_;
};

struct RowValues {
  std::vector<std::string> names;
  Blob data = Blob(16, 0xab);
  RowValues() {
    names.reserve(kRows);
    for (int i = 0; i < kRows; ++i) names.push_back("item-" + std::to_string(i));
  }
};

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }

// Peer: bare SQLite.
void BM_BareSqliteInsert10k(benchmark::State& state) {
  ScratchDir dir;
  const RowValues values;
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(dir.file().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr),
        db);
  sqlite3_busy_timeout(db, 5000);
  exec(db, "PRAGMA journal_mode=WAL");
  exec(db, "PRAGMA foreign_keys=ON");
  exec(db, kSchema);
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v3(db, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr), db);
  for (auto _ : state) {
    state.PauseTiming();
    exec(db, "DELETE FROM items");
    state.ResumeTiming();
    exec(db, "BEGIN IMMEDIATE");
    for (int i = 0; i < kRows; ++i) {
      const std::string& name = values.names[static_cast<std::size_t>(i)];
      sqlite3_bind_text64(insert, 1, name.data(), name.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      sqlite3_bind_double(insert, 2, i * 0.5);
      sqlite3_bind_blob64(insert, 3, values.data.data(), values.data.size(), SQLITE_TRANSIENT);
      check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
    exec(db, "COMMIT");
  }
  sqlite3_finalize(insert);
  sqlite3_close_v2(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareSqliteInsert10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ours: the same rows through platform::sql.
void BM_PlatformSqlInsert10k(benchmark::State& state) {
  ScratchDir dir;
  const RowValues values;
  Database db(dir.file());
  db.execute(kSchema);
  int notices = 0;
  auto observation = db.observeTables({"items"}, [&] { ++notices; });
  for (auto _ : state) {
    state.PauseTiming();
    db.execute("DELETE FROM items");
    state.ResumeTiming();
    db.transaction([&] {
      for (int i = 0; i < kRows; ++i)
        db.execute(kInsert, values.names[static_cast<std::size_t>(i)], i * 0.5, values.data);
    });
  }
  benchmark::DoNotOptimize(notices);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlatformSqlInsert10k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto ours = reporter.times("BM_PlatformSqlInsert10k");
  const auto peer = reporter.times("BM_BareSqliteInsert10k");
  // Real time includes the commit's fsync, which varies with the disk more than with the code;
  // CPU time shows what the layer itself adds.
  if (ours.realNs > 0 && peer.realNs > 0 && peer.cpuNs > 0)
    std::printf("platform::sql / bare sqlite3 (10,000 rows, one transaction): %.2fx real time, %.2fx CPU time\n",
                ours.realNs / peer.realNs, ours.cpuNs / peer.cpuNs);
  return reporter.exitCode();
}
