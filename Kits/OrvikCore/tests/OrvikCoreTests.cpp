// OrvikCore: started once, published to every thread, the user agent, and a description that is
// safe to log.
#include <OrvikCore/OrvikCore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

namespace orvik {
namespace {

// Clears the process-wide identity before and after each test, since start would otherwise stop
// the program in the second test that calls it.
class OrvikCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The threadsafe style runs the death test in a freshly executed copy of the test binary
    // rather than a bare fork, which is more reliable once threads are in play.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OrvikCore::resetSharedForTesting();
  }
  void TearDown() override { OrvikCore::resetSharedForTesting(); }

  // Fills the fields a test does not vary with distinct texts, so that swapped fields show up in
  // an expectation.
  static void startWith(std::string appId, std::string appVersion,
                        OrvikCore::Environment environment = OrvikCore::Environment::prod) {
    OrvikCore::start(environment, std::move(appId), "regional-token-value", "universal-token-value", "gcp-project",
                     "install-id", std::move(appVersion), "2.3.4");
  }
};

TEST_F(OrvikCoreTest, AbsentBeforeStartAndKeptAfter) {
  EXPECT_EQ(OrvikCore::shared(), nullptr);
  startWith("app", "1.0");
  const OrvikCore* core = OrvikCore::shared();
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->orvikAppId(), "app");
  EXPECT_EQ(core->orvikRegionalizedAppToken(), "regional-token-value");
  EXPECT_EQ(core->orvikUniversalAppToken(), "universal-token-value");
  EXPECT_EQ(core->gcpID(), "gcp-project");
  EXPECT_EQ(core->installationId(), "install-id");
  EXPECT_EQ(core->publishingSDKVersion(), "2.3.4");
  // Compares addresses: a later call must return the same object, not an equal one.
  EXPECT_EQ(OrvikCore::shared(), core);
}

TEST_F(OrvikCoreTest, UserAgentJoinsAppIdAndVersionUnchanged) {
  struct Case {
    std::string appId;
    std::string version;
    std::string expected;
  };
  // An empty id leaves two adjacent slashes. The last row keeps its inner slash and outer blanks.
  const Case cases[] = {
      {"app", "1.0", "ios/app/1.0"},
      {"", "1.0", "ios//1.0"},
      {"a b/c", " 2 ", "ios/a b/c/ 2 "},
  };
  for (const auto& c : cases) {
    // start refuses to run while an identity is published, so each row first clears the one before
    // it.
    OrvikCore::resetSharedForTesting();
    startWith(c.appId, c.version);
    EXPECT_EQ(OrvikCore::shared()->userAgent(), c.expected);
  }
}

TEST_F(OrvikCoreTest, SecondStartStopsTheProgramEvenWithTheSameValues) {
  // Both starts run in the child process, so the parent's slot stays empty. The expected message
  // is a regular expression, hence the escaped dot.
  EXPECT_DEATH(
      {
        startWith("app", "1.0");
        startWith("app", "1.0");
      },
      "Trying to initialize OrvikCore twice\\. This is forbidden");
}

TEST_F(OrvikCoreTest, DescriptionHasEightLinesAndNeverTheTokens) {
  startWith("app", "1.0", OrvikCore::Environment::dev);
  const std::string text = OrvikCore::shared()->description();
  EXPECT_EQ(text,
            "[OrvikCore] environment: DEV\n"
            "[OrvikCore] orvikAppId: app\n"
            "[OrvikCore] orvikRegionalizedAppToken: <redacted>\n"
            "[OrvikCore] orvikUniversalAppToken: <redacted>\n"
            "[OrvikCore] gcpID: gcp-project\n"
            "[OrvikCore] installationId: install-id\n"
            "[OrvikCore] appVersion: 1.0\n"
            "[OrvikCore] publishingSDKVersion: 2.3.4");
  // Eight lines need seven separators; a trailing line feed would make the count eight.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
  // Both tokens set by startWith contain this text, so one search covers them.
  EXPECT_EQ(text.find("token-value"), std::string::npos);
}

TEST_F(OrvikCoreTest, DescriptionShowsAnEmptyTokenAsEmpty) {
  OrvikCore::start(OrvikCore::Environment::prod, "app", "", "", "", "", "", "");
  const std::string text = OrvikCore::shared()->description();
  EXPECT_EQ(text.substr(0, text.find('\n')), "[OrvikCore] environment: PROD");
  // The line feed right after the blank shows that no marker was written for an empty token.
  EXPECT_NE(text.find("[OrvikCore] orvikRegionalizedAppToken: \n"), std::string::npos);
  EXPECT_NE(text.find("[OrvikCore] orvikUniversalAppToken: \n"), std::string::npos);
}

TEST_F(OrvikCoreTest, AReaderOnAnotherThreadSeesTheWholeIdentityOnceItAppears) {
  std::atomic<bool> sawWhole{false};
  // The reader may start before the identity exists and yields until the pointer is non-null. It
  // then reads the fields with no synchronization other than the release/acquire pair on that
  // pointer.
  std::thread reader([&] {
    const OrvikCore* core = nullptr;
    while ((core = OrvikCore::shared()) == nullptr) std::this_thread::yield();
    sawWhole = core->orvikAppId() == "app" && core->appVersion() == "1.0" && core->gcpID() == "gcp-project";
  });
  startWith("app", "1.0");
  // The join must come before TearDown, which deletes the identity the reader may still be using.
  reader.join();
  EXPECT_TRUE(sawWhole.load());
}

TEST(OrvikCoreEnvironmentTest, RawValuesAndDescriptions) {
  struct Case {
    std::int64_t raw;
    std::optional<OrvikCoreEnvironment> environment;
  };
  // 2 and -1 lie just outside the known range on either side and must give nothing.
  const Case cases[] = {
      {0, OrvikCoreEnvironment::prod}, {1, OrvikCoreEnvironment::dev}, {2, std::nullopt}, {-1, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(environmentFromRawValue(c.raw), c.environment) << c.raw;
    if (c.environment) {
      EXPECT_EQ(rawValue(*c.environment), c.raw);
    }
  }
  EXPECT_EQ(description(OrvikCoreEnvironment::prod), "PROD");
  EXPECT_EQ(description(OrvikCoreEnvironment::dev), "DEV");
}

}  // namespace
}  // namespace orvik
