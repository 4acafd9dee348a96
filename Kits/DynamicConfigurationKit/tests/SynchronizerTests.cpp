// The synchroniser on the virtual clock with a scripted fetcher: when it goes to the network,
// how attempts are shared and superseded, what observers, the listener and the log are told.
#include "ConfigurationFixture.h"

#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using configtest::ConfigurationFixture;
using ErrorType = DynamicScreenError::ErrorType;
using platform::test::TempDir;

/// Answers each fetch with a fresh copy of a fixture folder, or with an error; a fetch can be
/// held until released.
class ScriptedFetcher final : public ConfigurationFetcher {
 public:
  // Each fetch gets its own subfolder of this folder, so the scratch folder must outlive the
  // fetches.
  explicit ScriptedFetcher(fs::path scratch) : scratch_(std::move(scratch)) {}

  platform::Task<FetchedConfiguration> fetchConfiguration(AppManifest manifest) override {
    // Recorded before the hold and before any error, so the length of this list counts the fetches
    // started, including those still held, cancelled or failing.
    manifests.push_back(manifest);
    // The script is copied before the coroutine can suspend. A test may therefore change the
    // fields for the next fetch while this one is held, and the held fetch still answers with its
    // own values.
    const auto configurationId = nextConfigurationId;
    const auto error = nextError;
    const bool swallow = swallowCancellation;
    if (hold) {
      auto gate = gate_;
      try {
        co_await platform::detail::waitEvent(gate);
      } catch (const std::exception&) {
        // Cancellation arrives as an exception out of the wait. With the swallow flag it is
        // dropped, and the fetch goes on to deliver a complete configuration although nobody wants
        // it any more.
        if (!swallow) throw;
      }
    }
    // Thrown after the gate, so a held fetch fails only once it is let go.
    if (error) std::rethrow_exception(error);
    ConfigurationFixture fixture;
    fixture.configurationId = configurationId;
    fixture.placements = {"onboarding", "paywall"};
    // The folder is named after the number of recorded manifests: the first fetch after a start or
    // a clear writes to "1", the name the first-launch test looks for.
    const auto folder = scratch_ / std::to_string(manifests.size());
    fixture.write(folder);
    co_return FetchedConfiguration{ConfigurationBuilderImpl(MemberNames::SnakeCase).buildConfiguration(folder), folder};
  }

  // One gate serves all fetches of this fetcher, so a release reaches every fetch waiting on it.
  void release() { platform::detail::setEvent(gate_); }

  std::vector<AppManifest> manifests;
  std::string nextConfigurationId = configtest::kConfigurationId;
  // Null lets the fetch succeed; anything else is rethrown as it stands.
  std::exception_ptr nextError;
  bool hold = false;
  bool swallowCancellation = false;

 private:
  fs::path scratch_;
  std::shared_ptr<platform::detail::Event> gate_ = platform::detail::makeEvent();
};

// Keeps each event as its kind, a space and the attempt's id. Tests compare kinds through kinds(),
// because the ids differ from run to run.
class RecordingListener final : public DynamicConfigurationLoadingListener {
 public:
  void loadingStarted(const platform::Uuid& id) override { events.push_back("started " + id.lowercased()); }
  void loadingFailed(const platform::Uuid& id, const DynamicScreenError& error, double) override {
    events.push_back("failed " + id.lowercased());
    failures.push_back(error);
  }
  void loadingSucceeded(const platform::Uuid& id, double elapsed) override {
    events.push_back("succeeded " + id.lowercased());
    elapsedTimes.push_back(elapsed);
  }
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.substr(0, e.find(' ')));
    return out;
  }
  std::vector<std::string> events;
  std::vector<DynamicScreenError> failures;
  std::vector<double> elapsedTimes;
};

// Hands out the current value of a public field on each call, so a test can change the app's
// requirements after the synchroniser has been built.
class MutableManifestProvider final : public AppManifestProvider {
 public:
  AppManifest appManifest() const override { return manifest; }
  AppManifest manifest = configtest::portraitManifest();
};

