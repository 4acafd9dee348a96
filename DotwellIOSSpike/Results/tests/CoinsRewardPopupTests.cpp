// The coin reward popup claims once: a second tap, or a late rewarded video after continue, hands
// nothing more; a granted video triples the coins 0.2 s after the popup starts to close.
#include <Results/tests/ResultsTestSupport.h>

#include <Results/CoinsRewardPopup.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

class CoinsRewardPopupTest : public GameTest {
 protected:
  // Shows the popup and lets 400 ms pass, so a test's own timing starts from a raised popup.
  // Claimed amounts are collected in `claims` in the order they arrive; the closure holds `this`,
  // so the model must not outlive the fixture.
  std::shared_ptr<CoinsRewardModel> raised(std::int64_t coins) {
    auto m = CoinsRewardModel::make(
        {.coins = coins, .secret = false, .drawingId = std::string("d1"), .onClaim = [this](std::int64_t amount) {
           claims.push_back(amount);
         }});
    m->show();
    loop.advance(400ms);
    return m;
  }
  std::vector<std::int64_t> claims;
};

TEST_F(CoinsRewardPopupTest, ShowingCountsOneHapticAndRaisesThePopup) {
  platform::UserDefaults::standard().setBool(SettingsStore::kHapticsKey.name, false);
  const auto before = HapticsPlayer::shared().requestSequence();
  auto m = raised(20);
  EXPECT_TRUE(m->up.get());
  EXPECT_EQ(HapticsPlayer::shared().requestSequence(), before + 1) << "counted even with haptics off";
}

TEST_F(CoinsRewardPopupTest, ClaimsHappenOnceWhateverIsTapped) {
  struct Case {
    const char* name;
    std::vector<bool> videos;  // answers of the rewarded videos asked for, in order
    std::vector<const char*> taps;
    std::vector<std::int64_t> expected;
  };
  // Each case expects exactly one claim: 20 coins plain, or 20 × 3 = 60 after a granted video. In
  // the fourth case the video is granted too late, so the amount stays 20.
  const Case cases[] = {
      {"continue twice", {}, {"continue", "continue"}, {20}},
      {"granted video", {true}, {"more"}, {60}},
      {"refused video, then continue", {false}, {"more", "continue"}, {20}},
      {"continue, then a granted video", {true}, {"continue", "more"}, {20}},
      {"two granted videos", {true, true}, {"more", "more"}, {60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One fixture serves all the cases, so the claims of the case before must go first.
    claims.clear();
    result->rewardedAnswers = c.videos;
    auto m = raised(20);
    for (const char* tap : c.taps) {
      if (std::string(tap) == "continue") {
        m->claimPlain();
      } else {
        loop.await(m->collectMore());
      }
    }
    EXPECT_TRUE(claims.empty()) << "nothing before 0.2 s";
    // 199 ms and then 2 ms put one check on each side of the 0.2 s delay; the extra second
    // afterwards would reveal a second claim.
    loop.advance(199ms);
    EXPECT_TRUE(claims.empty());
    loop.advance(2ms);
    EXPECT_EQ(claims, c.expected);
    loop.advance(1s);
    EXPECT_EQ(claims, c.expected);
  }
}

TEST_F(CoinsRewardPopupTest, ARefusedVideoLeavesThePopupRaised) {
  result->rewardedAnswers = {false};
  auto m = raised(40);
  loop.await(m->collectMore());
  // Well past the 0.2 s claim delay, so a claim wrongly started by the refusal would have arrived
  // by now.
  loop.advance(1s);
  EXPECT_TRUE(m->up.get());
  EXPECT_TRUE(claims.empty());
  ASSERT_EQ(result->rewardedRequests.size(), 1u);
  EXPECT_EQ(result->rewardedRequests[0].first, "drawing_ended_collect_more");
  EXPECT_EQ(result->rewardedRequests[0].second, std::optional<std::string>("d1"));
}

}  // namespace
}  // namespace dotwell::test
