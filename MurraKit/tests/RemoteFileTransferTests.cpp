// Uploads and downloads of remote files end to end against the local file services (file
// service and storage host on loopback), and the download queue against a scripted service.
#include "RemoteFileTestSupport.h"

#include <v2/remote_file/RemoteFileUploader.h>

#include <Platform/Core/Sha256.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Services/ServicesServer.h>
#include <Services/TestAccounts.h>

#include <gtest/gtest.h>

#include <atomic>

namespace murra::test {
namespace {

using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;
using platform::test::LoopbackServer;
using v2::models::LocalId;
using v2::models::RemoteId;
using v2::remote_file::RemoteFileApi;
using v2::remote_file::RemoteFileApiImpl;
using v2::remote_file::RemoteFileEntry;
using v2::remote_file::RemoteFileUploader;
using namespace v2::network;

bool hasPath(const std::vector<RemoteFileEntry>& seen) { return !seen.empty() && seen.back().readOnlyFilePath; }

TEST(RemoteFileTransfer, UploadThenDownloadThroughTheLocalServicesKeepsTheBytes) {
  platform::test::TestLoop loop;
  platform::test::TempDir servicesDir;
  std::filesystem::create_directories(servicesDir / "content");
  dotwell::services::ServicesServer services(
      {.port = 0, .contentDir = servicesDir / "content", .stateDir = servicesDir / "state"});
  services.start();
  const std::string fileService = services.baseUrl() + "/murra-files";
  auto tokens = std::make_shared<FakeTokenProvider>();
  tokens->token = dotwell::services::anonymousAccessToken(services.port());  // the file service checks it
  auto client = makeClient({fileService}, tokens);
  auto api = std::make_shared<RemoteFileApiImpl>(client, fileService);
  RemoteFileHarness uploaderSide(api);

  std::string content(300000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) % 251);
  writeFixture(uploaderSide.dir / "drawing.bin", content);
  const auto entry = uploaderSide.files->createFileEntry((uploaderSide.dir / "drawing.bin").string(), "bin",
                                                         std::nullopt);
  const auto expectedHash = platform::hex(platform::sha256(content));
  EXPECT_EQ(uploaderSide.files->computeFileHash(entry.localId), expectedHash);

  RemoteFileUploader uploader(uploaderSide.index, api);
  const auto remoteId = run(loop,
                            uploader.uploadRemoteFileEntry(entry.localId, "drawing.bin", "application/octet-stream"));
  ASSERT_TRUE(remoteId);  // the storage host refuses any request carrying a token: none was sent
  EXPECT_EQ(uploaderSide.files->peekFileEntry(entry.localId),
            (RemoteFileEntry{entry.localId, remoteId, entry.readOnlyFilePath}));
  const int tokensAsked = tokens->getCalls;
  EXPECT_EQ(tokensAsked, 1);  // the create-file request only
  // Uploaded once: a second upload of the entry sends nothing.
  EXPECT_EQ(run(loop, uploader.uploadRemoteFileEntry(entry.localId, "drawing.bin", "x")), remoteId);
  EXPECT_EQ(tokens->getCalls, tokensAsked);

