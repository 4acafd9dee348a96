// Finishing a drawing: achievements (generated drawings, books credited once), feedback and the
// automatic post of a generated drawing, the result image and its cache, the delayed hand-over
// to the result, visibility, sharing, and what the screen hands the result view.
#include <Game/tests/GameTestFixture.h>

#include <BoardModel/TileTextureDef.h>
#include <BoardRender/BoardImageHelpers.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/System/ShareSheet.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

class GameCompletionTest : public GameTest {
 protected:
  // The image cache, the share sheet and the set of credited books outlive a game and a test.
  // Without the reset a test would find what the one before it left, and results would depend on
  // the order of the tests.
  GameCompletionTest() {
    BoardImageHelpers::gridSnapshotCache().removeAll();
    platform::system::ShareSheet::shared().reset();
    GameContent::creditedBooks().clear();
  }
  std::shared_ptr<GameContent> appeared(GameInputs inputs = {.drawing = gameDrawing()}) {
    auto game = content(std::move(inputs));
    game->handleAppear();
    return game;
  }
  // Colour numbers run from 1 to paletteCount(), both included. Completion work that is not
  // delayed has run when this returns, so callers check achievements and reports straight away.
  static void finish(GameContent& game) {
    auto& board = *game.model();
    for (std::int64_t n = 1; n <= board.paletteCount(); ++n) paintColour(board, n);
  }
  // Counts over every game in the test, since the sender is not emptied between them.
  std::size_t reportsOf(const std::string& kind) const {
    std::size_t n = 0;
    for (const auto& r : sender->reports) n += r.kind == kind ? 1 : 0;
    return n;
  }
  /// A book project holding drawing "g1" at position 0 among `pages` pages, every other page done.
  void bookOf(std::size_t pages, const std::string& projectId = "book-1") {
    GameCommunityProject project{
        .isBook = true, .drawingIds = {}, .saveStatuses = {}, .parentPostId = std::nullopt, .originType = std::nullopt};
    for (std::size_t i = 0; i < pages; ++i) {
      project.drawingIds.push_back(i == 0 ? "g1" : "page-" + std::to_string(i));
      // Page 0 is the drawing about to be finished. Its status stays empty: the book has to count
      // it as done because of the completion itself, not because of a stored status.
      project.saveStatuses.emplace_back(i == 0 ? std::nullopt : std::optional<std::string>("done"));
    }
    // The book is found in two steps, from drawing id to project id to project, so both maps need
    // an entry.
    projects->projectIds["g1"] = projectId;
    result->projects[projectId] = project;
  }
};