// Runs the synchroniser with the disk cache and the validator, while the fetcher, listener,
// manifest and clock are under the test's control. Tests call make() first, since it creates the
// cache the helpers use.
class SynchronizerTest : public ::testing::Test {
 protected:
  // Each call builds a new cache manager over the same folder and reuses the fetcher, listener and
  // defaults. Files, dates and recorded events thus carry over between the passes of a looping
  // test unless it resets them.
  std::shared_ptr<DynamicConfigurationSynchronizerImpl> make(bool invalidate = false) {
    cache = std::make_shared<OnDiskDynamicConfigurationCacheManager>(ConfigurationBuilderImpl(MemberNames::SnakeCase),
                                                                     dir / "caches" / "DynamicScreenConfiguration");
    return DynamicConfigurationSynchronizerImpl::make({
        .configurationCacheManager = cache,
        .configurationFetcher = fetcher,
        .dynamicConfigurationValidator = std::make_shared<DynamicConfigurationValidatorInteractor>(),
        .appManifestProvider = manifests,
        .dynamicConfigurationLoadingListener = listener,
        .userDefaults = &defaults,
        .overrideParameters = DynamicConfigurationOverrideParameters{.invalidateDsConfig = invalidate},
        .executor = loop.executor(),
        .clock = &loop.clock(),
    });
  }
  // Goes straight to the cache manager and past the synchroniser, so it writes no synchronisation
  // date and tells the listener nothing. The cache pointer is null until make() has run.
  void storeCached(const std::string& id = configtest::kConfigurationId) {
    ConfigurationFixture fixture;
    fixture.configurationId = id;
    fixture.write(dir / "seed");
    cache->storeConfiguration(ConfigurationBuilderImpl(MemberNames::SnakeCase).buildConfiguration(dir / "seed"),
                              dir / "seed");
  }
  std::optional<platform::WallTime> lastDate() const {
    return platform::get(defaults, kLastDynamicScreenSynchronisationDate);
  }
  // Drives the task to its end on the test loop. A task that succeeds marks the test as failed and
  // yields a filler error so that the caller can go on; an exception of another type passes
  // through to the test.
  template <class T>
  DynamicScreenError errorOf(platform::Task<T> task) {
    try {
      loop.await(std::move(task));
    } catch (const DynamicScreenError& error) {
      return error;
    }
    ADD_FAILURE() << "no DynamicScreenError";
    return DynamicScreenError(ErrorType::additionalStepError);
  }

  // Members are built in this order and destroyed in reverse: the loop and the folder come first
  // because the defaults and the fetcher are built from the folder, and both must outlast whatever
  // uses them.
  platform::test::TestLoop loop;
  TempDir dir;
  platform::UserDefaults defaults{"sync-tests", dir / "prefs"};
  std::shared_ptr<ScriptedFetcher> fetcher = std::make_shared<ScriptedFetcher>(dir / "fetched");
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
  std::shared_ptr<MutableManifestProvider> manifests = std::make_shared<MutableManifestProvider>();
  std::shared_ptr<OnDiskDynamicConfigurationCacheManager> cache;
  configtest::ScopedConfigurationLogger logging;
};

