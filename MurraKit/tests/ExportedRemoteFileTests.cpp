// The exported remote-file values and wrappers over a real index and storage root: entries and
// image URL options round-trip through their exported classes, the wrappers forward and answer
// once, and a remote id that several entries share is looked up instead of failing.
#include "RemoteFileTestSupport.h"

#include <v2/ios/MurraKitRemoteFileConfigurator.h>
#include <v2/ios/MurraKitRemoteFileWrappers.h>

#include <v2/remote_file/RemoteFileMapper.h>
#include <v2/remote_file/RemoteFileUploader.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace murra::test {
namespace {

using v2::models::LocalId;
using v2::models::RemoteId;

// The exported entry and config must convert to the library's own types and back without losing a
// field. Equality, hash and description are all checked on the same values, since a field left out
// of one of them would make the exported class disagree with the library type.
TEST(ExportedRemoteFileValues, EntriesRoundTrip) {
  const MurraKitRemoteFileEntry entry(LocalId{"l1"}, RemoteId{"r1"}, std::string("/root/l1.png"));
  const v2::remote_file::RemoteFileEntry library{LocalId{"l1"}, RemoteId{"r1"}, std::string("/root/l1.png")};
  EXPECT_EQ(entry.entry(), library);
  EXPECT_EQ(MurraKitRemoteFileEntry(library), entry);
  EXPECT_EQ(entry.description(), v2::remote_file::toString(library));
  // doCopyLocalId takes the whole set of fields, not just the one in its name, so feeding an entry
  // its own three getters must give back an equal entry.
  EXPECT_EQ(entry.doCopyLocalId(entry.localId(), entry.remoteId(), entry.readOnlyFilePath()), entry);
  // The copy is built from fresh literals, so the matching hash has to come from the contents and
  // not from shared storage.
  EXPECT_EQ(entry.doCopyLocalId(LocalId{"l1"}, RemoteId{"r1"}, std::string("/root/l1.png")).hash(), entry.hash());

  // A nullopt passed to the copy means "no value", not "keep the old one": this copy loses its
  // path, and the next one loses its remote id.
  const auto remoteOnly = entry.doCopyLocalId(LocalId{"l1"}, RemoteId{"r1"}, std::nullopt);
  const auto localOnly = entry.doCopyLocalId(LocalId{"l1"}, std::nullopt, std::string("/root/l1.png"));
  EXPECT_FALSE(entry.isEqual(remoteOnly));
  EXPECT_FALSE(entry.isEqual(localOnly));
  // These two differ in both optional fields, r1 against none and none against a path, so an
  // absent value must not compare equal to a present one on either side.
  EXPECT_FALSE(remoteOnly.isEqual(localOnly));
  // An absent path is printed as the word null, which keeps it apart from an empty path in logs.
  EXPECT_NE(remoteOnly.description().find("readOnlyFilePath=null"), std::string::npos) << remoteOnly.description();

  const MurraKitRemoteFileConfig config(v2::json_path::JsonPath::RootBuilder().obj("files").value("thumb"), "png",
                                        "image/png");
  EXPECT_EQ(MurraKitRemoteFileConfig(config.config()), config);
  EXPECT_EQ(config.doCopyJsonPath(config.jsonPath(), "png", "image/png").hash(), config.hash());
  // Changing one field, "png" to "jpg", with the JSON path and MIME type kept, must be enough to
  // make two configs unequal.
  EXPECT_FALSE(config.isEqual(config.doCopyJsonPath(config.jsonPath(), "jpg", "image/png")));
  EXPECT_EQ(config.description(), v2::remote_file::toString(config.config()));
}

// The builder, the full constructor, the library conversion and the copy must all arrive at one
// value. The printed forms and key lists are compared as exact text and in order, so renaming or
// reordering an option shows up here.
TEST(ExportedRemoteFileValues, ImageUrlOptionsRoundTrip) {
  // Setters in any order build the same options as the full constructor.
  const auto built = RemoteImageUrlConfigBuilder()
                         .withQuality(80)
                         .withFit(RemoteImageUrlConfigFit::crop())
                         .withWidth(300)
                         .withDevicePixelRatio(1.5f)
                         .withOptimization(RemoteImageUrlConfigOptimization::high())
                         .withHeight(200)
                         .withFormat(RemoteImageUrlConfigFormat::webpLossless())
                         .build();
  // Width, height and quality carry the distinct numbers 300, 200 and 80, so two arguments swapped
  // in the constructor or in a setter would break the comparison with the built options.
  const RemoteImageUrlConfig full(1.5f, RemoteImageUrlConfigFormat::webpLossless(), RemoteImageUrlConfigFit::crop(),
                                  300, 200, RemoteImageUrlConfigOptimization::high(), 80);
  EXPECT_EQ(built, full);
  EXPECT_EQ(built.hash(), full.hash());
  EXPECT_EQ(RemoteImageUrlConfig(full.config()), full);
  EXPECT_EQ(full.doCopyDevicePixelRatio(full.devicePixelRatio(), full.format(), full.fit(), full.width(), full.height(),
                                        full.optimization(), full.quality()),
            full);
  EXPECT_EQ(full.format(), RemoteImageUrlConfigFormat::webpLossless());
  // Enumerated options print their upper-case names here, such as CROP, and not the lower-case
  // keys such as crop that are listed further down.
  EXPECT_EQ(full.description(),
            "UrlConfig(devicePixelRatio=1.5, format=WEBP_LOSSLESS, fit=CROP, width=300, height=200, "
            "optimization=HIGH, quality=80)");
  // A builder with no setter called fills in no defaults: the options stay absent, and the
  // description prints null for all seven.
  const auto empty = RemoteImageUrlConfigBuilder().build();
  EXPECT_FALSE(empty.format());
  EXPECT_FALSE(empty.isEqual(full));
  EXPECT_EQ(empty.description(),
            "UrlConfig(devicePixelRatio=null, format=null, fit=null, width=null, height=null, optimization=null, "
            "quality=null)");

  // Generic because the three option classes return lists of different types. It keeps the order
  // of the list, so the comparisons below check order as well as content.
  const auto keys = [](const auto& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.key());
    return out;
  };
  using Keys = std::vector<std::string>;
  EXPECT_EQ(keys(RemoteImageUrlConfigOptimization::values()), (Keys{"low", "medium", "high"}));
  EXPECT_EQ(keys(RemoteImageUrlConfigFormat::values()),
            (Keys{"avif", "jpg", "png", "pjpg", "webp", "webpll", "webply"}));
  EXPECT_EQ(keys(RemoteImageUrlConfigFit::entries()), (Keys{"bounds", "cover", "crop"}));
  EXPECT_EQ(RemoteImageUrlConfigFormat::webpLossy().name(), "WEBP_LOSSY");
}

