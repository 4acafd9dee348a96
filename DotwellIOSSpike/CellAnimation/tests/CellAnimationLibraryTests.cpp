// The cell-animation library against the local services' raw-files route (in-process, loopback):
// download, disk cache and its file names, poisoned-cache recovery, the settings gate, the memory
// cache's LRU order and memory warnings, and one load per key even when its callers go away.
#include "CellAnimationEncoder.h"

#include <CellAnimation/CellAnimationLibrary.h>

#include <Platform/Core/Log.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Services/ServicesServer.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace dotwell {
namespace {

namespace fs = std::filesystem;
using platform::test::TestLoop;
using AnimationPtr = PixelCellAnimationLibrary::AnimationPtr;

PixelCellAnimation sampleAnimation(int seed) {
  PixelCellAnimation a;
  a.width = 8;
  a.height = 8;
  a.source = "test-" + std::to_string(seed);
  a.colorsAdded = {{1, "#ff0080"}};
  auto& frame = a.frames.emplace_back();
  frame.durationMs = 100;
  frame.diffs = {{0, seed % 8, 1}, {3, 2, -1}};
  return a;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Captures the log lines of the library.
class LibraryLogCapture {
 public:
  LibraryLogCapture() {
    platform::setLogSink([this](const platform::LogRecord& r) {
      std::lock_guard lock(mutex_);
      if (r.message.rfind("[CellAnim]", 0) == 0) lines_.push_back(r.message);
    });
  }
  ~LibraryLogCapture() { platform::setLogSink({}); }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A CDN whose answers wait until the test lets them go, counting requests.
class GatedCdn {
 public:
  GatedCdn() {
    server_.setFallback([this](const platform::test::LoopbackRequest& request) {
      std::unique_lock lock(mutex_);
      paths_.push_back(request.path);
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
      platform::test::LoopbackAnswer answer;
      answer.body = body_;
      answer.contentType = "application/octet-stream";
      return answer;
    });
  }
  // Opens the gate for a handler still held; the server, the last member, then stops and joins its
  // handler threads before the state they read goes.
  ~GatedCdn() { open(); }

  void setBody(std::string body) { body_ = std::move(body); }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  std::size_t requestCount() const {
    std::lock_guard lock(mutex_);
    return paths_.size();
  }
  std::vector<std::string> paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
  }
  std::string baseURL() const { return server_.baseURL() + "/raw_files/"; }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> paths_;
  std::string body_;
  bool open_ = false;
  // Declared after the state its handler reads: members go in reverse order, so the server stops
  // (its handler threads joined) while that state is still there.
  platform::test::LoopbackServer server_;
};

class CellAnimationLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "content" / "raw_files");
    server_ = std::make_unique<services::ServicesServer>(
        services::ServicesOptions{.port = 0, .contentDir = dir_ / "content", .stateDir = dir_ / "state"});
    server_->start();
    library_ = std::make_unique<PixelCellAnimationLibrary>(options(server_->baseUrl() + "/raw_files/"));
  }

  PixelCellAnimationLibrary::Options options(std::string baseURL) {
    PixelCellAnimationLibrary::Options o;
    o.settings.rawFilesBaseURL = std::move(baseURL);
    o.animationsEnabled = [this] { return enabled_; };
    o.httpClient = client_;
    o.cachesDirectory = dir_ / "caches";
    return o;
  }

  fs::path served(const std::string& fileId) const { return dir_ / "content" / "raw_files" / fileId; }
  void serve(const std::string& fileId, const std::string& bytes) { writeBytes(served(fileId), bytes); }
  fs::path cached(const std::string& fileId) const { return *library_->cacheFileURL(fileId); }

  AnimationPtr get(const std::string& postId, const std::string& fileId) {
    return loop_.await(library_->animation(postId, fileId));
  }

  // Declared first so it goes last: the client's kept-alive connections close before it stops.
  std::unique_ptr<GatedCdn> cdn_;
  TestLoop loop_;
  platform::test::TempDir dir_;
  LibraryLogCapture log_;
  bool enabled_ = true;
  std::shared_ptr<platform::net::HTTPClient> client_ = std::make_shared<platform::net::HTTPClient>();
  std::unique_ptr<services::ServicesServer> server_;
  std::unique_ptr<PixelCellAnimationLibrary> library_;
};

