/*
 * Runs the image pipeline, its disk and memory caches and the prefetcher against a loopback HTTP
 * server and temporary folders. The fixture supplies the server, small encoded pictures and a loop
 * that drives the coroutines to their end; its tests tell where an image came from mainly by
 * counting the requests the server saw. A restart is played by building a second pipeline over the
 * same cache folder. The cache tests need no server: they call the caches directly, and those of
 * the disk cache also look at its files.
 */
#include <Platform/Images/ImagePipeline.h>
#include <Platform/Images/ImagePrefetcher.h>

#include <Platform/Core/Sha256.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <fstream>

#include <atomic>
#include <filesystem>
#include <thread>

namespace platform::images {
namespace {

using test::LoopbackAnswer;
using test::LoopbackRequest;

// The encoders return byte vectors, while the server's answers and the disk cache take strings.
std::string bytesOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

LoopbackAnswer imageAnswer(const std::string& body, std::string contentType = "image/jpeg") {
  LoopbackAnswer answer = LoopbackAnswer::text(body);
  answer.contentType = std::move(contentType);
  return answer;
}

// The path is appended to the base URL as it stands, so it has to begin with a slash.
net::URL urlOn(const test::LoopbackServer& server, std::string_view path) {
  return *net::URL::parse(server.baseURL() + std::string(path));
}

ImageRequest plainRequest(const net::URL& url) { return ImageRequest(net::URLRequest(url)); }

// Counts by exact path, so a test can check one URL's downloads whatever else was asked of the
// server.
std::size_t requestsTo(const test::LoopbackServer& server, std::string_view path) {
  std::size_t n = 0;
  for (const auto& request : server.requests()) n += request.path == path ? 1 : 0;
  return n;
}

// Doubles nothing; counts calls, throws when told to, and marks what it saw.
class MarkingProcessor final : public ImageProcessor {
 public:
  explicit MarkingProcessor(std::string id, bool fails = false) : id_(std::move(id)), fails_(fails) {}
  using ImageProcessor::process;
  std::string identifier() const override { return id_; }
  // The call is counted before the failure is thrown, so failed calls count too. Returning the
  // same image is allowed by the interface.
  std::shared_ptr<const ui::Image> process(std::shared_ptr<const ui::Image> image) const override {
    ++calls;
    if (fails_) throw std::runtime_error("no");
    return image;
  }
  // Mutable because process() is const, atomic because it runs on the decoding executor while the
  // test reads the count from its own thread.
  mutable std::atomic<int> calls{0};

 private:
  std::string id_;
  bool fails_;
};

// The members outlive the pipelines, which are locals of the test bodies, so the server is still
// there while a pipeline cancels its downloads. The tests rely on the JPEGs being 64 × 48 and the
// PNG 3 × 2.
struct PipelineFixture : ::testing::Test {
  test::TestLoop loop;
  test::TempDir folder;
  test::LoopbackServer server;
  std::string jpeg = bytesOf(test::encodeTestJPEG(test::JPEGKind::Baseline));
  std::string progressive = bytesOf(test::encodeTestJPEG(test::JPEGKind::Progressive));
  std::string png = bytesOf(ui::Bitmap(3, 2).encodePNG());