TEST_F(SynchronizerTest, AFirstLaunchFetchesStoresNotifiesAndThenDates) {
  auto synchronizer = make();
  std::vector<DynamicConfigurationResult> seen;
  std::optional<platform::WallTime> dateWhenNotified;
  auto token = synchronizer->observeConfiguration([&](const DynamicConfigurationResult& result) {
    seen.push_back(result);
    // Sampled inside the callback, because a check after the await could not tell whether the date
    // or the notification came first.
    dateWhenNotified = lastDate();
  });
  EXPECT_TRUE(seen.empty()) << "nothing cached, no immediate call";

  loop.await(synchronizer->synchronizeIfNeeded());
  EXPECT_EQ(fetcher->manifests.size(), 1U);
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_TRUE(seen[0].isSuccess());
  EXPECT_FALSE(dateWhenNotified) << "observers hear before the date is written";
  // Exact equality works because the synchroniser takes its time from the loop's virtual clock.
  EXPECT_EQ(lastDate(), loop.clock().now());
  EXPECT_TRUE(synchronizer->cachedConfiguration());
  EXPECT_EQ(listener->kinds(), (std::vector<std::string>{"started", "succeeded"}));
  EXPECT_FALSE(fs::exists(dir / "fetched" / "1")) << "the unpacked folder is deleted once cached";
  EXPECT_TRUE(fs::exists(dir / "caches" / "DynamicScreenConfiguration" / "ds3_dynamic_configuration.json"));
}

TEST_F(SynchronizerTest, GoesToTheNetworkTwelveFullHoursAfterTheLastSynchronisation) {
  struct Case {
    const char* name;
    // Subtracted from the current time, so the row with -1h stores a date one hour ahead.
    std::optional<platform::Nanoseconds> age;  // none: never synchronised
    bool invalidate;
    bool fetches;
  };
  // The limit is inclusive: 11 h 59 min stays quiet and exactly 12 h fetches. The last row is only
  // a minute old, so nothing but the override can cause its fetch.
  const Case cases[] = {
      {"never", std::nullopt, false, true},
      {"11 h 59 min", 11h + 59min, false, false},
      {"12 h 0 min", 12h, false, true},
      {"a date in the future", -1h, false, true},
      {"forced by the override", 1min, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the "never" row could see a stored date, and each row would inherit the one
    // written by the fetch before it.
    defaults.remove(kLastDynamicScreenSynchronisationDate.name);
    if (c.age) platform::set(defaults, kLastDynamicScreenSynchronisationDate, loop.clock().now() - *c.age);
    fetcher->manifests.clear();
    auto synchronizer = make(c.invalidate);
    // Stored after make(), which creates the cache. A fitting configuration is present in each
    // row, so the expected result turns on the date and the override and not on an empty cache.
    storeCached();
    loop.await(synchronizer->synchronizeIfNeeded());
    EXPECT_EQ(fetcher->manifests.size(), c.fetches ? 1U : 0U);
    // Ends this synchroniser before the next row starts another on the same loop, folder and
    // defaults.
    synchronizer->shutdown();
  }
}

TEST_F(SynchronizerTest, EqualRequestsShareOneAttempt) {
  auto synchronizer = make();
  // Holding the fetch keeps the first attempt running, so the second call finds an attempt to join
  // instead of a finished result.
  fetcher->hold = true;
  auto first = platform::spawn(loop.executor(), synchronizer->requestNewSynchronization(manifests->manifest));
  // loadConfiguration() is given no manifest; the provider supplies the same one as the first call
  // passes, which makes the two requests equal.
  auto second = platform::spawn(loop.executor(), synchronizer->loadConfiguration());
  // Brings both calls to their waiting point before the gate opens.
  loop.runUntilIdle();
  fetcher->release();
  const auto a = loop.await(first.value());
  const auto b = loop.await(second.value());
  EXPECT_EQ(a.id(), b.id());
  EXPECT_EQ(fetcher->manifests.size(), 1U);
  EXPECT_EQ(listener->kinds(), (std::vector<std::string>{"started", "succeeded"}));
}

TEST_F(SynchronizerTest, ARequestForAnotherManifestSupersedesTheRunningAttempt) {
  // In the first pass the old fetch ends with the exception from its wait. In the second it
  // swallows that exception and returns a full configuration late, which must be thrown away.
  for (const bool fetchIgnoresCancellation : {false, true}) {
    SCOPED_TRACE(fetchIgnoresCancellation ? "the old fetch still completes" : "the old fetch stops");
    auto synchronizer = make();
    // The second pass would otherwise find the configuration stored by the first, and the new
    // observer would be called at once, making three results instead of two.
    synchronizer->clearCachedConfiguration();
    listener->events.clear();
    listener->failures.clear();
    std::vector<DynamicConfigurationResult> seen;
    auto token = synchronizer->observeConfiguration([&](const DynamicConfigurationResult& r) { seen.push_back(r); });

    fetcher->hold = true;
    fetcher->swallowCancellation = fetchIgnoresCancellation;
    // An id of its own for the old attempt lets the cache check below tell which attempt did the
    // storing.
    fetcher->nextConfigurationId = "66666666-6666-6666-6666-666666666666";
    auto old = platform::spawn(loop.executor(), synchronizer->requestNewSynchronization(manifests->manifest));
    // The old fetch must have copied its script and reached the gate before the fields change
    // below.
    loop.runUntilIdle();

    // Affects only the next fetch. The gate is not released in this test, so the old fetch can
    // leave its wait only through cancellation.
    fetcher->hold = false;
    fetcher->nextConfigurationId = configtest::kConfigurationId;
    // Asks for placements that the fetched configuration serves, so the newer attempt passes
    // validation.
    const auto newer = configtest::portraitManifest({"onboarding", "paywall"});
    const auto configuration = loop.await(synchronizer->requestNewSynchronization(newer));
    // Lets leftovers of the old attempt run, so that a late store or notification would show up in
    // the checks.
    loop.runUntilIdle();

    const auto error = errorOf(old.value());
    EXPECT_EQ(error.errorType(), ErrorType::synchronizationRequestSuperseded);
    EXPECT_EQ(synchronizer->cachedConfiguration().value_or(configuration).id(), configuration.id());
    EXPECT_EQ(cache->configuration()->id().rawValue, *platform::Uuid::parse(configtest::kConfigurationId))
        << "the superseded attempt stored nothing";
    // The order is left open: the old attempt's failure may be reported before or after the new
    // one's start.
    EXPECT_THAT(listener->kinds(), ::testing::UnorderedElementsAre("started", "started", "failed", "succeeded"));
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const auto& r) { return r.isSuccess(); }), 1);
    synchronizer->shutdown();
  }
}