TEST_F(CellAnimationLibraryTest, CacheFileNamesAreUrlSafeBase64OfTheId) {
  struct Row {
    std::string id;
    std::optional<std::string> name;
  };
  const Row rows[] = {
      {"abc", "YWJj.pxca"}, {"~~~", "fn5-.pxca"},      {"???", "Pz8_.pxca"},
      {"ab", "YWI=.pxca"},  {"../x", "Li4veA==.pxca"}, {"", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(PixelCellAnimationLibrary::cacheFileName(row.id), row.name);
  }
  // 189 bytes give 252 + 5 = 257 characters: too long for a file name, so not cached on disk.
  EXPECT_TRUE(PixelCellAnimationLibrary::cacheFileName(std::string(186, 'a')).has_value());
  EXPECT_FALSE(PixelCellAnimationLibrary::cacheFileName(std::string(189, 'a')).has_value());
  EXPECT_EQ(library_->cacheFileURL("abc"), dir_ / "caches" / "pixel-cell-animations" / "YWJj.pxca");
}

TEST_F(CellAnimationLibraryTest, DownloadsDecodesAndKeepsTheFileOnDisk) {
  const std::string file = test::encodeAnimation(sampleAnimation(1));
  serve("abc", file);

  const AnimationPtr animation = get("post1", "abc");
  ASSERT_TRUE(animation);
  EXPECT_EQ(*animation, sampleAnimation(1));
  EXPECT_EQ(readBytes(dir_ / "caches" / "pixel-cell-animations" / "YWJj.pxca"), file);
  EXPECT_EQ(library_->order(), std::vector<std::string>{"p:post1|f:abc"});
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(CellAnimationLibraryTest, ASecondPostReadsTheDiskCacheAndTakesItsOwnMemoryEntry) {
  serve("abc", test::encodeAnimation(sampleAnimation(1)));
  ASSERT_TRUE(get("post1", "abc"));
  fs::remove(served("abc"));  // the CDN no longer has it: only the disk cache can answer

  const AnimationPtr second = get("post2", "abc");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, sampleAnimation(1));
  EXPECT_EQ(library_->order(), (std::vector<std::string>{"p:post2|f:abc", "p:post1|f:abc"}));
}

TEST_F(CellAnimationLibraryTest, IdsArePercentEncodedIntoOnePathSegment) {
  // "a/b c?" is stored by the CDN under raw_files/a/b c? and must reach it as one encoded segment.
  serve("a/b c?", test::encodeAnimation(sampleAnimation(2)));
  const AnimationPtr animation = get("post", "a/b c?");
  ASSERT_TRUE(animation);
  EXPECT_EQ(*animation, sampleAnimation(2));
}

TEST_F(CellAnimationLibraryTest, MissingFileGivesNothingSilentlyAndWritesNothing) {
  EXPECT_FALSE(get("post", "missing"));
  EXPECT_FALSE(fs::exists(cached("missing")));
  EXPECT_TRUE(log_.lines().empty());
  EXPECT_TRUE(library_->order().empty());
}

TEST_F(CellAnimationLibraryTest, ABodyThatDoesNotDecodeIsLoggedAndNeverCached) {
  serve("bad", test::pxcaFile(""));  // inflates to nothing: truncated
  EXPECT_FALSE(get("post9", "bad"));
  EXPECT_FALSE(fs::exists(cached("bad")));
  EXPECT_THAT(log_.lines(), ::testing::ElementsAre("[CellAnim] PXCA decode failed for post9: truncated"));

  // Nothing was stored, so once the CDN has a good file the next request succeeds.
  serve("bad", test::encodeAnimation(sampleAnimation(3)));
  EXPECT_TRUE(get("post9", "bad"));
}

TEST_F(CellAnimationLibraryTest, APoisonedCacheFileIsRemovedAndFetchedAgain) {
  const std::string good = test::encodeAnimation(sampleAnimation(4));
  serve("f1", good);
  writeBytes(cached("f1"), "PXCA\x02garbage");

  const AnimationPtr animation = get("post", "f1");
  ASSERT_TRUE(animation);
  EXPECT_EQ(*animation, sampleAnimation(4));
  EXPECT_EQ(readBytes(cached("f1")), good);
  EXPECT_THAT(log_.lines(), ::testing::ElementsAre("[CellAnim] PXCA decode failed for post: unsupportedVersion(2)"));
}

TEST_F(CellAnimationLibraryTest, APoisonedCacheFileIsRemovedEvenWhenTheCdnCannotReplaceIt) {
  writeBytes(cached("f2"), "PXCA\x01not deflate");
  EXPECT_FALSE(get("post", "f2"));
  EXPECT_FALSE(fs::exists(cached("f2")));
}

// An empty cache file, or a folder in its place, is damage (the cache is written atomically): it
// is removed with one line and downloaded again, and the folder never stays.
TEST_F(CellAnimationLibraryTest, AnEmptyOrUnreadableCacheFileIsRemovedAndDownloadedAgain) {
  const std::string good = test::encodeAnimation(sampleAnimation(5));
  serve("f3", good);
  writeBytes(cached("f3"), "");
  ASSERT_TRUE(get("post", "f3"));
  EXPECT_EQ(readBytes(cached("f3")), good);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_THAT(log_.lines()[0], ::testing::HasSubstr("unusable (empty); removed"));

  serve("f4", good);
  fs::create_directories(cached("f4") / "inner");
  ASSERT_TRUE(get("post", "f4"));
  EXPECT_EQ(readBytes(cached("f4")), good) << "a file again";
  EXPECT_EQ(log_.lines().size(), 2u);

  fs::create_directories(cached("f5") / "inner");
  EXPECT_FALSE(get("post", "f5")) << "nothing to download";
  EXPECT_FALSE(fs::exists(cached("f5"))) << "removed all the same";
}

// The start-up's sweep removes every cached file that would not decode, with one line each, so a
// damaged animation is fetched again when its picture opens instead of lingering unsaid; a whole
// file stays.
TEST_F(CellAnimationLibraryTest, TheSweepRemovesCachedFilesThatDoNotDecode) {
  const std::string good = test::encodeAnimation(sampleAnimation(6));
  const struct {
    const char* fileId;
    std::optional<std::string> bytes;  // none: a folder in the file's place
    bool kept;
  } cases[] = {
      {"whole", good, true},
      {"cut", good.substr(0, good.size() / 2), false},
      {"emptied", std::string(), false},
      {"noise", std::string("\x01\xff noise noise"), false},
      {"folder", std::nullopt, false},
  };
  for (const auto& c : cases) {
    fs::create_directories(cached(c.fileId).parent_path());
    if (c.bytes) {
      writeBytes(cached(c.fileId), *c.bytes);
    } else {
      fs::create_directories(cached(c.fileId) / "inner");
    }
  }
  EXPECT_EQ(PixelCellAnimationLibrary::removeDamagedCacheFiles(cached("whole").parent_path(), CellAnimationSettings{}),
            4u);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(cached(c.fileId)), c.kept) << c.fileId;
  EXPECT_EQ(log_.lines().size(), 4u) << "one line each";
}