// A book is credited at exactly eight pages; 7 and 9 give nothing. A generated drawing counts
// twice, once as completed and once as generated. Onboarding suppresses all three, even with an
// eight-page book.
TEST_F(GameCompletionTest, CompletionCreditsAchievementsByModeOriginAndBook) {
  struct Case {
    const char* name;
    bool onboarding;
    Analytics::DrawingStartedSource source;
    std::size_t bookPages;  // 0: no book
    std::int64_t completed, generated, book;
  };
  using S = Analytics::DrawingStartedSource;
  const Case cases[] = {
      {"catalog", false, S::category, 0, 1, 0, 0},
      {"onboarding: nothing credited", true, S::category, 8, 0, 0, 0},
      {"generated", false, S::aiGeneration, 0, 1, 1, 0},
      {"eight-page book", false, S::bookDetail, 8, 1, 0, 1},
      {"seven pages", false, S::bookDetail, 7, 1, 0, 0},
      {"nine pages", false, S::bookDetail, 9, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    saves = std::make_shared<FakeSaveStore>();  // each case starts the drawing afresh
    progress->achievements.clear();
    projects->projectIds.clear();
    result->projects.clear();
    // The book cases share the id "book-1". With the set cleared, the 0 for seven and nine pages
    // comes from the page count and not from an earlier credit.
    GameContent::creditedBooks().clear();
    if (c.bookPages > 0) bookOf(c.bookPages);
    GameInputs inputs{.drawing = gameDrawing(), .source = c.source};
    // Having this callback is what puts the game in onboarding mode; an empty one is enough.
    if (c.onboarding) inputs.onboardingDone = [] {};
    auto game = appeared(std::move(inputs));
    finish(*game);
    // Reading with [] adds a zero for a name that was not credited, so a missing entry compares
    // equal to 0.
    EXPECT_EQ(progress->achievements["AchievementCompletedDrawing"], c.completed);
    EXPECT_EQ(progress->achievements["AchievementCompletedGeneratedDrawing"], c.generated);
    EXPECT_EQ(progress->achievements["AchievementBook"], c.book);
    EXPECT_TRUE(game->resultImage.get().has_value()) << "the image is rendered in every mode";
    game->handleDisappear();
  }
}

TEST_F(GameCompletionTest, ABookIsCreditedOncePerRunAndNotWhenAPageIsUnfinished) {
  bookOf(8);
  // Both rounds finish the same book from a fresh save. The set of credited books outlives the
  // first game, so the second adds nothing.
  for (int round = 0; round < 2; ++round) {
    saves = std::make_shared<FakeSaveStore>();
    auto game = appeared();
    finish(*game);
    game->handleDisappear();
  }
  EXPECT_EQ(progress->achievements["AchievementBook"], 1);
  // Without this, the 0 expected below could come from the earlier credit and not from the
  // unfinished page.
  GameContent::creditedBooks().clear();
  progress->achievements.clear();
  result->projects["book-1"].saveStatuses[3] = "in_progress";
  saves = std::make_shared<FakeSaveStore>();
  auto game = appeared();
  finish(*game);
  EXPECT_EQ(progress->achievements["AchievementBook"], 0);
  game->handleDisappear();
}

TEST_F(GameCompletionTest, TheResultFollowsAfterSixTenthsOfASecondOnlyWhileTheScreenIsShown) {
  auto game = appeared();
  finish(*game);
  EXPECT_FALSE(game->showResult.get());
  EXPECT_EQ(reportsOf("drawing_ended"), 1u);
  // 590 ms is just short of the 600 ms delay; the next 20 bring the clock to 610.
  loop.advance(590ms);
  EXPECT_FALSE(game->showResult.get());
  loop.advance(20ms);
  EXPECT_TRUE(game->showResult.get());
  EXPECT_EQ(reportsOf("result_screen_displayed"), 1u);
  EXPECT_EQ(shell->navigations.back(), (std::pair<std::string, std::string>{"ingame_screen", "result_screen"}));
  // Another completion signal on the same board: with the result already up it must not send a
  // second report.
  game->model()->finished.set(game->model()->finished.get() + 1);
  EXPECT_EQ(reportsOf("drawing_ended"), 1u) << "changes after the result are ignored";
  game->handleDisappear();

  // Left before the delay ran out: no result, no event, no breadcrumb.
  auto left = appeared(GameInputs{.drawing = gameDrawing("g2")});
  finish(*left);
  // Taken after finishing and before leaving, so the leave accounts for the one new entry; a
  // result shown late would make it two.
  const auto navigations = shell->navigations.size();
  left->handleDisappear();
  loop.advance(1s);
  EXPECT_FALSE(left->showResult.get());
  EXPECT_EQ(reportsOf("result_screen_displayed"), 1u);
  EXPECT_EQ(shell->navigations.size(), navigations + 1) << "only the leave's own breadcrumb";
}

// A post needs a complete profile, the origin "ml" and no parent post. Each case that is not
// posted breaks just one of these.
TEST_F(GameCompletionTest, GeneratedDrawingsArePostedOnlyWithAProfileAndNoParent) {
  struct Case {
    const char* name;
    bool profile;
    std::optional<std::string> parent;
    std::optional<std::string> origin;
    bool posted;
  };
  const Case cases[] = {
      {"generated", true, std::nullopt, "ml", true},
      {"no complete profile", false, std::nullopt, "ml", false},
      {"forked from a post", true, "parent-post", "ml", false},
      {"photo", true, std::nullopt, "photo", false},
      {"no origin", true, std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    saves = std::make_shared<FakeSaveStore>();
    result->published.clear();
    result->profile = c.profile;
    projects->projectIds["g1"] = "p1";
    result->projects["p1"] = {
        .isBook = false, .drawingIds = {"g1"}, .saveStatuses = {}, .parentPostId = c.parent, .originType = c.origin};
    // The sender keeps its reports through the loop, so a case is judged by the difference from
    // this count.
    const auto postedBefore = reportsOf("drawing_posted");
    auto game = appeared();
    finish(*game);
    EXPECT_EQ(!result->published.empty(), c.posted);
    EXPECT_EQ(game->myPostId.get().has_value(), c.posted);
    // Set in every case, posted or not: it says that the publishing step is over. Whether there is
    // a post is told by myPostId.
    EXPECT_TRUE(game->postPublished.get());
    EXPECT_EQ(reportsOf("drawing_posted") - postedBefore, c.posted ? 1u : 0u);
    // The finished post's feedback goes to the parent post when there is one.
    if (c.parent) {
      EXPECT_EQ(result->endedFeedback.back(), *c.parent);
    }
    game->handleDisappear();
  }
}

TEST_F(GameCompletionTest, ChoosingPrivateTwiceChangesTheStatusOnce) {
  projects->projectIds["g1"] = "p1";
  result->projects["p1"] = {
      .isBook = false, .drawingIds = {"g1"}, .saveStatuses = {}, .parentPostId = std::nullopt, .originType = "ml"};
  auto game = appeared();
  finish(*game);
  // The new post starts out public, so the first call changes it, the second repeats the current
  // status and is dropped, and the third changes it back: three calls, two updates, two events.
  game->setPostVisibility(false);
  game->setPostVisibility(false);
  game->setPostVisibility(true);
  ASSERT_EQ(result->statusUpdates.size(), 2u);
  EXPECT_EQ(result->statusUpdates[0], (std::pair<std::string, bool>{"post-of-p1", false}));
  const auto changes = sender->payloads("post_visibility_status_changed");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0], (nlohmann::json{{"source", "result_screen"}, {"status", "private"}}));
  EXPECT_EQ(changes[1]["status"], "public");
  game->handleDisappear();
}