TEST_F(SynchronizerTest, AFailureReachesCallersObserversListenerAndLogAndKeepsTheCache) {
  auto synchronizer = make();
  storeCached();
  std::vector<DynamicConfigurationResult> seen;
  auto token = synchronizer->observeConfiguration([&](const DynamicConfigurationResult& r) { seen.push_back(r); });
  ASSERT_EQ(seen.size(), 1U) << "told the cached configuration at once";

  // A plain exception, not a DynamicScreenError: the synchroniser has to wrap it as
  // fetchingConfiguration and carry its text over as the description.
  fetcher->nextError = std::make_exception_ptr(std::runtime_error("disk full"));
  const auto error = errorOf(synchronizer->requestNewSynchronization(manifests->manifest));
  EXPECT_EQ(error.errorType(), ErrorType::fetchingConfiguration);
  EXPECT_EQ(error.description(), std::optional<std::string>("disk full"));
  // The first result is the cached configuration told on observing, the second is the failure.
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[1].error->errorType(), ErrorType::fetchingConfiguration);
  EXPECT_EQ(listener->kinds(), (std::vector<std::string>{"started", "failed"}));
  EXPECT_TRUE(synchronizer->cachedConfiguration()) << "the previous configuration stays";
  // With no date written the next synchronizeIfNeeded() is still due, as the "never" row of the
  // twelve-hour test shows.
  EXPECT_FALSE(lastDate());

  const auto lines = logging.logger->lines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].level, LogLevel::warning);
  EXPECT_EQ(lines[0].message, "Dynamic configuration synchronization failed");
  EXPECT_EQ(lines[0].error, "disk full");
  // The reported location is compared as literal text, so changing what the synchroniser logs here
  // means changing these expectations too.
  EXPECT_EQ(lines[0].function, "requestNewSynchronization(for:)");
  EXPECT_EQ(lines[0].file, "DynamicConfigurationKit/DynamicConfigurationSynchronizer");
  EXPECT_EQ(lines[0].line, 272);
}