TEST_F(CellAnimationLibraryTest, SwitchedOffOrEmptyIdsGiveNothingAndTouchNothing) {
  serve("abc", test::encodeAnimation(sampleAnimation(1)));
  ASSERT_TRUE(get("post", "abc"));

  enabled_ = false;
  EXPECT_FALSE(get("post", "abc"));  // even though it is in memory
  EXPECT_FALSE(get("post", "other"));
  serve("other", test::encodeAnimation(sampleAnimation(2)));
  EXPECT_FALSE(get("post", "other"));
  EXPECT_FALSE(fs::exists(cached("other")));

  enabled_ = true;
  EXPECT_FALSE(get("", "abc"));
  EXPECT_FALSE(get("post", ""));
  EXPECT_EQ(library_->order(), std::vector<std::string>{"p:post|f:abc"});
}

TEST_F(CellAnimationLibraryTest, TheStoredSwitchIsOnUnlessItsIntegerIsOne) {
  // Without an injected switch the library reads the settings store's stored value.
  platform::test::TempDir prefs;
  platform::Container::setUp(prefs.path());
  auto& defaults = platform::UserDefaults::standard();
  serve("abc", test::encodeAnimation(sampleAnimation(1)));
  auto o = options(server_->baseUrl() + "/raw_files/");
  o.animationsEnabled = nullptr;
  PixelCellAnimationLibrary library(o);
  struct Row {
    std::optional<platform::DefaultsValue> stored;
    bool on;
  };
  const Row rows[] = {{std::nullopt, true},
                      {platform::DefaultsValue(std::int64_t{1}), true},
                      {platform::DefaultsValue(true), true},
                      {platform::DefaultsValue(std::int64_t{0}), false},
                      {platform::DefaultsValue(std::int64_t{2}), false}};
  for (const auto& row : rows) {
    if (row.stored) {
      defaults.set("DrawingAnimationsManager_AnimationsEnabled", *row.stored);
    } else {
      defaults.remove("DrawingAnimationsManager_AnimationsEnabled");
    }
    EXPECT_EQ(loop_.await(library.animation("post", "abc")) != nullptr, row.on);
  }
}

