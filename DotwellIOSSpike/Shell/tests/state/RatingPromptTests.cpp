// The store-rating prompt: once per run, once ever until cleared, three per version, and only in
// a scene that is in the foreground and active.
#include "ShellStateFixture.h"

#include <Shell/RatingPrompt.h>

namespace dotwell::test {
namespace {

using platform::system::ApplicationLifecycle;
using platform::system::ApplicationState;
using platform::system::StoreReview;

class RatingPromptTest : public ShellStateFixture {};

TEST_F(RatingPromptTest, VersionKeyFollowsTheAppVersion) {
  setAppVersion("2.4.1");
  EXPECT_EQ(RatingPrompt::versionKey(), "rating_2.4.1");
  // Without a version the suffix is empty, so all runs that lack one share the single counter
  // "rating_".
  setAppVersion(std::nullopt);
  EXPECT_EQ(RatingPrompt::versionKey(), "rating_");
}

TEST_F(RatingPromptTest, FirstRequestInTheForegroundAsksAndRecords) {
  setAppVersion("3.0");
  // The test sets no application state, so it relies on starting out active; an inactive scene
  // would be refused.
  EXPECT_TRUE(RatingPrompt::requestReviewIfEligible());
  EXPECT_EQ(defaults().integer(RatingPrompt::kChoiceDoneKey), 1);
  EXPECT_EQ(defaults().integer("rating_3.0"), 1);
  EXPECT_EQ(StoreReview::shared().requestCount(), 1u);

  // Once per run, without touching the defaults again.
  defaults().remove(RatingPrompt::kChoiceDoneKey);
  // With the stored mark gone and the version count at 1 of 3, only the once-per-run rule is left
  // to refuse this call. The key staying absent afterwards shows that the refusal wrote nothing.
  EXPECT_FALSE(RatingPrompt::requestReviewIfEligible());
  EXPECT_FALSE(defaults().object(RatingPrompt::kChoiceDoneKey));
  EXPECT_EQ(StoreReview::shared().requestCount(), 1u);
}

TEST_F(RatingPromptTest, SceneStatesAndStoredCounts) {
  struct Case {
    const char* name;
    ApplicationState state;
    // An empty optional leaves the key unwritten, which is a different start from a stored 0.
    std::optional<std::int64_t> choiceDone;
    std::optional<std::int64_t> versionCount;
    bool asks;
    std::int64_t countAfter;
  };
  const Case cases[] = {
      {"inactive scene (a system alert is up)", ApplicationState::Inactive, std::nullopt, std::nullopt, false, 0},
      {"background", ApplicationState::Background, std::nullopt, std::nullopt, false, 0},
      {"two earlier requests of this version", ApplicationState::Active, std::nullopt, 2, true, 3},
      {"three earlier requests block", ApplicationState::Active, std::nullopt, 3, false, 3},
      {"the choice is done", ApplicationState::Active, 1, std::nullopt, false, 0},
      {"a choice value other than 1 is not done", ApplicationState::Active, 2, std::nullopt, true, 1},
  };
  for (const auto& c : cases) {
    // Each case has to be a new run with empty defaults. Otherwise the third case, which asks,
    // would block the last one through the once-per-run rule and leave its mark and counts behind.
    resetShellState();
    defaults().removeDomain();
    setAppVersion("5.0");
    if (c.choiceDone) defaults().setInteger(RatingPrompt::kChoiceDoneKey, *c.choiceDone);
    if (c.versionCount) defaults().setInteger("rating_5.0", *c.versionCount);
    ApplicationLifecycle::shared().setState(c.state);
    EXPECT_EQ(RatingPrompt::requestReviewIfEligible(), c.asks) << c.name;
    // Only a request that goes out raises the count: 2 becomes 3, while a stored 3 blocks and
    // stays 3.
    EXPECT_EQ(defaults().integer("rating_5.0"), c.countAfter) << c.name;
    EXPECT_EQ(StoreReview::shared().requestCount(), c.asks ? 1u : 0u) << c.name;
  }
}

TEST_F(RatingPromptTest, AFailedAttemptOutsideTheForegroundCanSucceedLater) {
  ApplicationLifecycle::shared().setState(ApplicationState::Inactive);
  EXPECT_FALSE(RatingPrompt::requestReviewIfEligible());
  // Eligibility leaves the scene state out, so it still holds while inactive, and the refused
  // attempt has not used up this run.
  EXPECT_TRUE(RatingPrompt::isEligible());
  ApplicationLifecycle::shared().setState(ApplicationState::Active);
  EXPECT_TRUE(RatingPrompt::requestReviewIfEligible());
  EXPECT_FALSE(RatingPrompt::isEligible());
}

}  // namespace
}  // namespace dotwell::test