// The image URL is built from the entry's remote id and the options. The test covers the three
// shapes a URL can have (options, no options, empty options) and the two cases that give none.
TEST(ExportedRemoteFileValues, ImageUrlsThroughTheWrapper) {
  MurraKitRemoteImageUrlProviderWrapper wrapper(
      std::make_shared<v2::remote_file::RemoteImageUrlProviderImpl>("https://cdn.test/"));
  // The same wrapper is called through its interface here and directly below, so both routes must
  // lead to the same provider.
  MurraKitRemoteImageUrlProvider& provider = wrapper;
  // There is no local path, which shows that the URL depends on the remote id alone.
  const MurraKitRemoteFileEntry entry(LocalId{"l"}, RemoteId{"abc"}, std::nullopt);
  const auto options = RemoteImageUrlConfigBuilder()
                           .withDevicePixelRatio(2.0f)
                           .withFormat(RemoteImageUrlConfigFormat::webp())
                           .withWidth(300)
                           .build();
  // The id abc follows raw_files/, then come the options that were set, in the provider's order
  // and not the builder's: width, format, dpr. Each is followed by "&", the last one too, and the
  // ratio 2.0f prints as 2.0.
  EXPECT_EQ(provider.getUrlRemoteFileEntry(entry, options),
            "https://cdn.test/raw_files/abc?width=300&format=webp&dpr=2.0&");
  // Passing no options differs from passing empty ones: without options the URL ends at the id,
  // while an empty set of options still leaves the question mark, as the next check shows.
  EXPECT_EQ(wrapper.getUrlRemoteFileEntry(entry), "https://cdn.test/raw_files/abc");
  EXPECT_EQ(provider.getUrlRemoteFileEntry(entry, RemoteImageUrlConfigBuilder().build()),
            "https://cdn.test/raw_files/abc?");
  // An entry without a remote id has no URL, even when options are given.
  EXPECT_EQ(wrapper.getUrlRemoteFileEntry(entry.doCopyLocalId(LocalId{"l"}, std::nullopt, std::nullopt), options),
            std::nullopt);
  // INVALID is a remote id that is present but names no file. It gives nullopt just like a missing
  // one, so a caller has one result to test for.
  EXPECT_EQ(wrapper.getUrlRemoteFileEntry(entry.doCopyLocalId(LocalId{"l"}, RemoteId::INVALID(), std::nullopt)),
            std::nullopt);
}