TEST_F(CellAnimationLibraryTest, MemoryKeepsTheEightMostRecentlyUsed) {
  serve("abc", test::encodeAnimation(sampleAnimation(1)));
  for (int i = 1; i <= 8; ++i) ASSERT_TRUE(get("post" + std::to_string(i), "abc"));
  ASSERT_TRUE(get("post1", "abc"));  // moves post1 to the front
  EXPECT_EQ(library_->order().front(), "p:post1|f:abc");
  ASSERT_TRUE(get("post9", "abc"));  // evicts the least recently used: post2

  const auto order = library_->order();
  EXPECT_EQ(order.size(), PixelCellAnimationLibrary::kCapacity);
  EXPECT_EQ(order.front(), "p:post9|f:abc");
  EXPECT_EQ(order[1], "p:post1|f:abc");
  EXPECT_THAT(order, ::testing::Not(::testing::Contains("p:post2|f:abc")));
}

TEST_F(CellAnimationLibraryTest, AfterAMemoryWarningTheDiskFileIsDecodedAgain) {
  serve("abc", test::encodeAnimation(sampleAnimation(1)));
  const AnimationPtr first = get("post", "abc");
  ASSERT_TRUE(first);
  EXPECT_EQ(get("post", "abc"), first);  // from memory: the same object

  // The system's notice, as the application posts it on a warning.
  platform::system::NotificationCenter::defaultCenter().post(
      std::string(platform::system::kDidReceiveMemoryWarningNotification));
  EXPECT_TRUE(library_->order().empty());
  fs::remove(served("abc"));
  const AnimationPtr again = get("post", "abc");
  ASSERT_TRUE(again);
  EXPECT_NE(again, first);  // decoded afresh from the disk file
  EXPECT_EQ(*again, *first);
}

TEST_F(CellAnimationLibraryTest, ConcurrentRequestsForAKeyShareOneLoad) {
  cdn_ = std::make_unique<GatedCdn>();
  GatedCdn& cdn = *cdn_;
  cdn.setBody(test::encodeAnimation(sampleAnimation(6)));
  library_->reconfigure(options(cdn.baseURL()));

  auto first = platform::spawn(loop_.executor(), library_->animation("post", "x/y"));
  auto second = platform::spawn(loop_.executor(), library_->animation("post", "x/y"));
  loop_.runUntil([&] { return cdn.requestCount() == 1; });
  auto third = platform::spawn(loop_.executor(), library_->animation("post", "x/y"));
  loop_.runUntilIdle();
  cdn.open();

  const AnimationPtr a = loop_.await(first.value());
  const AnimationPtr b = loop_.await(second.value());
  const AnimationPtr c = loop_.await(third.value());
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, sampleAnimation(6));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(cdn.paths(), std::vector<std::string>{"/raw_files/x%2Fy"});
}