  // Another device knows the file by its remote id only; asking for the entry downloads it.
  RemoteFileHarness downloaderSide(api);
  const auto remote = downloaderSide.files->createEmptyFileEntry("bin", *remoteId);
  const auto seen = collectUntil<RemoteFileEntry>(loop, downloaderSide.files->getFileEntry(remote.localId), hasPath);
  EXPECT_FALSE(seen.front().readOnlyFilePath);
  EXPECT_EQ(downloaderSide.files->computeFileHash(remote.localId), expectedHash);
}

TEST(RemoteFileTransfer, UploadFailuresGiveNoIdAndChangeNothing) {
  platform::test::TestLoop loop;
  LoopbackServer files;
  LoopbackServer storage;
  auto client = makeClient({files.baseURL()}, std::make_shared<FakeTokenProvider>());
  auto api = std::make_shared<RemoteFileApiImpl>(client, files.baseURL());
  RemoteFileHarness h(api);
  writeFixture(h.dir / "a.jpg", std::string(2048, 'j'));
  const auto entry = h.files->createFileEntry((h.dir / "a.jpg").string(), "jpg", std::nullopt);
  RemoteFileUploader uploader(h.index, api);

  struct Case {
    const char* name;
    LoopbackAnswer create;
    LoopbackAnswer put;
  };
  const std::string uploadUrl = storage.baseURL() + "/u/1";
  const std::vector<Case> cases = {
      {"create refused", LoopbackAnswer::text(R"({"message":"quota","kind":"forbidden"})", 403),
       LoopbackAnswer::text("")},
      {"create answer without upload_url", LoopbackAnswer::text(R"({"id":"x"})"), LoopbackAnswer::text("")},
      {"upload url not http", LoopbackAnswer::text(R"({"id":"x","upload_url":"file:///etc/passwd"})"),
       LoopbackAnswer::text("")},
      {"storage answers 201", LoopbackAnswer::text(R"({"id":"x","upload_url":")" + uploadUrl + R"("})"),
       LoopbackAnswer::text("", 201)},
      {"storage answers 500", LoopbackAnswer::text(R"({"id":"x","upload_url":")" + uploadUrl + R"("})"),
       LoopbackAnswer::text("<html>", 500)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files.on("POST", "/file", c.create);
    storage.on("PUT", "/u/1", c.put);
    EXPECT_FALSE(run(loop, uploader.uploadRemoteFileEntry(entry.localId, "avatar.jpg", "image/jpeg")));
    EXPECT_FALSE(h.files->peekFileEntry(entry.localId)->remoteId);
  }
  EXPECT_EQ(files.requests().back().body,
            R"({"mime_type":"image/jpeg","name":"avatar.jpg","size":2048,"expire_in":0})");
  EXPECT_FALSE(run(loop, uploader.uploadRemoteFile(std::nullopt, "n", "m")));
  EXPECT_FALSE(run(loop, uploader.uploadRemoteFileEntry(LocalId::INVALID(), "n", "m")));
  const auto remoteOnly = h.files->createEmptyFileEntry("jpg", RemoteId{"r"});
  h.files->deleteFileLocally(remoteOnly.localId);
  const auto before = files.requests().size();
  EXPECT_FALSE(run(loop, uploader.uploadRemoteFileEntry(LocalId{"no-such-entry"}, "n", "m")));
  EXPECT_EQ(files.requests().size(), before);
}

/// Counts the downloads in progress at once.
class CountingApi final : public RemoteFileApi {
 public:
  explicit CountingApi(std::shared_ptr<RemoteFileApi> inner) : inner_(std::move(inner)) {}
  platform::Task<Response<Bytes>> download(RemoteId remoteId) override {
    const int now = ++inFlight;
    struct Leaving {  // a download also leaves when it is cancelled
      std::atomic<int>& count;
      ~Leaving() { --count; }
    } leaving{inFlight};
    int seen = maxInFlight.load();
    while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
    }
    ++calls;
    co_return co_await inner_->download(std::move(remoteId));
  }
  platform::Task<Response<std::string>> upload(std::shared_ptr<ByteSource> source, std::int64_t size, std::string name,
                                               std::string mimeType) override {
    return inner_->upload(std::move(source), size, std::move(name), std::move(mimeType));
  }
  std::atomic<int> inFlight{0};
  std::atomic<int> maxInFlight{0};
  std::atomic<int> calls{0};

 private:
  std::shared_ptr<RemoteFileApi> inner_;
};

class DownloadQueueTests : public ::testing::Test {
 protected:
  DownloadQueueTests() {
    files.setFallback([this](const LoopbackRequest& r) {
      const std::string id = r.path.substr(r.path.rfind('/') + 1);
      return LoopbackAnswer::text(R"({"download_url":")" + storage.baseURL() + "/blob/" + id + R"("})");
    });
    storage.setFallback([this](const LoopbackRequest& r) {
      auto answer = failStorage ? LoopbackAnswer::text("down", 500) : LoopbackAnswer::text("bytes of " + r.path);
      answer.delay = std::chrono::milliseconds(20);
      return answer;
    });
  }
  std::size_t storageGets() const { return storage.requests().size(); }
  /// An id offered again while a processor still holds its last attempt is dropped, and the test
  /// sees the attempt's download end a moment before the processor lets the id go. With a single
  /// processor, ids are handled in the order offered: once another entry's download has begun, the
  /// processor has let go of every id it took before.
  LocalId awaitProcessorLetGo(RemoteFileHarness& h, const std::string& otherRemoteId) {
    const int before = api->calls;
    const auto other = h.files->createEmptyFileEntry("bin", RemoteId{otherRemoteId}).localId;
    collectUntil<RemoteFileEntry>(loop, h.files->getFileEntry(other), [&](const auto&) { return api->calls > before; });
    return other;
  }

  platform::test::TestLoop loop;
  // Each server after the state its handler reads (files' handler reads storage, storage's the
  // switch): members go in reverse order, so a server stops, its handler threads joined, while
  // that state is still there.
  std::atomic<bool> failStorage{false};
  LoopbackServer storage;
  LoopbackServer files;
  std::shared_ptr<CountingApi> api = std::make_shared<CountingApi>(std::make_shared<RemoteFileApiImpl>(
      makeClient({files.baseURL()}, std::make_shared<FakeTokenProvider>()), files.baseURL()));
};

TEST_F(DownloadQueueTests, ManyCollectorsOfOneEntryDownloadItOnce) {
  RemoteFileHarness h(api);
  const auto entry = h.files->createEmptyFileEntry("png", RemoteId{"one/id"});
  std::vector<platform::TaskHandle<void>> collectors;
  for (int i = 0; i < 10; ++i) {
    platform::FlowCollector<RemoteFileEntry> ignore = [](RemoteFileEntry) -> platform::Task<void> { co_return; };
    collectors.push_back(
        platform::spawn(loop.executor(), h.files->getFileEntry(entry.localId).collect(std::move(ignore))));
  }
  loop.runUntil([&] { return h.files->peekFileEntry(entry.localId)->readOnlyFilePath.has_value(); });
  for (auto& c : collectors) c.cancel();
  loop.runUntil([&] { return std::all_of(collectors.begin(), collectors.end(), [](auto& c) { return c.isDone(); }); });
  EXPECT_EQ(storageGets(), 1u);
  EXPECT_EQ(files.requests().at(0).path, "/file/one%2Fid");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.dir / "root"), {}), 1);
}