TEST_F(SynchronizerTest, ACachedConfigurationThatNoLongerFitsIsClearedAndFetchedAgain) {
  auto synchronizer = make();
  storeCached("77777777-7777-7777-7777-777777777777");
  // Changed after the store: the configuration on disk was fine when written and stops fitting
  // because the app now asks for a placement it lacks.
  manifests->manifest = configtest::portraitManifest({"newly_requested"});
  EXPECT_FALSE(synchronizer->cachedConfiguration());

  std::vector<DynamicConfigurationResult> seen;
  auto token = synchronizer->observeConfiguration([&](const DynamicConfigurationResult& r) { seen.push_back(r); });
  // A cached configuration that does not fit is told at once as a failure, whereas an empty cache
  // gives no immediate call.
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].error->reason(), std::optional<std::string>("App requirements are not met"));

  // The fetched configuration does not serve the placement either: the attempt fails validation.
  const auto error = errorOf(synchronizer->loadConfiguration());
  EXPECT_EQ(error.errorType(), ErrorType::invalidConfiguration);
  EXPECT_EQ(fetcher->manifests.size(), 1U);
  EXPECT_FALSE(cache->configuration()) << "cleared before the fetch";
  // The fetched configuration was refused before being stored, so nothing brings the cleared
  // folder back.
  EXPECT_FALSE(fs::exists(dir / "caches" / "DynamicScreenConfiguration"));
}

TEST_F(SynchronizerTest, AValidCacheIsLoadedWithoutTrafficAndAReleasedTokenHearsNothing) {
  auto synchronizer = make();
  storeCached();
  int calls = 0;
  auto token = synchronizer->observeConfiguration([&](const DynamicConfigurationResult&) { ++calls; });
  EXPECT_EQ(calls, 1);
  // No date was ever stored, yet nothing is fetched: loadConfiguration() is content with a cached
  // configuration that fits, whatever its age.
  loop.await(synchronizer->loadConfiguration());
  EXPECT_TRUE(fetcher->manifests.empty());
  EXPECT_TRUE(listener->events.empty());

  token.reset();
  synchronizer->requestSynchronization();
  // requestSynchronization() gives the test nothing to await, so the loop runs until the listener
  // has heard both the start and the end of the attempt.
  loop.runUntil([&] { return listener->events.size() == 2; });
  EXPECT_EQ(fetcher->manifests.size(), 1U);
  // Still the one immediate call made on observing.
  EXPECT_EQ(calls, 1);
}

TEST(DynamicScreenEndpointTest, TheOverrideIsHonouredOnlyWhenSafe) {
  configtest::ScopedConfigurationLogger logging;
  const std::string base = "https://dynamic-screen.example.com/api";
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "https://dynamic-screen.example.com/api"},
      {"https://staging.example.com", "https://staging.example.com/"},
      {"http://127.0.0.1:8931/dynamic-screen", "http://127.0.0.1:8931/dynamic-screen"},
      {"http://staging.example.com", "https://dynamic-screen.example.com/api"},
      {"not a url", "https://dynamic-screen.example.com/api"},
  };
  for (const auto& [value, expected] : cases) {
    // The unset row holds a null pointer, which must not be streamed as text.
    EXPECT_EQ(dynamicScreenEndpoint(base, value)->string(), expected) << (value ? value : "(unset)");
  }
  // The two refusals are the http staging host and "not a url"; the unset row logs nothing.
  EXPECT_EQ(logging.logger->lines().size(), 2U) << "one warning per refused override";
}

}  // namespace
}  // namespace orvik