  // Each call makes a new cache object over the same folder, so a second one knows only what the
  // first left on disk.
  std::shared_ptr<DataCache> diskCache(std::size_t limit = std::size_t{150} << 20) {
    return std::make_shared<DataCache>(folder / "cache", limit);
  }
};

TEST_F(PipelineFixture, LoadsOnceThenFromMemoryThenFromDiskAfterARestart) {
  server.on("GET", "/a.jpg", imageAnswer(jpeg));
  server.on("GET", "/b.png", imageAnswer(png, "image/png"));
  {
    ImagePipeline pipeline({.dataCache = diskCache()});
    const auto a = loop.await(pipeline.image(plainRequest(urlOn(server, "/a.jpg"))));
    EXPECT_EQ(a.type, ImageType::JPEG);
    EXPECT_FALSE(a.isPreview);
    EXPECT_EQ(a.image->bitmap().width(), 64);
    const auto b = loop.await(pipeline.image(plainRequest(urlOn(server, "/b.png"))));
    EXPECT_EQ(b.type, ImageType::PNG);
    EXPECT_EQ(b.image->bitmap().width(), 3);
    // The second load of each is the memory cache's.
    const auto again = loop.await(pipeline.image(plainRequest(urlOn(server, "/a.jpg"))));
    // Compares the pointers: a second decode would give an equal picture but another object.
    EXPECT_EQ(again.image, a.image);
  }
  // Three loads made two requests, one for each URL.
  EXPECT_EQ(server.requests().size(), 2u);

  // A new pipeline on the same disk cache: decoded from disk, no request.
  ImagePipeline restarted({.dataCache = diskCache()});
  // This pipeline has a memory cache of its own, still empty, so the bytes have to come from disk.
  const auto a = loop.await(restarted.image(plainRequest(urlOn(server, "/a.jpg"))));
  EXPECT_EQ(a.image->bitmap().height(), 48);
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(PipelineFixture, BytesOnDiskLoadFromAPoolThreadWithoutWaitingOnThemselves) {
  // Started on a pool thread, the download's task may run at once and, finding its bytes on disk,
  // finish before the pipeline has let go of its own bookkeeping.
  server.on("GET", "/a.jpg", imageAnswer(jpeg));
  {
    ImagePipeline first({.dataCache = diskCache()});
    loop.await(first.loadData(plainRequest(urlOn(server, "/a.jpg"))));
  }
  ImagePipeline restarted({.dataCache = diskCache()});
  // Whether the task finishes that early depends on timing, so the load is repeated to give the
  // case many chances.
  for (int i = 0; i < 20; ++i) {
    // The request is a by-value parameter, so the coroutine's frame owns it while it runs on the
    // pool.
    auto load = [](ImagePipeline& p, ImageRequest r) -> Task<void> { co_await p.loadData(std::move(r)); };
    auto handle = spawn(ioPool(), load(restarted, plainRequest(urlOn(server, "/a.jpg"))));
    // A load that waited on itself would never be done, and the test would stop here.
    loop.runUntil([&] { return handle.isDone(); });
  }
  // The one request is the first pipeline's; the twenty loads after the restart added none.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(PipelineFixture, ConcurrentLoadsOfOneURLShareOneDownload) {
  LoopbackAnswer slow = imageAnswer(jpeg);
  // Long enough for the second load to start while the first is still in flight.
  slow.delay = std::chrono::milliseconds(200);
  server.on("GET", "/slow.jpg", slow);
  // With neither cache, a single request can only mean that both callers shared the download.
  ImagePipeline pipeline({.imageCache = nullptr});
  auto first = spawn(loop.executor(), pipeline.image(plainRequest(urlOn(server, "/slow.jpg"))));
  auto second = spawn(loop.executor(), pipeline.image(plainRequest(urlOn(server, "/slow.jpg"))));
  const auto a = loop.await(first.value());
  const auto b = loop.await(second.value());
  EXPECT_EQ(a.image->bitmap().width(), 64);
  EXPECT_EQ(b.image->bitmap().width(), 64);
  EXPECT_EQ(requestsTo(server, "/slow.jpg"), 1u);
  // Once it is over, a new load downloads again (no memory or disk cache here).
  loop.await(pipeline.image(plainRequest(urlOn(server, "/slow.jpg"))));
  EXPECT_EQ(requestsTo(server, "/slow.jpg"), 2u);
}

TEST_F(PipelineFixture, FailuresNameTheirKindAndLeaveNoUndecodableBytesOnDisk) {
  // Padding behind a whole JPEG. With a limit of jpeg.size() + 100 the body is 3996 bytes too
  // long; under the default limit it downloads in full and meets the pixel check, where 64 × 48 is
  // 3072 and the limit 3071.
  const std::string big(4096, 'x');
  server.on("GET", "/missing.jpg", LoopbackAnswer::text("not here", 404));
  server.on("GET", "/empty.jpg", imageAnswer(""));
  server.on("GET", "/html.jpg", imageAnswer("<html>oops</html>", "text/html"));
  // The first half of a progressive JPEG may hold complete scans, yet the final image must still
  // fail.
  server.on("GET", "/cut.jpg", imageAnswer(progressive.substr(0, progressive.size() / 2)));
  server.on("GET", "/big.jpg", imageAnswer(jpeg + big));
  using Kind = ImagePipelineError::Kind;
  const struct {
    const char* path;
    ImagePipelineConfiguration configuration;
    Kind kind;
    std::optional<int> status;
  } cases[] = {
      {"/missing.jpg", {}, Kind::DataLoadingFailed, 404},
      {"/empty.jpg", {}, Kind::DataIsEmpty, std::nullopt},
      {"/html.jpg", {}, Kind::DecodingFailed, std::nullopt},
      {"/cut.jpg", {}, Kind::DecodingFailed, std::nullopt},
      {"/big.jpg", {.maxDataSize = jpeg.size() + 100}, Kind::DataDownloadExceededMaximumSize, std::nullopt},
      {"/big.jpg", {.maxPixels = 64 * 48 - 1}, Kind::DecodingFailed, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The cases are const, so the disk cache is added to a copy.
    auto configuration = c.configuration;
    configuration.dataCache = diskCache();
    ImagePipeline pipeline(configuration);
    try {
      loop.await(pipeline.image(plainRequest(urlOn(server, c.path))));
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "loaded";
    } catch (const ImagePipelineError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(error.statusCode(), c.status);
    }
    // The disk cache's key is the URL's text, so this asks for the very entry a stored download
    // would have made.
    EXPECT_FALSE(configuration.dataCache->containsData(urlOn(server, c.path).string()));
  }
  // Nothing unreachable either.
  ImagePipeline pipeline;
  // A refused connection has the same kind as the 404; the absent status is what tells them apart.
  try {
    loop.await(pipeline.image(plainRequest(*net::URL::parse(test::LoopbackServer::closedPortURL() + "/x.jpg"))));
    ADD_FAILURE() << "loaded";
  } catch (const ImagePipelineError& error) {
    EXPECT_EQ(error.kind(), Kind::DataLoadingFailed);
    EXPECT_EQ(error.statusCode(), std::nullopt);
  }
}

// Bytes on disk that do not decode (a cached file cut short or overwritten) were damaged there:
// they are removed and the image is fetched again in the same load.
TEST_F(PipelineFixture, DamagedBytesOnDiskAreRemovedAndFetchedAgain) {
  server.on("GET", "/a.jpg", imageAnswer(jpeg));
  const auto url = urlOn(server, "/a.jpg");
  // One sample still begins like a JPEG and breaks off, the other does not look like an image at
  // all. The second pass overwrites the good bytes that the first one stored.
  for (const std::string& damaged : {jpeg.substr(0, jpeg.size() / 2), std::string("noise \x9f\x01")}) {
    SCOPED_TRACE(damaged.size());
    const auto cache = diskCache();
    cache->storeData(url.string(), damaged);
    ImagePipeline pipeline({.dataCache = cache});
    // The server lives through both passes, so each one measures its own increase: 0 to 1, then 1
    // to 2.
    const std::size_t before = requestsTo(server, "/a.jpg");
    const auto image = loop.await(pipeline.image(plainRequest(url)));
    EXPECT_EQ(image.image->bitmap().width(), 64);
    EXPECT_EQ(requestsTo(server, "/a.jpg"), before + 1);
    // The cache must hold the fetched bytes, not merely have lost the damaged ones.
    EXPECT_EQ(cache->cachedData(url.string()), jpeg) << "stored anew";
  }
}

TEST_F(PipelineFixture, ProcessorsRunInOrderKeyTheMemoryCacheAndNameThemselvesWhenTheyFail) {
  server.on("GET", "/a.png", imageAnswer(png, "image/png"));
  ImagePipeline pipeline;
  auto marker = std::make_shared<MarkingProcessor>("marker");
  const auto url = urlOn(server, "/a.png");
  loop.await(pipeline.image(ImageRequest(net::URLRequest(url), {marker})));
  loop.await(pipeline.image(ImageRequest(net::URLRequest(url), {marker})));
  EXPECT_EQ(marker->calls, 1) << "the processed image is cached under the processor's identifier";
  // A request without processors has its own key, so it neither takes the marked image nor runs
  // the marker.
  loop.await(pipeline.image(plainRequest(url)));
  EXPECT_EQ(marker->calls, 1);
  EXPECT_NE(ImageRequest(net::URLRequest(url), {marker}).imageCacheKey(), plainRequest(url).imageCacheKey());

  auto failing = std::make_shared<MarkingProcessor>("failing", true);
  try {
    // The working processor stands first, so the error has to name the one that failed and not
    // simply the first in the list. The pair's key is new, so no cached image can hide the
    // failure.
    loop.await(pipeline.image(ImageRequest(net::URLRequest(url), {marker, failing})));
    ADD_FAILURE() << "processed";
  } catch (const ImagePipelineError& error) {
    EXPECT_EQ(error.kind(), ImagePipelineError::Kind::ProcessingFailed);
    EXPECT_EQ(error.processorIdentifier(), "failing");
  }
}

TEST_F(PipelineFixture, ProgressiveJPEGShowsNumberedPreviewsOnlyWhenEnabled) {
  server.on("GET", "/p.jpg", imageAnswer(progressive));
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    ImagePipeline pipeline({.imageCache = nullptr, .isProgressiveDecodingEnabled = enabled});
    // The preview handler runs on the decoding executor, not on the test's thread.
    std::mutex mutex;
    std::vector<int> scans;
    const auto final = loop.await(
        pipeline.image(plainRequest(urlOn(server, "/p.jpg")), [&](const ImageContainer& preview) {
          std::lock_guard lock(mutex);
          EXPECT_TRUE(preview.isPreview);
          EXPECT_EQ(preview.image->bitmap().width(), 64);
          scans.push_back(preview.userInfo.at(ImageContainer::scanNumberKey).get<int>());
        }));
    EXPECT_FALSE(final.isPreview);
    // The scan number belongs to previews alone, so its absence marks the final image along with
    // isPreview.
    EXPECT_FALSE(final.userInfo.contains(ImageContainer::scanNumberKey));
    if (enabled) {
      // Asserted before the loop, which would otherwise pass without checking anything if no
      // preview had come.
      ASSERT_GT(scans.size(), 4u);
      // Five previews must read 1, 2, 3, 4, 5: none skipped, repeated or out of order.
      for (std::size_t i = 0; i < scans.size(); ++i) EXPECT_EQ(scans[i], static_cast<int>(i) + 1);
    } else {
      EXPECT_TRUE(scans.empty());
    }
  }
}

TEST_F(PipelineFixture, CachedImageNeverDownloadsAndFindsWhatWasOnlyPrefetched) {
  server.on("GET", "/a.jpg", imageAnswer(jpeg));
  ImagePipeline pipeline({.dataCache = diskCache()});
  // Both caches are empty, and the miss must not turn into a request.
  EXPECT_FALSE(pipeline.cachedImage(plainRequest(urlOn(server, "/a.jpg"))));
  EXPECT_TRUE(server.requests().empty());

  // Stores only the encoded bytes, so the cachedImage call after it has to decode them from disk.
  loop.await(pipeline.loadData(plainRequest(urlOn(server, "/a.jpg"))));
  const auto cached = pipeline.cachedImage(plainRequest(urlOn(server, "/a.jpg")));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->image->bitmap().width(), 64);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(PipelineFixture, DestroyingThePipelineStopsItsDownloadsAndCancelsTheWaiting) {
  LoopbackAnswer never = imageAnswer(jpeg);
  never.delay = std::chrono::seconds(30);
  server.on("GET", "/never.jpg", never);
  auto pipeline = std::make_unique<ImagePipeline>();
  auto waiting = spawn(loop.executor(), pipeline->image(plainRequest(urlOn(server, "/never.jpg"))));
  // Waits until the server has the request, so that the pipeline is destroyed with a transfer
  // really under way.
  loop.runUntil([&] { return !server.requests().empty(); });
  pipeline.reset();  // returns once the transfer is cancelled, long before the answer's delay
  // The waiting task resumes on the loop's executor, so the loop has to run before the
  // cancellation reaches it.
  loop.runUntil([&] { return waiting.isDone(); });
  EXPECT_THROW(loop.await(waiting.value()), CancellationError);
}

TEST(DataCacheTests, NamesFilesByDigestKeepsThemPrivateAndSweepsTheLeastRecentlyUsed) {
  test::TempDir folder;
  DataCache cache(folder / "c", 1000);
  // As a path this key would climb out of the cache folder; a hex digest has neither slashes nor
  // dots.
  const std::string key = "http://example.com/../../etc/passwd";
  EXPECT_EQ(DataCache::fileName(key), hex(sha256(key)));
  cache.storeData(key, std::string(100, 'a'));
  const auto file = folder / "c" / DataCache::fileName(key);
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  // Read and write for the owner alone, and below the same for the folder with the search right
  // added.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(std::filesystem::status(folder / "c").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(cache.cachedData(key), std::string(100, 'a'));

  // Ages are set by hand: oldest first. Reading "used" makes it the most recent.
  const auto now = std::filesystem::file_time_type::clock::now();
  // These four and the first entry make 100 + 4 × 200 = 900 bytes, still under the limit, so
  // nothing is swept before the ages are set. k0 becomes 10 hours old, k3 only 7.
  for (int i = 0; i < 4; ++i) {
    const std::string k = "k" + std::to_string(i);
    cache.storeData(k, std::string(200, 'b'));
    std::filesystem::last_write_time(folder / "c" / DataCache::fileName(k), now - std::chrono::hours(10 - i));
  }
  // Storing and reading the entry made it recent, so it is set back to be the oldest of all.
  std::filesystem::last_write_time(file, now - std::chrono::hours(20));
  ASSERT_TRUE(cache.cachedData("k0"));           // k0 is now the most recent
  cache.storeData("k4", std::string(200, 'c'));  // 1100 bytes > 1000: down to 700 or less
  // Oldest first, the sweep takes the long key (1000 bytes left), k1 (800) and k2 (600), and can
  // stop there. k0 would have gone before k1 had the read not renewed it.
  EXPECT_LE(cache.totalSize(), 700u);
  EXPECT_FALSE(cache.containsData(key));
  EXPECT_FALSE(cache.containsData("k1"));
  EXPECT_TRUE(cache.containsData("k0"));
  EXPECT_TRUE(cache.containsData("k4"));
}

// The caches folder can be emptied whole under a running cache (the start-up's purge when the
// disk is full): the next store makes the cache's folder again, private as before.
TEST(DataCacheTests, StoresAgainAfterItsFolderWasRemoved) {
  test::TempDir folder;
  DataCache cache(folder / "c", 1000);
  // 900 bytes, so that a cache still counting them after the folder is gone would see 1100 with
  // the next store and exceed its limit.
  cache.storeData("before", std::string(900, 'a'));
  std::filesystem::remove_all(folder / "c");
  cache.storeData("after", std::string(200, 'b'));
  EXPECT_EQ(cache.cachedData("after"), std::string(200, 'b'));
  EXPECT_FALSE(cache.containsData("before"));
  EXPECT_EQ(std::filesystem::status(folder / "c").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // Only the new entry counts; the 900 bytes that vanished with the folder are forgotten.
  EXPECT_EQ(cache.totalSize(), 200u);
}

// An entry that cannot be read (a folder in its place) is no entry, and is removed so the bytes
// fetched again can be stored there.
TEST(DataCacheTests, AnUnreadableEntryIsRemovedAndStoredAgain) {
  test::TempDir folder;
  DataCache cache(folder / "c", 1000);
  const auto file = folder / "c" / DataCache::fileName("k");
  // The inner folder makes the entry a directory that is not empty, which a plain, non-recursive
  // remove cannot delete.
  std::filesystem::create_directories(file / "inner");
  EXPECT_EQ(cache.cachedData("k"), std::nullopt);
  // The read alone has cleared the place, before anything is stored again.
  EXPECT_FALSE(std::filesystem::exists(file));
  cache.storeData("k", "bytes");
  EXPECT_EQ(cache.cachedData("k"), std::string("bytes"));
}

// Entries that hold no whole image (cut short, emptied, noise, a folder in their place) are
// removed by the sweep, the whole ones and what is not an entry (a write's temporary file) kept.
TEST(DataCacheTests, TheSweepRemovesEntriesThatHoldNoWholeImage) {
  test::TempDir folder;
  // The limit is far above what is stored, so no entry can disappear for reasons of size.
  DataCache cache(folder / "c", 1 << 20);
  // Only the beginning and the end are those of a real PNG, with filler between, so the sweep must
  // judge by these and not by decoding. The explicit lengths are needed because the tail begins
  // with NUL bytes, where a plain string literal would end.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'p') +
                          std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(40, 'j') + std::string("\xff\xd9", 2);
  // The cut JPEG lacks just its last byte, leaving half of the end marker: the closest a damaged
  // entry comes to a whole one.
  const struct {
    const char* key;
    std::optional<std::string> bytes;  // none: a folder in the entry's place
    bool kept;
  } cases[] = {
      {"png", png, true},
      {"jpeg", jpeg, true},
      {"png cut short", png.substr(0, png.size() / 2), false},
      {"jpeg cut short", jpeg.substr(0, jpeg.size() - 1), false},
      {"emptied", std::string(), false},
      {"noise", std::string(64, '\x5a'), false},
      {"folder", std::nullopt, false},
  };
  for (const auto& c : cases) {
    if (c.bytes) {
      cache.storeData(c.key, *c.bytes);
    } else {
      std::filesystem::create_directories(folder / "c" / DataCache::fileName(c.key) / "inner");
    }
  }
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the sweep runs.
  std::ofstream(folder / "c" / ".write-in-progress.tmp") << "not an entry";
  // Five is the number of cases above with kept set to false.
  EXPECT_EQ(cache.removeDamagedEntries(), 5u);
  for (const auto& c : cases) {
    EXPECT_EQ(std::filesystem::exists(folder / "c" / DataCache::fileName(c.key)), c.kept) << c.key;
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "c" / ".write-in-progress.tmp"));
  // The temporary file counts towards the size although it is no entry: 60 + 46 + 12 = 118 bytes.
  EXPECT_EQ(cache.totalSize(), png.size() + jpeg.size() + std::string("not an entry").size());
}

TEST(ImageCacheTests, EvictsTheLeastRecentlyUsedByCostAndKeepsNoOversizedImage) {
  // At four bytes a pixel one such image costs 400, so ten fill the limit of 4000 exactly.
  ImageCache cache(10 * 10 * 4 * 10, 100);  // ten 10 × 10 images
  const auto make = [](int side) {
    auto container = std::make_shared<ImageContainer>();
    container->image = std::make_shared<const ui::Image>(ui::Bitmap(side, side));
    return container;
  };
  for (int i = 0; i < 10; ++i) cache.store("i" + std::to_string(i), make(10));
  EXPECT_EQ(cache.count(), 10u);
  ASSERT_TRUE(cache.image("i0"));  // now the most recent
  // The eleventh image would bring the cost to 4400, so one has to go: i1, because the lookup
  // above renewed i0.
  cache.store("i10", make(10));
  EXPECT_FALSE(cache.image("i1"));
  EXPECT_TRUE(cache.image("i0"));
  EXPECT_EQ(cache.totalCost(), 4000u);
  // 11 × 11 × 4 is 484, over the tenth of 400 that a 10 × 10 image just meets.
  cache.store("huge", make(11));  // more than a tenth of the limit
  EXPECT_FALSE(cache.image("huge"));
  // The refused image pushed out none of those already held.
  EXPECT_EQ(cache.count(), 10u);
}

TEST_F(PipelineFixture, PrefetcherFillsTheDiskCacheTwoAtATimeAndCompletesOnce) {
  // The server's handler may run for several requests at once, so both counters are atomic.
  std::atomic<int> inFlight{0}, most{0};
  const auto slowly = [&](const LoopbackRequest& request) {
    const int now = ++inFlight;
    // Raises most to now unless it is already as high. A failed exchange reloads seen, so the loop
    // ends as soon as another request has recorded an equal or larger number.
    for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    // The server is the other party: real time is fine here.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    --inFlight;
    // The failing URL stands in the middle of the list, to show that a worker goes on after it and
    // that it still counts as done.
    if (request.path == "/bad.jpg") return LoopbackAnswer::text("gone", 410);
    return imageAnswer(jpeg);
  };
  for (const char* path : {"/1.jpg", "/2.jpg", "/3.jpg", "/4.jpg", "/bad.jpg"}) server.on("GET", path, slowly);
  ImagePipeline pipeline({.dataCache = diskCache()});
  // Declared after the pipeline and so destroyed before it, as the prefetcher keeps a reference to
  // it.
  ImagePrefetcher prefetcher(pipeline, 2, loop.executor());
  int completions = 0;
  // Runs on the loop's executor, so a plain int is enough for the count.
  prefetcher.didComplete = [&] { ++completions; };
  std::vector<net::URL> urls;
  for (const char* path : {"/1.jpg", "/2.jpg", "/bad.jpg", "/3.jpg", "/4.jpg"}) urls.push_back(urlOn(server, path));
  prefetcher.startPrefetching(urls);
  loop.runUntil([&] { return completions > 0; });
  // Lets a wrongly posted second completion run before the count is checked.
  loop.runUntilIdle();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(server.requests().size(), 5u);
  // An upper bound only, since how far the requests overlap depends on timing.
  EXPECT_LE(most.load(), 2);
  for (const char* path : {"/1.jpg", "/4.jpg"})
    EXPECT_TRUE(pipeline.configuration().dataCache->containsData(urlOn(server, path).string()));
  EXPECT_FALSE(pipeline.configuration().dataCache->containsData(urlOn(server, "/bad.jpg").string()));
  // Only the bytes: nothing decoded into memory.
  EXPECT_EQ(pipeline.configuration().imageCache->count(), 0u);
}

}  // namespace
}  // namespace platform::images