TEST_F(GameCompletionTest, EveryEndOfTheShareSheetCountsTowardsTheAchievementCancelIncluded) {
  auto game = appeared();
  finish(*game);
  // Without an image nothing is sent or credited, so the counts below belong to the two later
  // calls alone.
  game->share(std::nullopt);
  EXPECT_EQ(reportsOf("drawing_shared"), 0u) << "nothing to share: no event";
  game->share(game->resultImage.get());
  EXPECT_EQ(progress->achievements["AchievementShare"], 1);
  const auto exports = platform::system::ShareSheet::shared().exports();
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(exports[0]));
  // A share that cannot be written (the export folder is a file) is cancelled: the event is sent
  // and the achievement moves all the same.
  std::filesystem::remove_all(platform::system::ShareSheet::exportFolder());
  {
    // Creates a plain file where the folder was, so no picture can be written beneath it.
    std::FILE* f = std::fopen(platform::system::ShareSheet::exportFolder().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  game->share(game->resultImage.get());
  EXPECT_EQ(reportsOf("drawing_shared"), 2u);
  EXPECT_EQ(platform::system::ShareSheet::shared().exports().size(), 1u) << "nothing was written";
  EXPECT_EQ(progress->achievements["AchievementShare"], 2);
  game->handleDisappear();
}

TEST_F(GameCompletionTest, TheResultImageDrawsCellsInTheirColoursAndIsReusedPerTexture) {
  // The device profile is shared by the whole process, so the last line puts the phone's back. At
  // scale 1 a cell takes 18 pixels, and two cells make 36.
  auto profile = platform::DeviceProfile::current();
  profile.scale = 1;
  platform::DeviceProfile::setCurrent(profile);
  // A pre-coloured cell (−3) takes colour 3.
  auto raw = drawing({{1, 0}, {-3, 2}}, {"#FF0000", "#00FF00", "#0000FF"}, "img");
  auto game = content({.drawing = raw});
  const auto image = game->renderResultImage();
  const auto& bitmap = image.bitmap();
  ASSERT_EQ(bitmap.width(), 36);
  ASSERT_EQ(bitmap.height(), 36);
  // The texture shades a cell, so an exact match is not expected; less than 60 off per channel
  // still tells red, green and blue apart.
  auto near = [](platform::ui::Bitmap::RGBA p, int r, int g, int b) {
    return std::abs(p.r - r) < 60 && std::abs(p.g - g) < 60 && std::abs(p.b - b) < 60;
  };
  const auto& palette = game->model()->paletteRGB();
  ASSERT_GE(palette.size(), 3u);
  EXPECT_EQ(bitmap.pixel(27, 9), (platform::ui::Bitmap::RGBA{255, 255, 255, 255})) << "background stays white";
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{9, 9}, {9, 27}, {27, 27}}) {
    // Dividing by 18 turns a pixel into a cell: (9, 27) is column 0, row 1, with the value −3. The
    // sign is dropped and colour numbers start at 1, so it is compared with palette entry 2.
    const auto v = game->model()->value(x / 18, y / 18);
    const auto& c = palette[static_cast<std::size_t>(std::abs(v) - 1)];
    EXPECT_TRUE(near(bitmap.pixel(x, y), static_cast<int>(c.red * 255), static_cast<int>(c.green * 255),
                     static_cast<int>(c.blue * 255)))
        << x << "," << y;
  }
  auto& cache = BoardImageHelpers::gridSnapshotCache();
  EXPECT_EQ(cache.count(), 1u);
  game->renderResultImage();
  EXPECT_EQ(cache.count(), 1u) << "the same texture reuses the image";
  // The texture is part of what identifies an image, so a new index adds an entry beside the
  // first.
  game->model()->tileTextureIndex.set(game->model()->tileTextureIndex.get() + 1);
  game->renderResultImage();
  EXPECT_EQ(cache.count(), 2u) << "another texture renders anew";
  platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
}