TEST_F(DownloadQueueTests, ParallelismIsBoundedAndEveryFileArrives) {
  for (const std::int32_t configured : {4, 0}) {
    SCOPED_TRACE(configured);
    api->maxInFlight = 0;
    RemoteFileHarness h(api, configured);
    std::vector<LocalId> ids;
    for (int i = 0; i < 10; ++i)
      ids.push_back(h.files->createEmptyFileEntry("bin", RemoteId{"r" + std::to_string(i)}).localId);
    std::vector<platform::TaskHandle<void>> collectors;
    for (const auto& id : ids) {
      platform::FlowCollector<RemoteFileEntry> ignore = [](RemoteFileEntry) -> platform::Task<void> { co_return; };
      collectors.push_back(platform::spawn(loop.executor(), h.files->getFileEntry(id).collect(std::move(ignore))));
    }
    loop.runUntil([&] {
      return std::all_of(ids.begin(), ids.end(),
                         [&](const LocalId& id) { return h.files->peekFileEntry(id)->readOnlyFilePath.has_value(); });
    });
    for (auto& c : collectors) c.cancel();
    loop.runUntil(
        [&] { return std::all_of(collectors.begin(), collectors.end(), [](auto& c) { return c.isDone(); }); });
    // A parallelism below 1 is raised to 1 instead of leaving the queue without processors.
    EXPECT_LE(api->maxInFlight.load(), std::max(configured, 1));
    EXPECT_EQ(h.files->downloadQueue().processorCount(), std::max(configured, 1));
    EXPECT_EQ(readFixture(*h.files->peekFileEntry(ids[3])->readOnlyFilePath), "bytes of /blob/r3");
  }
}

