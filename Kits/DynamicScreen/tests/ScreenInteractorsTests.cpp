// The presenter's interactors: initial orientation, page-container lookup, the operation chain
// and the user-status provider.
#include "PresenterFixture.h"

#include <DynamicScreen/UserStatusProvider.h>

#include <DynamicScreenCore/DynamicScreenError.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace screen_test;

// An orientation is fixed only when exactly one of the two requirements is declared. Neither or
// both give both, and names are matched whole, so orientation_portrait_only counts as neither.
TEST(ScreenInteractorsTest, InitialOrientationFromRequirements) {
  ScopedScreenLog scopedLog;
  auto manifest = std::make_shared<FixedManifest>();
  struct OrientationCase {
    std::vector<std::string> requirements;
    Orientation expected;
  };
  const std::vector<OrientationCase> cases{
      {{"orientation_portrait"}, Orientation::portrait},
      {{"orientation_landscape", "wifi"}, Orientation::landscape},
      {{"orientation_portrait", "orientation_landscape"}, Orientation::both},
      {{}, Orientation::both},
      {{"orientation_portrait_only"}, Orientation::both},
  };
  InitialOrientationProviderInteractor provider(manifest);
  for (const auto& c : cases) {
    // The provider shares this manifest and is built only once, so it has to read the requirements
    // on each call; a copy taken at construction would fail from the first case on.
    manifest->requirements = {{"p", c.requirements}};
    EXPECT_EQ(provider.initialOrientation("p"), c.expected) << ::testing::PrintToString(c.requirements);
  }
  // A key missing from the manifest also falls back to both, but leaves an error in the log.
  EXPECT_EQ(provider.initialOrientation("undeclared"), Orientation::both);
  EXPECT_TRUE(scopedLog.log->contains("error Requirements not found for placementKey undeclared"));
}

// Lookup works by placement key or by container id, and the PageContainerId wrapper picks the
// second form. Zero matches and two matches are both failures.
TEST(ScreenInteractorsTest, PageContainerLookupNeedsExactlyOneContainer) {
  ScopedScreenLog scopedLog;
  DynamicScreenPageContainerExtractorInteractor extractor;
  const auto configuration = makeScreenConfiguration();
  EXPECT_EQ(extractor.extractPageContainer("onboarding", configuration)->rawIdValue(), fixedUuid(10));
  EXPECT_EQ(extractor.extractPageContainer(PageContainerId(fixedUuid(11)), configuration)->rawIdValue(), fixedUuid(11));

  // A copy of the container list with its first entry, id 10, appended again, so that this id
  // matches twice.
  auto twice = configuration.pageContainers();
  twice.push_back(configuration.pageContainers().front());
  const DynamicConfiguration duplicated(fixedUuid(3), configuration.navigationPack(), twice, {});
  // Caught by hand because the error's type and its empty description are checked as well, which
  // EXPECT_THROW alone cannot do.
  try {
    extractor.extractPageContainer(PageContainerId(fixedUuid(10)), duplicated);
    FAIL() << "a duplicated id finds no container";
  } catch (const DynamicScreenError& error) {
    EXPECT_EQ(error.errorType(), DynamicScreenError::ErrorType::missingPageContainer);
    EXPECT_FALSE(error.description());
  }
  EXPECT_TRUE(
      scopedLog.log->contains("Cannot retrieve page container " + fixedUuid(10).uppercased() + " in configuration."));
  EXPECT_THROW(extractor.extractPageContainer("other", configuration), DynamicScreenError);
}

// A chain context must be set before its index can move; the failed increment must not create one.
TEST(ScreenInteractorsTest, ChainIndexNeedsAChainAndRestartsWithEachStart) {
  OperationChainContextProviderInteractor provider;
  EXPECT_THROW(provider.incrementOperationChainIndex(), OperationChainContextProviderError);
  EXPECT_FALSE(provider.context());
  provider.setContext(OperationChainContext{.operationChainId = fixedUuid(1)});
  provider.incrementOperationChainIndex();
  provider.incrementOperationChainIndex();
  // Two increments give 2, so a context made without an explicit index starts at 0.
  EXPECT_EQ(provider.context()->operationChainIndex, 2);
  // The copy keeps the chain id and changes only the index, from 2 to 1, so equality has to take
  // the index into account.
  auto other = *provider.context();
  other.operationChainIndex = 1;
  EXPECT_NE(other, *provider.context()) << "contexts differing only in the index differ";
}

// An observer is called once during registration and later through the loop, so each later check
// first runs the loop until idle. Otherwise an expected silence would prove nothing.
TEST(ScreenInteractorsTest, UserStatusObservationsOnTheMainLoop) {
  platform::test::TestLoop loop;
  auto host = std::make_shared<ScriptedUserStatus>();
  host->checked = true;
  host->registered = true;
  auto provider = UserStatusProviderInteractor::make(host);
  ASSERT_EQ(host->listeners.size(), 1u);

  std::vector<bool> checks;
  // The token has to be kept in a variable, since dropping it ends the observation.
  auto checkToken = provider->observeUserRegistrationStatusVerification([&](bool done) { checks.push_back(done); });
  EXPECT_EQ(checks, std::vector<bool>{true}) << "called at once with the host's state";
  // The host already reported the check as done, so this message takes the flag from true to true.
  host->finishCheck();
  loop.runUntilIdle();
  EXPECT_EQ(checks, std::vector<bool>{true}) << "an unchanged flag notifies nobody";
  provider->retryUserRegistrationCheck();
  EXPECT_EQ(host->retries, 0) << "the first check is done";

  std::vector<std::pair<bool, bool>> statuses;
  auto statusToken = provider->observeUserRegisteredStatus([&](bool r, bool v) { statuses.emplace_back(r, v); });
  // The same pair is sent twice and both messages are delivered, unlike the check flag, where a
  // repeat is swallowed: one call at registration plus two gives three.
  provider->onUserRegisteredStatusChanged(true, false);
  provider->onUserRegisteredStatusChanged(true, false);
  loop.runUntilIdle();
  EXPECT_EQ(statuses.size(), 3u) << "once at once, then once per host message";
  statusToken.reset();
  provider->onUserRegisteredStatusChanged(false, false);
  loop.runUntilIdle();
  EXPECT_EQ(statuses.size(), 3u) << "a dropped token ends the observation";
}

// A configuration passed in at construction answers the fetch with no load. Without one, a
// successful fetch fills the holder, and a failed one leaves it empty so that the next fetch loads
// again.
TEST(ScreenInteractorsTest, HeldConfigurationIsReturnedWithoutTheSynchroniser) {
  platform::test::TestLoop loop;
  auto synchronizer = std::make_shared<ScriptedSynchronizer>();
  auto held = std::make_shared<DynamicConfigurationProviderInteractor>(synchronizer, makeScreenConfiguration());
  EXPECT_EQ(loop.await(held->fetchConfiguration()).id().rawValue, fixedUuid(3));
  EXPECT_EQ(synchronizer->loads, 0);
  auto empty = std::make_shared<DynamicConfigurationProviderInteractor>(synchronizer);
  synchronizer->failure = std::make_exception_ptr(std::runtime_error("offline"));
  EXPECT_THROW(loop.await(empty->fetchConfiguration()), std::runtime_error);
  EXPECT_FALSE(empty->configuration()) << "nothing is held after a failure";
  synchronizer->failure = nullptr;
  loop.await(empty->fetchConfiguration());
  EXPECT_TRUE(empty->configuration());
  // One failed load and one successful load; the provider that held a configuration added none.
  EXPECT_EQ(synchronizer->loads, 2);
}

}  // namespace
}  // namespace orvik