// Pictures finished one after another leave no more than the cache's budget of images resident,
// the latest kept for the same board finished again.
TEST_F(GameCompletionTest, FinishedBoardImagesStayWithinTheCachesBudgetKeepingTheLatest) {
  auto profile = platform::DeviceProfile::current();
  profile.scale = 2;
  platform::DeviceProfile::setCurrent(profile);
  auto& cache = BoardImageHelpers::gridSnapshotCache();
  // 40 cells of 18 points at scale 2 give 1440 pixels a side, and four bytes a pixel make
  // 8,294,400 bytes.
  const std::vector<std::int64_t> line(40, 1);  // 40 cells a side: 1440 pixels, 8 MiB an image
  for (int picture = 0; picture < 6; ++picture) {
    SCOPED_TRACE(picture);
    auto game = content({.drawing = drawing(std::vector<std::vector<std::int64_t>>(40, line), {"#FF8000"},
                                            "big-" + std::to_string(picture))});
    const auto image = game->renderResultImage();
    ASSERT_EQ(image.bitmap().width(), 1440);
    EXPECT_LE(cache.totalBytes(), BoardImageHelpers::kGridSnapshotBudget);
    EXPECT_GE(cache.totalBytes(), std::size_t{1440} * 1440 * 4) << "the latest image is kept";
    const auto count = cache.count();
    (void)game->renderResultImage();
    EXPECT_EQ(cache.count(), count) << "the same board finished again is served from the cache";
  }
  // Fewer entries than pictures means that something was evicted; otherwise the budget check could
  // hold simply because all six fit.
  EXPECT_LT(cache.count(), 6u);
  platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
}