// Member order matters here. Members are built from top to bottom and destroyed in reverse, so h
// must stay above the wrapper that is built from h.files, and the loop outlives both.
class ExportedRemoteFileTests : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  RemoteFileHarness h;
  MurraKitRemoteFileSystemWrapper files{h.files};
};

// One wrapper is used under two names, through its interface as fs and directly as files, so the
// forwarding is checked in both forms. The steps share one index and storage root, and later
// checks depend on what the earlier ones created and deleted.
TEST_F(ExportedRemoteFileTests, FileSystemWrapperHandsOutExportedEntries) {
  MurraKitRemoteFileSystem& fs = files;
  writeFixture(h.dir / "empty.png", "");
  const auto created = files.createFileEntryLocalPath((h.dir / "empty.png").string(), "png");
  ASSERT_TRUE(created.readOnlyFilePath());
  EXPECT_EQ(fs.peekFileEntryLocalId(created.localId()), created);
  // A file with no content has a hash constant of its own, and a path with nothing behind it has
  // another. A missing file is thus reported as a value and not as an error.
  EXPECT_EQ(fs.computeFileHashLocalId(created.localId()), MurraKitRemoteFileSystem::companion().EMPTY_FILE_HASH());
  EXPECT_EQ(fs.computeFileHashLocalPath((h.dir / "missing").string()),
            MurraKitRemoteFileSystemWrapperCompanion::shared().NOT_EXISTING_FILE_HASH());
  EXPECT_EQ(MurraKitRemoteFileSystemCompanion::shared().EMPTY_FILE_HASH(),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  // This entry starts with a remote id and no file. Its local id is chosen by the call, so the
  // expected value below has to borrow it from the result.
  const auto remote = fs.createEmptyFileEntryExtension("png", RemoteId{"r-9"});
  EXPECT_EQ(remote, MurraKitRemoteFileEntry(remote.localId(), RemoteId{"r-9"}, std::nullopt));
  // The predicate ends the collection as soon as anything has arrived, so at(0) has a value to
  // read. Nothing changes the entry meanwhile, so the first value must be the entry as it was
  // created.
  const auto seen = collectUntil<MurraKitRemoteFileEntry>(loop, fs.observeFileEntryLocalId(remote.localId()),
                                                          [](const auto& values) { return !values.empty(); });
  EXPECT_EQ(seen.at(0), remote);

  // The first deletion removes the local copy and answers true. The second finds no copy left and
  // answers false instead of failing.
  EXPECT_TRUE(fs.deleteFileLocallyLocalId(created.localId()));
  EXPECT_FALSE(fs.deleteFileLocallyLocalId(created.localId()));
  // Deleting the local file keeps the entry: the peek still finds it and only its path is gone. An
  // id that was never created, checked next, gives no entry at all.
  EXPECT_EQ(fs.peekFileEntryLocalId(created.localId())->readOnlyFilePath(), std::nullopt);
  EXPECT_EQ(fs.peekFileEntryLocalId(LocalId{"nobody"}), std::nullopt);
  EXPECT_EQ(fs.computeLocalDiskUsageInKo(), 0);
}

/// An API whose upload fails by raising, as a rethrowing exception listener makes it do.
class RaisingApi : public v2::remote_file::RemoteFileApi {
 public:
  // Raised before the failure, so a test can tell "no request was made" (0) from "a request was
  // made and failed" (1). It is atomic so that it can be read from the test whichever thread runs
  // the upload.
  std::atomic<int> uploads{0};
  platform::Task<v2::network::Response<v2::network::Bytes>> download(RemoteId) override {
    throw std::logic_error("no download here");
  }
  // There is no co_await or co_return in this body, so it is an ordinary function: the exception
  // leaves the call itself, before a Task exists. The uploader has to cope with that as well as
  // with a task that fails later.
  platform::Task<v2::network::Response<std::string>> upload(std::shared_ptr<v2::network::ByteSource>, std::int64_t,
                                                            std::string, std::string) override {
    ++uploads;
    throw std::runtime_error("create-file answer did not decode");
  }
};

// Whatever becomes of an upload, the handler must get exactly one answer and the calling code must
// see no exception. The cases run from those that need no request to one whose request raises.
TEST_F(ExportedRemoteFileTests, UploaderWrapperAnswersOnceWithoutRaising) {
  auto api = std::make_shared<RaisingApi>();
  MurraKitRemoteFileUploaderWrapper wrapper(std::make_shared<v2::remote_file::RemoteFileUploader>(h.index, api));
  struct Answer {
    std::optional<RemoteId> remoteId;
    bool failed = false;
  };
  // Turns the callback into a plain return value by waiting for the handler. The promise and the
  // counter are shared with the handler, so a call that came after this lambda had returned would
  // still touch live objects.
  const auto upload = [&](std::optional<LocalId> id) {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto future = promise->get_future();
    wrapper.uploadRemoteFileFileEntryId(id, "avatar.jpg", "image/jpeg",
                                        [promise, calls](std::optional<RemoteId> remoteId, std::exception_ptr error) {
                                          // fetch_add gives the count before the call, so only the
                                          // first answer fills the promise. Setting it a second
                                          // time would throw; a second answer is merely counted,
                                          // and the check on the count then reports it.
                                          if (calls->fetch_add(1) == 0)
                                            promise->set_value({remoteId, error != nullptr});
                                        });
    EXPECT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto answer = future.get();
    EXPECT_EQ(calls->load(), 1);
    return answer;
  };
  // Two entries that need no request: one already has a remote id, the other has neither a remote
  // id nor a local path to read bytes from.
  h.index->writeIndex({LocalId{"known"}, "jpg", RemoteId{"r-known"}, std::nullopt});
  h.index->writeIndex({LocalId{"no-copy"}, "jpg", std::nullopt, std::nullopt});

  EXPECT_EQ(upload(std::nullopt).remoteId, std::nullopt);
  EXPECT_EQ(upload(LocalId{"known"}).remoteId, RemoteId{"r-known"});  // already stored: nothing is sent
  EXPECT_EQ(upload(LocalId{"no-copy"}).remoteId, std::nullopt);
  EXPECT_EQ(upload(LocalId{"unknown"}).remoteId, std::nullopt);
  // Having nothing to upload is not an error: the handler gets neither a remote id nor an
  // exception.
  EXPECT_FALSE(upload(LocalId{"unknown"}).failed);
  // Five uploads so far, and none of them reached the API.
  EXPECT_EQ(api->uploads.load(), 0);

  // A failure raised inside the upload reaches the handler as its error.
  writeFixture(h.dir / "avatar.jpg", "jpeg");
  // This entry has a local file and no remote id, the one state in this test that leads to a
  // request.
  const auto local = h.files->createFileEntry((h.dir / "avatar.jpg").string(), "jpg", std::nullopt);
  const auto failed = upload(local.localId);
  EXPECT_TRUE(failed.failed);
  EXPECT_EQ(failed.remoteId, std::nullopt);
  EXPECT_EQ(api->uploads.load(), 1);
  // A failed upload must leave the entry without a remote id. If one were stored, the entry would
  // look like "known" above and a later attempt would send nothing.
  EXPECT_EQ(h.index->readIndex(local.localId)->remoteOrvikFileId, std::nullopt);
}

/// An API whose upload waits (on the virtual clock, which the test never moves) until cancelled.
class StallingApi final : public RaisingApi {
 public:
  // Unlike the method it overrides, this is a coroutine: it suspends in the sleep and can be
  // cancelled there. The counter goes up first, so a test can see that the upload has begun.
  platform::Task<v2::network::Response<std::string>> upload(std::shared_ptr<v2::network::ByteSource>, std::int64_t,
                                                            std::string, std::string) override {
    ++uploads;
    co_await platform::sleep(std::chrono::hours(1));
    throw std::runtime_error("the upload was never meant to end");
  }
};

// The wrapper owns its uploads: destroyed with one in flight, it cancels it and returns only
// once the handler has had its one answer, so nothing reaches the app or the library afterwards.
TEST_F(ExportedRemoteFileTests, DestroyingTheUploaderWrapperEndsItsUploadInFlight) {
  // The destruction has to meet an upload that has really begun, so the test waits for the API's
  // counter before it resets the wrapper.
  auto api = std::make_shared<StallingApi>();
  auto wrapper = std::make_unique<MurraKitRemoteFileUploaderWrapper>(
      std::make_shared<v2::remote_file::RemoteFileUploader>(h.index, api));
  writeFixture(h.dir / "avatar.jpg", "jpeg");
  const auto local = h.files->createFileEntry((h.dir / "avatar.jpg").string(), "jpg", std::nullopt);
  // Held by shared pointers that the handler copies, so they stay valid however late the answer
  // comes.
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto failed = std::make_shared<std::atomic<bool>>(false);
  wrapper->uploadRemoteFileEntryFileEntryId(local.localId, "avatar.jpg", "image/jpeg",
                                            [calls, failed](std::optional<RemoteId>, std::exception_ptr error) {
                                              calls->fetch_add(1);
                                              *failed = error != nullptr;
                                            });
  // Without this wait the wrapper might be destroyed before the request was made, and the case of
  // an upload in flight would not be tested.
  loop.runUntil([&] { return api->uploads.load() == 1; });
  wrapper.reset();
  // The loop is not run between the reset and this check, so the answer must have arrived by the
  // time the destructor returned.
  EXPECT_EQ(calls->load(), 1);
  EXPECT_TRUE(failed->load());
  EXPECT_EQ(h.index->readIndex(local.localId)->remoteOrvikFileId, std::nullopt);
}

/// What one upload call's handler received, and where.
struct UploadSeen {
  std::atomic<int> calls{0};
  std::optional<RemoteId> remoteId;
  std::exception_ptr error;
  std::thread::id thread;
  bool onLibraryPool = false;

  // Callers write seen->handler(seen): the closure holds its own reference, which keeps the record
  // alive for as long as the library holds the handler.
  MurraKitRemoteFileUploader::CompletionHandler handler(std::shared_ptr<UploadSeen> self) {
    return [self](std::optional<RemoteId> id, std::exception_ptr e) {
      // Later calls are counted but change nothing, so the record keeps the first answer while the
      // counter still reveals a second.
      if (self->calls.fetch_add(1) > 0) return;
      self->remoteId = std::move(id);
      self->error = e;
      self->thread = std::this_thread::get_id();
      // This asks about the thread that is running now, so it has to be recorded inside the
      // handler; asked from the test it would describe the test's thread.
      self->onLibraryPool = platform::isRunningIn(platform::ioPool());
    };
  }
};

// An upload that needs no request, or fails before its first wait, starts and ends on the
// calling thread: the handler has had its one answer before the method returns.
TEST_F(ExportedRemoteFileTests, AnUploadThatEndsWithoutWaitingAnswersBeforeTheCallReturns) {
  auto api = std::make_shared<RaisingApi>();
  MurraKitRemoteFileUploaderWrapper wrapper(std::make_shared<v2::remote_file::RemoteFileUploader>(h.index, api));
  h.index->writeIndex({LocalId{"known"}, "jpg", RemoteId{"r-known"}, std::nullopt});
  h.index->writeIndex({LocalId{"no-copy"}, "jpg", std::nullopt, std::nullopt});
  writeFixture(h.dir / "avatar.jpg", "jpeg");
  const auto local = h.files->createFileEntry((h.dir / "avatar.jpg").string(), "jpg", std::nullopt);

  // Remote id and failure are separate columns because there are three outcomes: an id, an error,
  // or neither when there is nothing to upload.
  struct Case {
    const char* name;
    std::optional<LocalId> id;
    std::optional<RemoteId> remoteId;
    bool failed;
  };
  const std::vector<Case> cases = {
      {"no entry id", std::nullopt, std::nullopt, false},
      {"already uploaded", LocalId{"known"}, RemoteId{"r-known"}, false},
      {"no local copy", LocalId{"no-copy"}, std::nullopt, false},
      {"unknown entry", LocalId{"unknown"}, std::nullopt, false},
      {"the request raising as it starts", local.localId, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto seen = std::make_shared<UploadSeen>();
    wrapper.uploadRemoteFileFileEntryId(c.id, "avatar.jpg", "image/jpeg", seen->handler(seen));
    // Checked right after the call, with no loop run or wait in between. It is an ASSERT because
    // the other fields mean nothing until an answer has been recorded.
    ASSERT_EQ(seen->calls.load(), 1);
    EXPECT_EQ(seen->thread, std::this_thread::get_id());
    EXPECT_EQ(seen->remoteId, c.remoteId);
    EXPECT_EQ(seen->error != nullptr, c.failed) << platform::describeError(seen->error);
  }
  // Of the five cases only the last has a file and no remote id, so exactly one request was made.
  EXPECT_EQ(api->uploads.load(), 1);
}

// Gives runOn something to run: an upload that awaits it makes a trip to the pool and back into
// its own body, with no other effect.
platform::Task<void> nothingToDo() { co_return; }

/// An API whose upload waits `wait` of the virtual clock (first hopping onto the pool, with
/// `hop`), then answers a new remote id. Cancelled meanwhile, it ends at once.
class WaitingApi final : public RaisingApi {
 public:
  WaitingApi(platform::Nanoseconds wait, bool hop) : wait_(wait), hop_(hop) {}
  platform::Task<v2::network::Response<std::string>> upload(std::shared_ptr<v2::network::ByteSource>, std::int64_t,
                                                            std::string, std::string) override {
    ++uploads;
    if (hop_) co_await platform::runOn(platform::ioPool(), nothingToDo());
    co_await platform::sleep(wait_);
    // The text r-new in the answer becomes the entry's remote id, which the test below reads back
    // from the index.
    co_return v2::network::Success<std::string>{v2::network::Status::SUCCESS, std::string("r-new")};
  }

 private:
  platform::Nanoseconds wait_;
  bool hop_;
};

// An upload that waits lets the method return and answers once it has finished, on the library
// thread that finished it.
TEST_F(ExportedRemoteFileTests, AnUploadThatWaitsAnswersLaterOnTheLibrarysThread) {
  // The file is written once, but the entry is created anew in each pass. A finished upload stores
  // a remote id, and reusing that entry would be answered at once without waiting.
  writeFixture(h.dir / "avatar.jpg", "jpeg");
  for (const bool hop : {false, true}) {
    SCOPED_TRACE(hop ? "hopping onto the pool first" : "waiting in its first step");
    auto api = std::make_shared<WaitingApi>(std::chrono::seconds(1), hop);
    MurraKitRemoteFileUploaderWrapper wrapper(std::make_shared<v2::remote_file::RemoteFileUploader>(h.index, api));
    const auto local = h.files->createFileEntry((h.dir / "avatar.jpg").string(), "jpg", std::nullopt);
    auto seen = std::make_shared<UploadSeen>();
    wrapper.uploadRemoteFileEntryFileEntryId(local.localId, "avatar.jpg", "image/jpeg", seen->handler(seen));
    // The upload is asleep for one second of the virtual clock, which has not moved yet, so the
    // method must have returned without an answer.
    EXPECT_EQ(seen->calls.load(), 0);
    loop.runUntil([&] { return seen->calls.load() > 0; }, true);
    EXPECT_EQ(seen->remoteId, RemoteId{"r-new"});
    EXPECT_EQ(seen->error, nullptr);
    EXPECT_NE(seen->thread, std::this_thread::get_id());
    EXPECT_TRUE(seen->onLibraryPool);
    // The handler's answer and the stored entry must agree: the index holds the new id once the
    // upload has been reported.
    EXPECT_EQ(h.index->readIndex(local.localId)->remoteOrvikFileId, RemoteId{"r-new"});
    EXPECT_EQ(seen->calls.load(), 1);
  }
}

// Destroyed while uploads wait, on the thread that started them or on another, the wrapper
// cancels them and returns once each has answered its one error. Many rounds, so that the
// destruction meets an upload in each of its states: in its first step's wait, or resumed on a
// pool thread by its hop while the cancellation arrives.
TEST_F(ExportedRemoteFileTests, DestroyingTheUploaderWrapperFromAnyThreadEndsItsUploadsInFlight) {
  // One entry serves all the rounds. Each upload is cancelled and stores no remote id, so the
  // entry still needs uploading the next time; the last check of the test confirms that.
  writeFixture(h.dir / "avatar.jpg", "jpeg");
  const auto local = h.files->createFileEntry((h.dir / "avatar.jpg").string(), "jpg", std::nullopt);
  for (const bool hop : {false, true}) {
    for (const bool elsewhere : {false, true}) {
      SCOPED_TRACE(std::string(hop ? "hopping first" : "waiting at once") +
                   (elsewhere ? ", destroyed on another thread" : ", destroyed here"));
      // Two settings of hop, two of elsewhere and 50 rounds make 200 wrappers. Each gets its own
      // API and uploader, since destroying the wrapper is what ends a round.
      for (int round = 0; round < 50; ++round) {
        auto api = std::make_shared<WaitingApi>(std::chrono::hours(1), hop);
        auto wrapper = std::make_unique<MurraKitRemoteFileUploaderWrapper>(
            std::make_shared<v2::remote_file::RemoteFileUploader>(h.index, api));
        std::vector<std::shared_ptr<UploadSeen>> seen;
        // Two uploads of the same entry, so the destruction has more than one to cancel and has to
        // wait for both.
        for (int i = 0; i < 2; ++i) {
          seen.push_back(std::make_shared<UploadSeen>());
          wrapper->uploadRemoteFileEntryFileEntryId(local.localId, "avatar.jpg", "image/jpeg",
                                                    seen.back()->handler(seen.back()));
        }
        destroyHereOrElsewhere(wrapper, elsewhere);
        for (const auto& s : seen) {
          // Checked as soon as the destruction returns, with no further waiting. A missing answer
          // stops the test here, before its empty error is examined.
          ASSERT_EQ(s->calls.load(), 1) << "round " << round;
          // The error must be a cancellation, so the app can tell an upload that was stopped from
          // one that failed.
          EXPECT_TRUE(platform::isCancellation(s->error)) << platform::describeError(s->error);
          EXPECT_EQ(s->remoteId, std::nullopt);
        }
      }
    }
  }
  EXPECT_EQ(h.index->readIndex(local.localId)->remoteOrvikFileId, std::nullopt);
}

// A subclass of the exported configurator is handed straight to the library's mapper with no
// adapter between them, so the mapper must call the app's overrides directly.
TEST_F(ExportedRemoteFileTests, AppConfiguratorIsTheLibrarysConfigurator) {
  class Configurator final : public MurraKitRemoteFileConfigurator {
   public:
    ConfigMap getProjectConfigProjectType(const std::string&) override { return {}; }
    ConfigMap getPostConfigPostType(const std::string& type) override {
      // An empty map means that this type has no remote files; the mapper then answers an empty
      // result instead of an error.
      if (type != "drawing") return {};
      return {{"preview", MurraKitRemoteFileConfig(v2::json_path::JsonPath::RootBuilder().value("preview_id"), "png",
                                                   "image/png")}};
    }
  };
  h.index->writeIndex({LocalId{"entry"}, "png", RemoteId{"r-1"}, std::nullopt});
  v2::remote_file::RemoteFileMapperImpl mapper(std::make_shared<Configurator>(), h.index);
  // For "drawing" the configurator names the path preview_id, the JSON holds r-1 there, and the
  // index finds the entry with that remote id. The result is keyed by the configurator's own name:
  // preview gives "entry".
  EXPECT_EQ(mapper.mapPostRemoteFiles("drawing", R"({"preview_id":"r-1"})"),
            (v2::remote_file::RemoteFileEntryIds{{"preview", LocalId{"entry"}}}));
  EXPECT_TRUE(mapper.mapPostRemoteFiles("other", R"({"preview_id":"r-1"})").empty());
}

// Two entries that name the same remote file: the index allows it (the column is indexed, not
// unique), and fetched entities create such pairs. The lookup used to fail every entity naming
// the file; it now answers one entry, preferring the one with a local copy.
TEST_F(ExportedRemoteFileTests, SharedRemoteIdIsLookedUpNotFailed) {
  const auto root = h.dir / "root";
  h.index->writeIndex({LocalId{"older"}, "png", RemoteId{"shared"}, std::nullopt});
  h.index->writeIndex({LocalId{"newer"}, "png", RemoteId{"shared"}, std::nullopt});
  // Both rows are kept: the index tells entries apart by local id, so the second write did not
  // replace the first.
  ASSERT_EQ(h.index->readAll().size(), 2u);

  // Neither entry has a local copy yet, so the one written first is the answer.
  EXPECT_EQ(h.index->readIndexFromRemoteId(RemoteId{"shared"})->localFileEntryId, LocalId{"older"});

  writeFixture(root / "newer.png", "pixels");
  // Writing the same local id again updates that entry with a path. This alone turns the lookup
  // from "older" to "newer", although the order of the entries is unchanged.
  h.index->writeIndex({LocalId{"newer"}, "png", RemoteId{"shared"}, (root / "newer.png").string()});
  const auto found = h.index->readIndexFromRemoteId(RemoteId{"shared"});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->localFileEntryId, LocalId{"newer"});
  EXPECT_EQ(found->internalPath, (root / "newer.png").string());

  // The entity that names the file maps to that entry.
  class Configurator final : public MurraKitRemoteFileConfigurator {
   public:
    ConfigMap getProjectConfigProjectType(const std::string&) override {
      return {{"image",
               MurraKitRemoteFileConfig(v2::json_path::JsonPath::RootBuilder().value("image"), "png", "image/png")}};
    }
    ConfigMap getPostConfigPostType(const std::string&) override { return {}; }
  };
  v2::remote_file::RemoteFileMapperImpl mapper(std::make_shared<Configurator>(), h.index);
  // The value "shared" under image is looked up as a remote id, so the mapper must make the same
  // choice between the two entries as the index did above.
  EXPECT_EQ(mapper.mapProjectRemoteFiles("pixel", R"({"image":"shared"})").at("image"), LocalId{"newer"});
  // A remote id that no entry names gives nullopt, which is different from one that several
  // entries share.
  EXPECT_EQ(h.index->readIndexFromRemoteId(RemoteId{"nobody"}), std::nullopt);
}

}  // namespace
}  // namespace murra::test
