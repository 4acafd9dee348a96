// The pick view: which posts show (all, some, none), skip before and after loading, a pick
// through to the game's end, and retry after a failed load.
#include "OnboardingFixture.h"

#include <Game/GameAnalytics.h>

#include <Platform/UI/Declarative/Stack.h>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;

class OnboardingPickViewTest : public OnboardingViewFixture {
 protected:
  // The design scale is pinned at 1, so distances in the tests can be given in plain points.
  void showPickView() { show(decl::AnyView(OnboardingPickView(center)).environment<DesignScaleKey>(1.0)); }
  void waitUntilLoaded() {
    // Either outcome ends the wait, so a load that ends in the wrong one fails at the test's own
    // expectations instead of being waited on further.
    waitFor([&] { return host->findNode("onboarding.grid") || host->findNode("onboarding.noInternet"); });
  }
  /// The posts of the grid, top to bottom and left to right.
  std::vector<std::string> shownPosts() {
    std::vector<std::pair<platform::ui::Rect, std::string>> cells;
    for (const auto& id : onboardingPostIds()) {
      if (host->findNode("onboarding.cell." + id)) cells.emplace_back(frameOf("onboarding.cell." + id), id);
    }
    // Compares y first, then x: cells at (180, 0), (0, 200) and (0, 0) come out as (0, 0), (180,
    // 0), (0, 200). Cells of one row need exactly the same y for x to decide.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
      return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
    });
    std::vector<std::string> out;
    for (const auto& cell : cells) out.push_back(cell.second);
    return out;
  }
  void tapCell(const std::string& id) {
    driver.tap(frameOf("onboarding.cell." + id).center());
    settle();
    // Gives a game cover opened by the tap time to appear before a test looks at the games list.
    driver.advance(0.5);
  }
  void tapSkip() {
    driver.tap(frameOf("onboarding.skip").center());
    settle();
    driver.advance(0.5);
  }
};

TEST_F(OnboardingPickViewTest, ThePostsThatArriveShowInTableOrderEachWithItsOwnCaption) {
  writePackageFile("strings/en.json", R"({"category_animals_v2_20240808": "Animals", "easy": "Easy"})");
  const auto ids = onboardingPostIds();
  struct Case {
    const char* name;
    std::vector<std::string> available;
  };
  const std::vector<Case> cases{
      {"all eight", ids},
      {"one missing", {ids[0], ids[1], ids[2], ids[4], ids[5], ids[6], ids[7]}},
      // Served in another order: the grid keeps the table's.
      {"two, reversed", {ids[7], ids[0]}},
  };
  for (const auto& c : cases) {
    bridge->available.clear();
    for (const auto& id : c.available) bridge->available.push_back(onboardingPost(id));
    showPickView();
    waitUntilLoaded();
    std::vector<std::string> expected;
    // Walks the table and not the case's list, so the case {ids[7], ids[0]} expects ids[0] first.
    for (const auto& id : ids) {
      if (std::find(c.available.begin(), c.available.end(), id) != c.available.end()) expected.push_back(id);
    }
    EXPECT_EQ(shownPosts(), expected) << c.name;
    EXPECT_FALSE(host->findNode("onboarding.noInternet")) << c.name;
  }
  // The caption sits on its picture, above the cell's grey lip, not cut off below it.
  const auto cell = frameOf("onboarding.cell." + ids[0]);
  const auto* captionNode = host->findText("Animals");
  ASSERT_TRUE(captionNode);
  const auto captionFrame = host->windowFrame(*captionNode);
  EXPECT_GE(captionFrame.minY(), cell.minY());
  // The caption must end at least 10 points above the cell's bottom edge: in a cell that ends at y
  // 200, at 190 or higher.
  EXPECT_LE(captionFrame.maxY(), cell.maxY() - 2 - 8);
  // The list is not cleared between cases, so three equal entries also show that each view fetched
  // just once.
  EXPECT_EQ(bridge->asked, (std::vector<double>(cases.size(), OnboardingPickView::kLoadTimeoutSeconds)));
  EXPECT_TRUE(host->findText("Animals"));
  EXPECT_TRUE(host->findText("Easy"));
  // Without a translation the caption is its key.
  EXPECT_EQ(OnboardingPickView::caption(ids[1]), "category_manga_v2_20260203");
  EXPECT_EQ(OnboardingPickView::caption("not_an_onboarding_post"), "");
}