// The shared picture looks like the board under every texture: each cell's mean colour in the
// exported PNG stays near the cell's own colour. The texture's relief may darken a cell (a gem's
// facets do on the board too) or light it a little, never wash it out towards white.
TEST_F(GameCompletionTest, TheExportedPictureKeepsEachCellsColourUnderEveryTexture) {
  auto profile = platform::DeviceProfile::current();
  profile.scale = 1;
  platform::DeviceProfile::setCurrent(profile);
  // The same colours as the hex strings below, in the same order: #1E1919 is 30, 25, 25. The cells
  // hold 1 to 4, so the cell with index 0 is compared with entry 0.
  const std::vector<std::array<int, 3>> colours{{255, 128, 0}, {30, 25, 25}, {127, 200, 240}, {60, 154, 60}};
  for (std::size_t index = 0; index < TileTextureDef::all().size(); ++index) {
    const auto& texture = TileTextureDef::all()[index];
    SCOPED_TRACE(std::string(texture.id));
    // The game takes the stored texture when it is made, so the index is written first. The
    // assertion on tileTextureIndex stops the test before it measures the wrong texture.
    defaults->setInteger(TileTextureDef::kStoredIndexKey, static_cast<std::int64_t>(index));
    platform::system::ShareSheet::shared().reset();
    auto game = content({.drawing = drawing({{1, 2}, {3, 4}}, {"#FF8000", "#1E1919", "#7FC8F0", "#3C9A3C"},
                                            "tex-" + std::to_string(index))});
    ASSERT_EQ(game->model()->tileTextureIndex.get(), static_cast<std::int64_t>(index));
    const auto image = game->renderResultImage();
    game->share(image);
    const auto exports = platform::system::ShareSheet::shared().exports();
    ASSERT_EQ(exports.size(), 1u);
    // Measures the file that was shared, not the image in memory, so the export's own encoding is
    // covered too.
    const auto png = platform::ui::Bitmap::readPNG(exports[0]);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width(), 36);
    for (int cell = 0; cell < 4; ++cell) {
      const int x0 = (cell % 2) * 18, y0 = (cell / 2) * 18;
      std::array<double, 3> mean{};
      for (int y = y0; y < y0 + 18; ++y)
        for (int x = x0; x < x0 + 18; ++x) {
          const auto p = png->pixel(x, y);
          mean[0] += p.r;
          mean[1] += p.g;
          mean[2] += p.b;
        }
      for (int k = 0; k < 3; ++k) {
        mean[static_cast<std::size_t>(k)] /= 18.0 * 18.0;
        const double c = colours[static_cast<std::size_t>(cell)][static_cast<std::size_t>(k)];
        const double m = mean[static_cast<std::size_t>(k)];
        // A channel may rise by 12 % of its distance to 255 and fall to 55 % of its value, with 3
        // levels of slack. For 128 that allows about 67.4 to 146.2; for 0 the upper limit is 33.6.
        EXPECT_LE(m, c + 0.12 * (255 - c) + 3) << "cell " << cell << " channel " << k << ": washed out";
        EXPECT_GE(m, 0.55 * c - 3) << "cell " << cell << " channel " << k << ": too dark";
      }
    }
  }
  platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
}

TEST_F(GameCompletionTest, ADrawingBeyondTheLargestBoardGetsAnEmptyImage) {
  // A single row, one column over the limit, so the width alone rules the image out.
  std::vector<std::vector<std::int64_t>> wide(1, std::vector<std::int64_t>(kResultImageMaxCells + 1, 1));
  auto game = content({.drawing = drawing(wide, {"#FF0000"}, "wide")});
  // If the model holds no more columns than the limit, there is no oversized board to render, and
  // the test counts as skipped rather than passed.
  if (game->model()->cols() <= kResultImageMaxCells) GTEST_SKIP() << "the board refuses it already";
  EXPECT_TRUE(game->renderResultImage().bitmap().isEmpty());
}

TEST(ImageLRUCacheTest, EvictsTheLeastRecentlyUsedPastTheBudgetAndEmptiesOnDemand) {
  auto image = [](int side) { return std::make_shared<const platform::ui::Bitmap>(side, side); };
  // At four bytes a pixel an image takes 400 bytes, so three fill the budget of 1200 exactly,
  // which is still allowed.
  ImageLRUCache cache(3 * 10 * 10 * 4);  // three 10 x 10 images
  cache.put("a", image(10));
  cache.put("b", image(10));
  cache.put("c", image(10));
  // get() renews an entry, so from the oldest the order is now b, c, a. The fourth image would
  // bring 1600 bytes; dropping b alone returns to 1200.
  EXPECT_TRUE(cache.get("a"));  // a is now the most recent
  cache.put("d", image(10));
  EXPECT_FALSE(cache.contains("b")) << "the least recently used goes";
  EXPECT_TRUE(cache.contains("a"));
  EXPECT_EQ(cache.totalBytes(), 3u * 400u);
  // 20 x 20 pixels take 1600 bytes, more than the whole budget. The image is turned away without
  // pushing out the three already there.
  cache.put("huge", image(20));
  EXPECT_FALSE(cache.contains("huge")) << "larger than the budget: not kept";
  EXPECT_EQ(cache.count(), 3u);
  cache.removeAll();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.totalBytes(), 0u);
}

