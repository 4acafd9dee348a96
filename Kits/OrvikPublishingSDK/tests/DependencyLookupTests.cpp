// Adapters found by class name: present and conforming, absent (required ones stop with their
// message, optional ones are simply none), present but not conforming (always a stop); the
// helper's set-up, run again by every call.
#include <OrvikPublishingSDK/DependencyHelper.h>
#include <OrvikPublishingSDK/GoogleLogin.h>

#include <DynamicView/DynamicView.h>
#include <Platform/TestSupport/TestLoop.h>

#include <AttributionServiceInterface/AttributionService.h>
#include <FacebookInterface/FacebookLogin.h>
#include <RemoteImageLoaderInterface/RemoteImageLoader.h>
#include <UnarchiverInterface/Unarchiver.h>

#include <Platform/Core/ClassRegistry.h>
#include <Platform/Net/URL.h>
#include <Platform/System/UserActivity.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace orvik {
namespace {

// Puts small doubles into a ClassRegistry under the adapter class names and checks what the SDK's
// lookups make of them. The registry is passed to each lookup, so a test chooses by its
// registrations whether an adapter is present, absent or of the wrong kind; this first class is
// the wrong kind, registered but implementing no adapter interface. The last test works on the
// process-wide dependency helper and on static counters, so it resets both before its first
// set-up.
class LookupNotAnAdapter final : public platform::RegisteredClass {};

class LookupUnarchiver final : public platform::RegisteredClass, public Unarchiver {
 public:
  // The bare co_return makes this a coroutine, so the caller gets a Task that completes without
  // using either path.
  platform::Task<void> unzip(std::filesystem::path, std::filesystem::path) override { co_return; }
};

class LookupImageLoader final : public platform::RegisteredClass, public RemoteImageLoader {
 public:
  void setUserAgent(std::string userAgent) override { agent = std::move(userAgent); }
  std::string name() const override { return "lookup"; }
  std::string version() const override { return "1"; }
  ImagePtr getCachedImageFor(const platform::net::URL&) const override { return nullptr; }
  void loadImageAt(const platform::net::URL&, std::function<void(ImagePtr, std::exception_ptr)>) override {}
  void preloadImagesAt(const std::vector<platform::net::URL>&, std::function<void()>) override {}
  // Keeps the user agent received, so that a test can see what createImageLoader passed on.
  std::string agent;
};

class LookupAttribution final : public platform::RegisteredClass, public AttributionService {
 public:
  void configure(const AttributionServiceConfiguration&) override {}
  void start() override {}
  std::string attributionUserId() const override { return "id"; }
  void logAdRevenue(const AttributionServiceAdRevenueEvent&) override {}
  bool handleOpenURL(const std::string&, const nlohmann::json&) override { return false; }
  bool continueUserActivity(const platform::UserActivity&) override { return false; }
};

// Registers a factory, not an object: each call of the factory makes a fresh T, which must be
// default-constructible. The identity checks in the tests depend on this.
template <typename T>
void registerLookupClass(platform::ClassRegistry& registry, const char* name) {
  registry.registerClass(name, [] { return std::make_shared<T>(); });
}

TEST(DependencyLookupTests, ConformingAdaptersAreMadeAnewEachTime) {
  platform::ClassRegistry registry;
  registerLookupClass<LookupAttribution>(registry, kAttributionAdapterClassName);
  registerLookupClass<LookupUnarchiver>(registry, kUnarchiverClassName);
  registerLookupClass<LookupImageLoader>(registry, kRemoteImageLoaderClassName);
  auto first = makeAttributionService(registry);
  EXPECT_TRUE(first);
  // The first service is still held here, so its address cannot be reused and unequal pointers
  // really mean two objects.
  EXPECT_NE(first, makeAttributionService(registry));
  EXPECT_TRUE(makeUnarchiver(registry));
  auto loader = ImageLoaderDependencyHelper::createImageLoader("ios/app/1.0", registry);
  ASSERT_TRUE(loader);
  // The lookup returns the interface, so the test casts back to its double to read the agent.
  EXPECT_EQ(std::dynamic_pointer_cast<LookupImageLoader>(loader)->agent, "ios/app/1.0");
}

TEST(DependencyLookupTests, AbsentImageLoaderIsNone) {
  platform::ClassRegistry registry;
  EXPECT_FALSE(ImageLoaderDependencyHelper::createImageLoader("agent", registry));
}

// GoogleTest runs suites whose names end in DeathTest before the others, which keeps the forked
// checks away from threads that other tests may start.
TEST(DependencyLookupDeathTest, MissingOrNonConformingAdaptersStopWithTheirMessages) {
  platform::ClassRegistry empty;
  platform::ClassRegistry wrong;
  // The same three names are registered with a class that conforms to nothing, so the lookup finds
  // a class and fails at the conformance step. The empty registry fails one step earlier.
  for (const char* name : {kAttributionAdapterClassName, kUnarchiverClassName, kRemoteImageLoaderClassName}) {
    registerLookupClass<LookupNotAnAdapter>(wrong, name);
  }
  struct Case {
    // The lookup is wrapped in a function because it ends the process: it must run inside
    // EXPECT_DEATH, not while the table is being built.
    std::function<void()> lookup;
    const char* message;
  };
  // The image loader has no row for the empty registry, since its absence yields none instead of a
  // stop.
  const Case cases[] = {
      {[&] { makeAttributionService(empty); }, "AppsFlyerAdapter not embedded in app"},
      {[&] { makeAttributionService(wrong); }, "AppsFlyerAdapter does not implement expected protocols"},
      {[&] { makeUnarchiver(empty); }, "ZipArchiveAdapter not embedded in app"},
      {[&] { makeUnarchiver(wrong); }, "ZipArchiveAdapter does not implement Unarchiver"},
      {[&] { ImageLoaderDependencyHelper::createImageLoader("a", wrong); },
       "PipelineRemoteImageLoader does not implement expected protocols"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The message is matched as a pattern against the error output, so a part of that output is
    // enough.
    EXPECT_DEATH(c.lookup(), c.message);
  }
}

// The records are static because the registry makes the instances and the test never holds them;
// ids tell the instances apart.
class LookupGoogleHelper final : public platform::RegisteredClass,
                                 public OrvikOAuthDelegate,
                                 public OrvikGoogleLoginDelegate {
 public:
  bool onApplicationDidFinishLaunching(const std::map<std::string, std::string>&) override {
    launches.push_back(id);
    return true;
  }
  /// Only the second helper made handles URLs.
  bool onApplicationOpenURL(const std::string&, const std::map<std::string, std::string>&) override {
    offered.push_back(id);
    return id == 2;
  }
  void loginFrom(std::shared_ptr<platform::ui::ViewController>, Completion) override {}
  // Numbers the instances in the order they are made. The test needs ids 1 and 2, so the counter
  // has to be back at 0 before the first set-up.
  const int id = ++made;
  static inline int made = 0;
  static inline std::vector<int> launches;
  static inline std::vector<int> offered;
};

class LookupFacebookAdapter final : public platform::RegisteredClass,
                                    public FacebookAppDelegate,
                                    public OrvikFacebookLoginDelegate {
 public:
  bool applicationDidFinishLaunching(const std::map<std::string, std::string>&) override {
    ++launches;
    return true;
  }
  bool applicationOpenURL(const std::string&, const std::map<std::string, std::string>&) override { return false; }
  void setAdvertiserTrackingEnabled(bool) override {}
  void loginFrom(std::shared_ptr<platform::ui::ViewController>, Completion) override {}
  // Counted per instance, unlike the Google helper's lists, so that the replaced adapter and the
  // current one can be told apart.
  int launches = 0;
};

TEST(DependencyLookupTests, EverySetUpRunsItsStepsAgain) {
  platform::test::TestLoop loop;
  platform::ClassRegistry registry;
  registerLookupClass<LookupGoogleHelper>(registry, kGoogleHelperClassName);
  registerLookupClass<LookupFacebookAdapter>(registry, kFacebookAdapterClassName);
  auto& helper = OrvikPublishingSDKDependencyHelper::shared();
  // The helper is shared by the whole process, and login helpers left from an earlier use would
  // spoil the count of two.
  helper.resetForTesting();
  LookupGoogleHelper::made = 0;
  LookupGoogleHelper::launches.clear();
  LookupGoogleHelper::offered.clear();
  helper.setupDependencies(registry);  // system version 17: no tracking answer, no runtime needed
  // Held on to so that the second set-up can be shown to install another adapter, and that this
  // one gets no launch call.
  const auto firstFacebook = std::dynamic_pointer_cast<LookupFacebookAdapter>(helper.facebookAdapter());
  ASSERT_TRUE(firstFacebook);
  helper.setupDependencies(registry);
  EXPECT_EQ(helper.loginHelpers().size(), 2U) << "a second Google helper";
  const auto facebook = std::dynamic_pointer_cast<LookupFacebookAdapter>(helper.facebookAdapter());
  ASSERT_TRUE(facebook);
  EXPECT_NE(facebook, firstFacebook) << "the Facebook adapter replaced";

  EXPECT_TRUE(helper.onApplicationDidFinishLaunching({}));
  // The Google helpers accumulate, so the launch reaches both in the order they were made; the
  // Facebook adapter is replaced, so just the current one is told.
  EXPECT_EQ(LookupGoogleHelper::launches, (std::vector<int>{1, 2}));
  EXPECT_EQ(facebook->launches, 1);
  EXPECT_EQ(firstFacebook->launches, 0);
  // A URL that neither Facebook nor the first helper handles is offered to the second, and so
  // never reaches the attribution service (no runtime needed).
  EXPECT_TRUE(helper.onApplicationOpen("dotwell://x", {}));
  EXPECT_EQ(LookupGoogleHelper::offered, (std::vector<int>{1, 2}));
  EXPECT_TRUE(
      helper.onApplicationOpen({OrvikOpenURLContext{.url = "dotwell://a"}, OrvikOpenURLContext{.url = "dotwell://b"}}));
  // The list already held 1, 2 from the single URL. Each of the two contexts adds another 1, 2,
  // because helper 1 declines and helper 2 accepts, which makes six entries.
  EXPECT_EQ(LookupGoogleHelper::offered, (std::vector<int>{1, 2, 1, 2, 1, 2})) << "every context offered";
  // Leaves no helpers or DynamicView state behind for tests that run later in the process.
  helper.resetForTesting();
  DynamicView::resetForTesting();
}

}  // namespace
}  // namespace orvik