TEST_F(CellAnimationLibraryTest, ALoadWhoseCallerWasCancelledStillStoresItsResult) {
  cdn_ = std::make_unique<GatedCdn>();
  GatedCdn& cdn = *cdn_;
  cdn.setBody(test::encodeAnimation(sampleAnimation(7)));
  library_->reconfigure(options(cdn.baseURL()));

  auto caller = platform::spawn(loop_.executor(), library_->animation("post", "f"));
  loop_.runUntil([&] { return cdn.requestCount() == 1; });
  caller.cancel();
  loop_.runUntil([&] { return caller.isDone(); });
  cdn.open();

  // The load goes on; the next request joins it or finds its result in memory.
  const AnimationPtr animation = get("post", "f");
  ASSERT_TRUE(animation);
  EXPECT_EQ(cdn.requestCount(), 1u);
  EXPECT_EQ(library_->order(), std::vector<std::string>{"p:post|f:f"});
  EXPECT_TRUE(fs::exists(cached("f")));
}

TEST_F(CellAnimationLibraryTest, ShutdownCancelsTheLoadsInFlightAndAnswersNothingAfter) {
  cdn_ = std::make_unique<GatedCdn>();
  GatedCdn& cdn = *cdn_;
  cdn.setBody(test::encodeAnimation(sampleAnimation(8)));
  library_->reconfigure(options(cdn.baseURL()));
  serve("ready", test::encodeAnimation(sampleAnimation(2)));

  auto waiting = platform::spawn(loop_.executor(), library_->animation("post", "gated"));
  loop_.runUntil([&] { return cdn.requestCount() == 1; });
  library_->shutdown();
  loop_.runUntil([&] { return waiting.isDone(); });
  EXPECT_FALSE(loop_.await(waiting.value())) << "the waiter ends without an animation";
  cdn.open();
  loop_.runUntilIdle();

  EXPECT_TRUE(library_->order().empty()) << "nothing is stored after the shutdown";
  EXPECT_FALSE(fs::exists(cached("gated")));
  EXPECT_FALSE(get("post", "gated")) << "and nothing is loaded any more";
  EXPECT_EQ(cdn.requestCount(), 1u);
  EXPECT_TRUE(log_.lines().empty()) << "a cancelled load at quit is not a failure";
}

TEST_F(CellAnimationLibraryTest, AnUnreachableCdnIsLoggedAndTriedAgainNextTime) {
  library_->reconfigure(options(platform::test::LoopbackServer::closedPortURL() + "/raw_files/"));
  EXPECT_FALSE(get("post", "abc"));
  const auto lines = log_.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::StartsWith("[CellAnim] remote animation abc unavailable: "));

  serve("abc", test::encodeAnimation(sampleAnimation(1)));
  library_->reconfigure(options(server_->baseUrl() + "/raw_files/"));
  EXPECT_TRUE(get("post", "abc"));
}

TEST_F(CellAnimationLibraryTest, OversizedFilesAreNeitherDecodedNorCached) {
  auto o = options(server_->baseUrl() + "/raw_files/");
  o.settings.maxFileBytes = 64;
  library_->reconfigure(o);
  PixelCellAnimation big = sampleAnimation(1);
  for (int i = 0; i < 200; ++i) big.colorsAdded[i] = "#" + std::string(6, "0123456789abcdef"[(i * 7) % 16]);
  const std::string file = test::encodeAnimation(big);
  ASSERT_GT(file.size(), 64u);
  serve("big", file);
  EXPECT_FALSE(get("post", "big"));
  EXPECT_FALSE(fs::exists(cached("big")));
}

}  // namespace
}  // namespace dotwell