TEST_F(GameCompletionTest, ResultActionsReachTheScreenBoardAndAnalytics) {
  std::vector<std::string> picked;
  // Made directly because the test passes its own pick callback. That callback holds `picked` by
  // reference, so the vector is declared first and outlives the game.
  auto game = GameContent::make({.drawing = gameDrawing()}, [&](const CatalogPost& p) { picked.push_back(p.post_id); },
                                {.saves = saves, .defaults = defaults.get()});
  game->handleAppear();
  auto actions = game->resultActions();
  actions.onReplay();
  actions.onReplay();
  EXPECT_EQ(game->model()->timelapseReplayToken, 2) << "each tap moves the board's replay request";
  // The position is kept as a fraction of the screen's height, so half the height gives 0.5.
  actions.onScroll(platform::DeviceProfile::current().screenHeight / 2);
  ASSERT_TRUE(game->resultHeroCenterY);
  EXPECT_FLOAT_EQ(*game->resultHeroCenterY, 0.5F);
  EXPECT_FALSE(game->resultBannerVisible.get());
  actions.onRewardClaimed();
  EXPECT_TRUE(game->resultBannerVisible.get());
  actions.onVisibility();
  EXPECT_TRUE(game->showVisibility.get());
  CatalogPost post;
  post.post_id = "next";
  // A pick both hands the post to the screen's callback and closes the result with the reason
  // "drawing_started".
  actions.onPick(post);
  EXPECT_EQ(picked, std::vector<std::string>{"next"});
  const auto closed = sender->payloads("result_screen_closed");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0]["close_reason"], "drawing_started");
  game->handleDisappear();
}

TEST_F(GameCompletionTest, GoingBackFromTheResultInOnboardingArchivesAndFinishes) {
  int done = 0;
  auto game = appeared({.drawing = gameDrawing(), .onboardingDone = [&] { ++done; }});
  // The action is called without finishing the board. In onboarding it archives the drawing, calls
  // onboardingDone once and shows no interstitial.
  game->resultActions().onGallery();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(projects->archived, std::vector<std::string>{"g1"});
  EXPECT_TRUE(ads->interstitials.empty());
  game->handleDisappear();
}

TEST_F(GameCompletionTest, TheAnimationPostComesFromANonBookPostElseTheSaveRecord) {
  auto bridge = std::make_shared<FakeBridge>();
  MurraBridge::setShared(bridge);
  DrawingRaw page = gameDrawing("page");
  // The book has an animation of its own, so a post wrongly built from it would carry "book-anim"
  // and two pages.
  bridge->posts["book-local"] = {.localId = "book-local",
                                 .remoteId = "book",
                                 .isBook = true,
                                 .title = "Book",
                                 .drawings = {page, page},
                                 .animationFileId = "book-anim",
                                 .authorProfileId = "a",
                                 .isReported = false};
  GameSaveRecord record;
  record.drawingId = "g1";
  record.drawing = gameDrawing();
  record.animationFileId = "record-anim";
  // The store gets a copy. Later changes to `record` do not reach it, which is why it is stored
  // again after the reset below.
  projects->stored["g1"] = std::make_shared<const GameSaveRecord>(record);
  auto fromBook = content({.drawing = gameDrawing(), .sourcePostLocalId = std::string("book-local")});
  auto post = fromBook->resultAnimationPost();
  ASSERT_TRUE(post);
  EXPECT_EQ(post->post_id, "g1");
  EXPECT_EQ(post->data.animation_file_id, "record-anim");
  record.animationFileId.reset();
  projects->stored["g1"] = std::make_shared<const GameSaveRecord>(record);
  // The same game is asked again: the record is read at the time of the call, and the book's
  // animation does not step in for a missing one.
  EXPECT_FALSE(fromBook->resultAnimationPost()) << "no animation file: no animation post";
}

}  // namespace
}  // namespace dotwell::test
