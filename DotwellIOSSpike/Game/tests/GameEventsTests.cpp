// The drawing events: their payloads, when they are sent (once each per screen), the start
// interstitial's policies, the community feedback at a first start, and leaving.
#include <Game/tests/GameTestFixture.h>

#include <Game/GameAnalytics.h>

namespace dotwell::test {
namespace {

using Analytics::DrawingStartedSource;
using Analytics::InterstitialOrigin;

// Each row pairs one set of facts with the values derived from it, and both payloads are built
// from those same facts, so source and difficulty must read the same in the started and the ended
// event. Initial completion is passed through as given, while end completion is worked out from
// the cell counts.
TEST(GameEventPayloads, StartedAndEndedCarryTheirKeys) {
  struct Case {
    const char* name;
    DrawingEventFacts facts;
    // Expected paintedCount over foreground: 5 of 10 gives 0.5 and 10 of 10 gives 1. A foreground
    // of 0 must give 0, not the result of dividing by zero.
    double endCompletion;
    // Follows difficultyTier: 0 is easy, 1 is medium, 2 is hard.
    const char* difficulty;
    const char* source;
  };
  const Case cases[] = {
      {"half done, medium, for you",
       {.drawingId = "d1",
        .initialCompletion = 0.25,
        .paintedCount = 5,
        .foreground = 10,
        .difficultyTier = 1,
        .source = DrawingStartedSource::forYou,
        .isSecret = true,
        .durationSeconds = 12.5,
        .bonusUsedCounts = {{BoardTool::bucket, 2}, {BoardTool::fireworks, 1}},
        .pixelsColoredToday = 40},
       0.5,
       "medium",
       "for_you"},
      {"no foreground cells: completions are 0",
       {.drawingId = "empty",
        .initialCompletion = 0,
        .paintedCount = 0,
        .foreground = 0,
        .difficultyTier = 0,
        .source = DrawingStartedSource::profilePixelEditor},
       0.0,
       "easy",
       "profile_pixel_editor"},
      {"hard and recommended",
       {.drawingId = "d3",
        .paintedCount = 10,
        .foreground = 10,
        .difficultyTier = 2,
        .source = DrawingStartedSource::resultRecommended},
       1.0,
       "hard",
       "result_recommended"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto started = nlohmann::json::parse(drawingStartedPayload(c.facts));
    // Pins the payload to exactly the five keys read below, so an added key fails here until the
    // count is raised on purpose.
    EXPECT_EQ(started.size(), 5u);
    EXPECT_EQ(started["drawing_id"], c.facts.drawingId);
    EXPECT_EQ(started["initial_completion"], c.facts.initialCompletion);
    EXPECT_EQ(started["difficulty"], c.difficulty);
    EXPECT_EQ(started["source"], c.source);
    EXPECT_EQ(started["is_secret"], c.facts.isSecret);

    const auto ended = nlohmann::json::parse(drawingEndedPayload(c.facts, DrawingEndReason::back));
    // Ten of the thirteen keys are read below; the count alone covers the other three.
    EXPECT_EQ(ended.size(), 13u);
    EXPECT_DOUBLE_EQ(ended["end_completion"].get<double>(), c.endCompletion);
    EXPECT_EQ(ended["duration"], c.facts.durationSeconds);
    // A tool missing from the map counts as zero uses. In the first row bucket is 2 and fireworks
    // 1, so bomb and magic finger must be sent as 0, not left out.
    auto used = [&](BoardTool t) {
      const auto it = c.facts.bonusUsedCounts.find(t);
      return it == c.facts.bonusUsedCounts.end() ? 0 : it->second;
    };
    EXPECT_EQ(ended["bucket_used"], used(BoardTool::bucket));
    EXPECT_EQ(ended["bomb_used"], used(BoardTool::bomb));
    EXPECT_EQ(ended["magic_finger_used"], used(BoardTool::magicFinger));
    EXPECT_EQ(ended["firework_used"], used(BoardTool::fireworks));
    EXPECT_EQ(ended["pixels_colored_today"], c.facts.pixelsColoredToday);
    EXPECT_EQ(ended["reason"], "back");
    EXPECT_EQ(ended["source"], c.source);
    EXPECT_EQ(ended["difficulty"], c.difficulty);
  }
  // The two reasons are not spelled alike: back is sent as "back", but finished as
  // "drawing_finished". Default facts are enough to check this.
  EXPECT_EQ(nlohmann::json::parse(drawingEndedPayload({}, DrawingEndReason::finished))["reason"], "drawing_finished");
}

TEST(GameEventPayloads, TextThatIsNotUtf8StillSendsTheEventEmpty) {
  // The bytes 0xff and 0xfe never occur in valid UTF-8. The call has to return an empty string and
  // not throw, since an escaping exception would fail the test too.
  EXPECT_EQ(drawingStartedPayload({.drawingId = std::string("bad\xff\xfe", 5)}), "");
}

// Several sources share one origin: both AI sources give "ml", a converted photo gives "photo",
// and daily drawings count as "catalog".
TEST(GameEventPayloads, SaveOriginFollowsTheSource) {
  EXPECT_EQ(saveOriginForSource(DrawingStartedSource::aiGeneration), "ml");
  EXPECT_EQ(saveOriginForSource(DrawingStartedSource::profileAi), "ml");
  EXPECT_EQ(saveOriginForSource(DrawingStartedSource::photoToPixel), "photo");
  EXPECT_EQ(saveOriginForSource(DrawingStartedSource::dailyDrawings), "catalog");
}

// Adds nothing to GameTest; it only groups these tests under their own name.
class GameStartTest : public GameTest {};

// A row passes through three stages: the stored feature and policy are set, the gate is read on
// the new game, then the start lifts the gate and the ads asked for are counted.
TEST_F(GameStartTest, StartInterstitialFollowsThePolicy) {
  struct Case {
    const char* name;
    DrawingStartInterstitialPolicy policy;
    bool startedBefore;
    bool onboarding;
    // The gate's state before the start. It can be up without an ad following: the onboarding row
    // expects it raised and yet no interstitial.
    bool gateAtFirst;
    std::size_t interstitials;
  };
  const Case cases[] = {
      {"none", DrawingStartInterstitialPolicy::none, true, false, false, 0},
      {"after first, on a fresh install", DrawingStartInterstitialPolicy::afterFirstDrawing, false, false, false, 0},
      {"after first, later drawings", DrawingStartInterstitialPolicy::afterFirstDrawing, true, false, true, 1},
      {"always", DrawingStartInterstitialPolicy::always, false, false, true, 1},
      {"always, but in onboarding", DrawingStartInterstitialPolicy::always, false, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before the game is made, because the gate is read before the start. Without the
    // reset, the feature stored for the first row would still be there in the second, which
    // expects a fresh install.
    progress->features.set(c.startedBefore ? std::set<std::string>{"FirstDrawingStarted"} : std::set<std::string>{});
    ads->interstitials.clear();
    auto game = content({.drawing = gameDrawing(),
                         .startInterstitialPolicy = c.policy,
                         .onboardingDone = c.onboarding ? std::function<void()>([] {}) : nullptr});
    EXPECT_EQ(game->adGate.get(), c.gateAtFirst);
    start(*game);
    EXPECT_FALSE(game->adGate.get()) << "the gate is lifted whatever the interstitial did";
    EXPECT_EQ(ads->interstitials.size(), c.interstitials);
    // A normal start stores the feature, an onboarding start does not. Only the last row, with no
    // earlier start and onboarding on, expects it to stay absent.
    EXPECT_EQ(progress->features.get().count("FirstDrawingStarted") != 0, c.startedBefore || !c.onboarding);
    EXPECT_EQ(game->drawingTutorialPhase.get(), 1) << "the first-drawing tutorial starts";
  }
}

TEST_F(GameStartTest, FinishingThenLeavingSendsOneEndedEvent) {
  auto game = content();
  game->handleAppear();
  start(*game);
  // The first reason wins: the disappear that follows must not send a second event for the same
  // screen.
  game->sendDrawingEnded(DrawingEndReason::finished);
  game->handleDisappear();
  ASSERT_EQ(sender->payloads("drawing_started").size(), 1u);
  const auto ended = sender->payloads("drawing_ended");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0]["reason"], "drawing_finished");
}

TEST_F(GameStartTest, StartedPayloadRecordsTheCompletionWhenPlayStarted) {
  // Two saved cells make the expected 0.2, so the drawing has ten foreground cells. The record is
  // stored before the game exists, so the progress comes from the save and not from painting.
  saves->records["g1"] = {.paintedIndices = {0, 1}, .complete = false};
  auto game = content();
  start(*game);
  const auto started = sender->payloads("drawing_started");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_DOUBLE_EQ(started[0]["initial_completion"].get<double>(), 0.2);
  EXPECT_EQ(started[0]["source"], "for_you");
}

// The inputs carry the post's local id, but the bridge is told the remote one, so the start has to
// look the post up in between.
TEST_F(GameStartTest, ColoringStartedFeedbackOnlyForAFirstStartFromTheFeed) {
  auto bridge = std::make_shared<FakeBridge>();
  DotwellPost post;
  post.localId = "local-1";
  post.remoteId = "remote-1";
  bridge->posts["local-1"] = post;
  MurraBridge::setShared(bridge);
  struct Case {
    const char* name;
    DrawingStartedSource source;
    // Begun means a saved record with a painted cell already exists.
    bool begun;
    bool sent;
  };
  const Case cases[] = {{"for you", DrawingStartedSource::forYou, false, true},
                        {"book detail", DrawingStartedSource::bookDetail, false, true},
                        {"already begun", DrawingStartedSource::category, true, false},
                        {"daily", DrawingStartedSource::dailyDrawings, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bridge->started.clear();
    // The daily row runs right after the begun one. With that record left in place it would send
    // nothing for the wrong reason, hiding whether its source is refused.
    saves->records.clear();
    if (c.begun) saves->records["g1"] = {.paintedIndices = {0}, .complete = false};
    auto game = content(
        {.drawing = gameDrawing(), .source = c.source, .fromCatalog = true, .sourcePostLocalId = "local-1"});
    start(*game);
    EXPECT_EQ(bridge->started, c.sent ? std::vector<std::string>{"remote-1"} : std::vector<std::string>{});
  }
}

// No bridge is installed here. The always policy raises the gate first, so finding it down
// afterwards shows that the start ran to its end.
TEST_F(GameStartTest, MissingCommunityBridgeSkipsTheFeedbackAndStillStarts) {
  auto game = content({.drawing = gameDrawing(),
                       .source = DrawingStartedSource::forYou,
                       .sourcePostLocalId = "local-1",
                       .startInterstitialPolicy = DrawingStartInterstitialPolicy::always});
  start(*game);
  EXPECT_FALSE(game->adGate.get());
  EXPECT_EQ(sender->payloads("drawing_started").size(), 1u);
}

TEST_F(GameStartTest, TwoQuickBackTapsLeaveOnce) {
  // Keeps the first interstitial up for two seconds, so the second tap arrives while the first
  // leave is still under way. The three-second advance below then outlasts it.
  ads->showSeconds = 2;
  int dismissed = 0;
  auto game = content();
  game->dismiss = platform::ui::decl::DismissAction{[&] { ++dismissed; }};
  game->leave(InterstitialOrigin::ingameBack);
  game->leave(InterstitialOrigin::ingameBack);
  loop.advance(std::chrono::seconds(3));
  EXPECT_EQ(ads->interstitials, std::vector<InterstitialOrigin>{InterstitialOrigin::ingameBack});
  EXPECT_EQ(dismissed, 1);
}

TEST_F(GameStartTest, InGameInterstitialWaitsFor120Seconds) {
  progress->features.set({"FirstDrawingTutorialCompleted"});
  auto game = content();
  game->handleAppear();
  start(*game);
  auto& board = *game->model();
  // Each gesture gets a new token value, so each set is a real change, and the loop is run before
  // the ads are counted.
  board.inputCompleteToken.set(1);
  loop.runUntilIdle();
  EXPECT_TRUE(ads->interstitials.empty()) << "not before 120 s";
  // One second past the limit. The two gestures after it bring the count to 2, so the early
  // gesture was dropped and not kept for later.
  loop.advance(std::chrono::seconds(121));
  board.inputCompleteToken.set(2);
  loop.runUntilIdle();
  board.inputCompleteToken.set(3);
  loop.runUntilIdle();
  EXPECT_EQ(ads->interstitials.size(), 2u) << "every completed gesture asks once 120 s have passed";
  game->showSettings.set(true);
  board.inputCompleteToken.set(4);
  loop.runUntilIdle();
  EXPECT_EQ(ads->interstitials.size(), 2u) << "a panel blocks it";
  game->handleDisappear();
}

}  // namespace
}  // namespace dotwell::test