TEST_F(OnboardingPickViewTest, NoPostOrAFailedFetchShowsTheNoInternetBlockAndRetryLoadsAgain) {
  // First a fetch that succeeds with no posts, then one that throws; the person sees the same
  // block for both.
  for (const bool fails : {false, true}) {
    bridge->available.clear();
    bridge->fails = fails;
    showPickView();
    waitUntilLoaded();
    EXPECT_TRUE(host->findNode("onboarding.noInternet")) << "fails " << fails;
    EXPECT_FALSE(host->findNode("onboarding.grid")) << "never an empty grid";
  }

  // The failing case's view is still on screen and its retry asks this same bridge, so the new
  // answer has to be in place before the tap.
  bridge->fails = false;
  bridge->available = {onboardingPost(onboardingPostIds()[3])};
  driver.tap(frameOf("onboarding.retry").center());
  // The old no-internet block would satisfy the wait below at once, so the tap has to take effect
  // first.
  settle();
  waitUntilLoaded();
  EXPECT_EQ(shownPosts(), std::vector<std::string>{onboardingPostIds()[3]});
}

TEST_F(OnboardingPickViewTest, SkipWhileLoadingEndsTheOnboardingAtOnce) {
  auto handler = std::make_shared<CountingSlideHandler>();
  center->begin(handler);
  bridge->available = {onboardingPost(onboardingPostIds()[0])};
  // The fetch now sleeps for an hour of virtual time, far beyond the half second that the skip tap
  // advances, so the post cannot arrive first.
  bridge->holds = true;
  showPickView();
  // The bridge notes the timeout before it sleeps, so a filled list means the fetch is under way.
  waitFor([&] { return !bridge->asked.empty(); });
  ASSERT_TRUE(host->findNode("onboarding.spinner"));
  tapSkip();
  EXPECT_FALSE(center->active.get());
  EXPECT_EQ(handler->nextSlides, 1);
  EXPECT_TRUE(games.empty()) << "no game opens";
  EXPECT_TRUE(store->calls.empty());
}

TEST_F(OnboardingPickViewTest, SkipAfterLoadingPlaysTheLastPostThatArrived) {
  const auto ids = onboardingPostIds();
  // With all eight posts skip must open ids[7], with two it must open ids[4]: the choice follows
  // what arrived, not a fixed post.
  for (const auto& available : {ids, std::vector<std::string>{ids[0], ids[4]}}) {
    // These lists belong to the fixture and outlive a pass, so without clearing them the second
    // pass would count two games.
    games.clear();
    store->calls.clear();
    bridge->available.clear();
    for (const auto& id : available) bridge->available.push_back(onboardingPost(id));
    showPickView();
    waitUntilLoaded();
    tapSkip();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].drawing->id, available.back()) << "the easy heart when all arrived";
    EXPECT_EQ(store->calls, (std::vector<std::string>{"archive " + available.back(),
                                                      "prepare " + available.back() + " local-" + available.back()}));
  }
}

TEST_F(OnboardingPickViewTest, APickOpensTheGameFromAnEmptyBoardAndItsEndFinishesTheOnboarding) {
  auto handler = std::make_shared<CountingSlideHandler>();
  center->begin(handler);
  const auto id = onboardingPostIds()[2];
  // Two posts arrive and the second is tapped, so a game that simply took the first would be
  // noticed.
  bridge->available = {onboardingPost(onboardingPostIds()[0]), onboardingPost(id)};
  showPickView();
  waitUntilLoaded();
  tapCell(id);

  // The project is archived before it is prepared, so a drawing started before starts again.
  EXPECT_EQ(store->calls, (std::vector<std::string>{"archive " + id, "prepare " + id + " local-" + id}));
  ASSERT_EQ(games.size(), 1u);
  // Refers into the games list, so it must not be used after another game is added, which may move
  // the elements.
  const GameInputs& inputs = games[0];
  ASSERT_TRUE(inputs.drawing);
  EXPECT_EQ(inputs.drawing->id, id);
  EXPECT_EQ(inputs.drawing->difficulty, std::nullopt);
  EXPECT_EQ(inputs.drawing->matrix, onboardingPost(id).drawings[0].matrix);
  EXPECT_EQ(inputs.source, Analytics::DrawingStartedSource::onboarding);
  EXPECT_TRUE(inputs.fromCatalog);
  EXPECT_EQ(inputs.sourcePostLocalId, "local-" + id);
  EXPECT_EQ(inputs.startInterstitialPolicy, DrawingStartInterstitialPolicy::none);
  ASSERT_TRUE(inputs.onboardingDone) << "onboarding mode";
  // Opening the game does not end the onboarding; the centre stays active until the game reports
  // its end.
  EXPECT_TRUE(center->active.get());

  // The game screen here is a plain white view, so the test makes the game's closing report
  // itself.
  inputs.onboardingDone();
  settle();
  driver.advance(0.5);
  EXPECT_FALSE(center->active.get());
  EXPECT_EQ(handler->nextSlides, 1);
  inputs.onboardingDone();
  EXPECT_EQ(handler->nextSlides, 1) << "a second report moves nothing";
}

}  // namespace
}  // namespace dotwell::test
