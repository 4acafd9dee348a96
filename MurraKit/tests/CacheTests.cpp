// The LRU cache, disk usage on a fixture tree, the dispatchers' limits and the small services.
#include <core/DiskUsage.h>
#include <core/Dispatchers.h>
#include <core/LruCache.h>
#include <core/MemoryManager.h>
#include <core/SmallServices.h>

#include <Platform/Core/Json.h>
#include <Platform/Core/Task.h>
#include <Platform/Core/Uuid.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

namespace murra::core {
namespace {

// Checks small core services one by one, with tables of steps or real files and threads where the
// behaviour depends on them. The cache cases replay puts, gets and lookups and compare the keys
// left. The disk tests build a folder tree and measure it. The dispatcher test changes a shared
// object, so it resets that object before and after, and it counts how many tasks run at once. The
// last test covers ids, time and the memory report.
TEST(CacheLru, EvictsTheLeastRecentlyUsed) {
  struct Step {
    char op;  // p: put, g: get, c: containsKey
    std::string key;
    int value;
  };
  struct Case {
    const char* name;
    int capacity;
    std::vector<Step> steps;
    std::set<std::string> kept;
  };
  const std::vector<Case> cases = {
      {"get refreshes", 2, {{'p', "a", 1}, {'p', "b", 2}, {'g', "a", 0}, {'p', "c", 3}}, {"a", "c"}},
      {"replace moves, evicts nothing", 2, {{'p', "a", 1}, {'p', "b", 2}, {'p', "a", 9}}, {"a", "b"}},
      {"containsKey does not refresh", 2, {{'p', "a", 1}, {'p', "b", 2}, {'c', "a", 0}, {'p', "c", 3}}, {"b", "c"}},
      {"capacity zero keeps nothing", 0, {{'p', "a", 1}, {'p', "b", 2}}, {}},
  };
  // A new cache for each case keeps steps from leaking. In the first case a and b fill the two
  // places, the get makes a the newer one, and putting c therefore drops b, leaving a and c.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LruCacheImpl<std::string, int> cache(c.capacity);
    for (const auto& s : c.steps) {
      if (s.op == 'p') cache.put(s.key, s.value);
      if (s.op == 'g') cache.get(s.key);
      if (s.op == 'c') cache.containsKey(s.key);
    }
    // Looking with containsKey is fine here because it does not change the order, as the third
    // case shows.
    std::set<std::string> kept;
    for (const auto& key : {"a", "b", "c"})
      if (cache.containsKey(key)) kept.insert(key);
    EXPECT_EQ(kept, c.kept);
  }
  LruCacheImpl<std::string, int> cache(2);
  cache.put("a", 1);
  cache.put("a", 9);
  EXPECT_EQ(cache.get("a"), 9);
  // The counter shows when the maker runs: not for a, which is present with 9, and once for z,
  // which then gets 1.
  int calls = 0;
  EXPECT_EQ(cache.getOrPut("a", [&] { return ++calls; }), 9);
  EXPECT_EQ(cache.getOrPut("z", [&] { return ++calls; }), 1);
  EXPECT_EQ(calls, 1);
}

// Sizes are cut down per file before they are added: 999 gives 0, 1000 gives 1 and 2500 gives 2,
// so the tree is 3. Adding first would give 4499 and so 4. The link to c adds nothing, or the sum
// would be 5.
TEST(CacheDiskUsage, CountsEachFileInWholeKiloOctets) {
  platform::test::TempDir dir;
  std::filesystem::create_directories(dir / "tree" / "nested" / "empty");
  auto write = [](const std::filesystem::path& p, std::size_t n) {
    std::ofstream(p, std::ios::binary) << std::string(n, 'x');
  };
  write(dir / "tree" / "a", 999);
  write(dir / "tree" / "b", 1000);
  write(dir / "tree" / "nested" / "c", 2500);
  std::filesystem::create_symlink(dir / "tree" / "nested" / "c", dir / "tree" / "link");
  EXPECT_EQ(computeDiskUsageInKo(dir / "tree"), 3);
  EXPECT_EQ(computeDiskUsageInKo(dir / "tree" / "nested" / "c"), 2);
  EXPECT_EQ(computeDiskUsageInKo(dir / "tree" / "nested" / "empty"), 0);
  // A missing path counts as 0 and does not throw, unlike a folder that exists but cannot be
  // listed.
  EXPECT_EQ(computeDiskUsageInKo(dir / "missing"), 0);
}

TEST(CacheDiskUsage, ListingFailurePassesOn) {
  // A folder nobody may list: a mode-0 folder, unless the tests run with the right to read any
  // folder; then a process folder the kernel keeps closed to this process.
  platform::test::TempDir dir;
  const auto closed = dir / "closed";
  std::filesystem::create_directories(closed / "inner");
  std::filesystem::permissions(closed, std::filesystem::perms::none);
  std::vector<std::filesystem::path> candidates{closed, "/proc/1/map_files"};
  // The probe reports through an error code instead of throwing. A missing path gives an error
  // too, so the second condition keeps only folders that exist; a missing one would measure as 0
  // and break the expectation below.
  const auto unreadable = std::find_if(candidates.begin(), candidates.end(), [](const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::directory_iterator probe(p, ec);
    return ec && std::filesystem::is_directory(std::filesystem::symlink_status(p));
  });
  if (unreadable == candidates.end()) {
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "every folder is readable here";
  }
  EXPECT_THROW(computeDiskUsageInKo(*unreadable), std::filesystem::filesystem_error);
  // The failed expectation above would not end the test, so this line is reached either way and
  // the folder can be listed and removed again.
  std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
}

TEST(CacheDispatchers, LimitedViewsNeverRunMoreThanTheirLimit) {
  platform::test::TestLoop loop;
  auto& dispatchers = MurraDispatchers::shared();
  dispatchers.reset();
  EXPECT_EQ(dispatchers.provider()->remoteFileDownloading(3), platform::ioPool());
  dispatchers.installLimitingParallelismDispatchers();
  const auto provider = dispatchers.provider();
  EXPECT_EQ(provider->io(), provider->io());  // built once, shared
  // A limit of 0 is treated as 1, hence the max(limit, 1) below; without that the posted tasks
  // could never run.
  for (const std::int32_t limit : {3, 0}) {
    SCOPED_TRACE(limit);
    const auto view = provider->remoteFileDownloading(limit);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> done{0};
    std::atomic<bool> release{false};
    // Eight tasks are more than either limit, so a view that let too many through would show it in
    // the peak.
    for (int i = 0; i < 8; ++i) {
      platform::post(view, [&] {
        const int now = ++running;
        int seen = most.load();
        // Records the highest count seen. A failed exchange loads the current peak into seen, so
        // the loop ends when this task's count is stored or another task has stored one at least
        // as high.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        while (!release && most < std::max(limit, 1)) std::this_thread::yield();
        --running;
        // Raised last, after the other shared counters are used: the tasks hold references to
        // locals of this loop, which may go away once done reaches 8.
        ++done;
      });
    }
    // Running tasks wait until the peak reaches the limit, so the views must really run that many
    // at once: with limit 3, three tasks have to overlap before one may finish.
    loop.runUntil([&] { return most >= std::max(limit, 1); });
    release = true;
    loop.runUntil([&] { return done == 8; });
    EXPECT_EQ(most.load(), std::max(limit, 1));
  }
  dispatchers.reset();
}

TEST(CacheSmallServices, UuidsClockAndMemoryReport) {
  std::set<std::string> ids;
  UuidManagerImpl uuids;
  for (int i = 0; i < 100; ++i) {
    // The text has 36 characters, and comparing it with its parsed, uppercased form proves both
    // that it parses and that its letters are upper case.
    const auto id = uuids.uuid();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id, platform::Uuid::parse(id)->uppercased());
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 100u);

  platform::test::TestLoop loop;  // installs a virtual clock
  EXPECT_EQ(Clock::currentTimeInMillis(),
            std::chrono::duration_cast<std::chrono::milliseconds>(loop.clock().now().time_since_epoch()).count());

  MemoryManager memory;
  // The entry for the last collection is absent until collect has run once, so the order of these
  // calls matters.
  EXPECT_FALSE(platform::json::parse(memory.getInfo()).contains("last_gc_info"));
  EXPECT_EQ(memory.collect(), 0);
  const auto info = platform::json::parse(memory.getInfo());
  EXPECT_TRUE(info.contains("last_gc_info"));
  EXPECT_TRUE(info["autotune"].is_boolean());
}

}  // namespace
}  // namespace murra::core