TEST_F(DownloadQueueTests, DestroyingTheQueueEndsItsRunningAndQueuedDownloadsFirst) {
  storage.setFallback([](const LoopbackRequest&) {
    auto answer = LoopbackAnswer::text("late bytes");
    answer.delay = std::chrono::seconds(20);  // cut short when the server stops
    return answer;
  });
  auto h = std::make_unique<RemoteFileHarness>(api, 1);
  std::vector<platform::TaskHandle<void>> collectors;  // collecting an entry offers it
  for (int i = 0; i < 3; ++i) {
    const auto id = h->files->createEmptyFileEntry("bin", RemoteId{"q" + std::to_string(i)}).localId;
    platform::FlowCollector<RemoteFileEntry> ignore = [](RemoteFileEntry) -> platform::Task<void> { co_return; };
    collectors.push_back(platform::spawn(loop.executor(), h->files->getFileEntry(id).collect(std::move(ignore))));
  }
  loop.runUntil([&] { return storageGets() == 1; });  // one download running, two queued
  for (auto& c : collectors) c.cancel();
  loop.runUntil([&] { return std::all_of(collectors.begin(), collectors.end(), [](auto& c) { return c.isDone(); }); });
  h.reset();
  // The running download has unwound before the queue's owner was gone, and no queued one started.
  EXPECT_EQ(api->inFlight.load(), 0);
  EXPECT_EQ(api->calls.load(), 1);
}

TEST_F(DownloadQueueTests, FailedAttemptsLeaveNoPathAndAreRetriedWhenOfferedAgain) {
  LogCapture capture;
  RemoteFileHarness h(api, 1);
  const auto entry = h.files->createEmptyFileEntry("png", RemoteId{"flaky"});
  failStorage = true;
  collectUntil<RemoteFileEntry>(loop, h.files->getFileEntry(entry.localId),
                                [&](const auto&) { return api->calls >= 1 && api->inFlight == 0; });
  EXPECT_FALSE(h.files->peekFileEntry(entry.localId)->readOnlyFilePath);
  EXPECT_FALSE(capture.contains("Error while writing file on disk."));

  // A root that vanished: the write fails, is logged with the remote id, and the queue goes on.
  failStorage = false;
  const auto other = awaitProcessorLetGo(h, "other-1");
  // Its file is in place before the root goes, so nothing writes into the root while it is removed.
  loop.runUntil([&] { return h.files->peekFileEntry(other)->readOnlyFilePath.has_value(); });
  std::filesystem::remove_all(h.dir / "root");
  const int before = api->calls;
  collectUntil<RemoteFileEntry>(loop, h.files->getFileEntry(entry.localId),
                                [&](const auto&) { return api->calls > before && api->inFlight == 0; });
  loop.runUntil(
      [&] { return capture.contains("Error while writing file on disk. (remote file id RemoteId(value=flaky))"); });
  EXPECT_FALSE(h.files->peekFileEntry(entry.localId)->readOnlyFilePath);

  awaitProcessorLetGo(h, "other-2");
  std::filesystem::create_directory(h.dir / "root");
  const auto seen = collectUntil<RemoteFileEntry>(loop, h.files->getFileEntry(entry.localId), hasPath);
  EXPECT_EQ(readFixture(*seen.back().readOnlyFilePath), "bytes of /blob/flaky");
}

TEST_F(DownloadQueueTests, InvalidRemoteIdIsNeverDownloaded) {
  RemoteFileHarness h(api);
  const auto entry = h.files->createEmptyFileEntry("png", RemoteId::INVALID());
  const auto seen = collectUntil<RemoteFileEntry>(loop, h.files->getFileEntry(entry.localId),
                                                  [](const auto& v) { return !v.empty(); });
  EXPECT_FALSE(seen.front().readOnlyFilePath);
  EXPECT_EQ(api->calls, 0);
}

}  // namespace
}  // namespace murra::test
