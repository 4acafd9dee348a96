// The catalog's pure helpers: the full-colour picture of a post, the daily post of a date, the
// For You filter and the list merge, the effort levels, category icons, grid columns,
// placeholder counts, the load-more trigger, the floating block's slide and the launch inputs.
#include "CatalogTestSupport.h"

#include <Catalog/CatalogLayout.h>
#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogTiles.h>
#include <Overlay/DrawingTile.h>

#include <Platform/Core/DateTime.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dotwell::catalog_test {
namespace {

using platform::ui::Bitmap;

// A post with only an id and a drawing. The palette is keyed by the cell index written as text, so
// a cell of 1 takes the colour under "1". Give each different drawing its own id: tileColorImage
// keeps pictures by id, and a reused one brings back the earlier picture.
CatalogPost pictured(const std::string& id, std::map<std::string, std::string> colors,
                     std::vector<std::vector<std::int64_t>> matrix) {
  CatalogPost post;
  post.post_id = id;
  post.data.colors = std::move(colors);
  post.data.matrix = std::move(matrix);
  return post;
}

class CatalogHelpersTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
};

TEST_F(CatalogHelpersTest, TilePicturePaintsOnePixelPerCell) {
  // Rows run down and cells run across, so pixel(1, 0) is the second cell of the first row. Index
  // 0 has no palette entry here and comes out white.
  const auto image = tileColorImage(pictured("p1", {{"1", "#FF0000"}}, {{0, 1}, {-1, 2}}));
  const auto& bitmap = image.bitmap();
  ASSERT_EQ(bitmap.width(), 2);
  ASSERT_EQ(bitmap.height(), 2);
  const Bitmap::RGBA white{255, 255, 255, 255}, red{255, 0, 0, 255};
  EXPECT_EQ(bitmap.pixel(0, 0), white);
  EXPECT_EQ(bitmap.pixel(1, 0), red);
  EXPECT_EQ(bitmap.pixel(0, 1), red);    // a negative index paints its absolute value
  EXPECT_EQ(bitmap.pixel(1, 1), white);  // index 2 has no colour
}

TEST_F(CatalogHelpersTest, TilePictureCutsRaggedRowsAndSkipsBadPaletteKeys) {
  const auto image = tileColorImage(
      pictured("p2", {{"1", "#00FF00"}, {"x2", "#0000FF"}, {"+3", "#FFF"}}, {{1, 3, 0}, {1, 1, 1, 1, 1}, {3}}));
  const auto& bitmap = image.bitmap();
  // The width is that of the first row, 3, not of the longest: the five-cell row is cut, and the
  // one-cell row leaves its other two pixels white.
  ASSERT_EQ(bitmap.width(), 3);
  ASSERT_EQ(bitmap.height(), 3);
  EXPECT_EQ(bitmap.pixel(1, 0), (Bitmap::RGBA{255, 255, 255, 255}));  // "#FFF" is white
  EXPECT_EQ(bitmap.pixel(2, 1), (Bitmap::RGBA{0, 255, 0, 255}));
  EXPECT_EQ(bitmap.pixel(1, 2), (Bitmap::RGBA{255, 255, 255, 255}));  // a short row stays white
}

TEST_F(CatalogHelpersTest, TilePictureIsCachedByPostIdAloneAndOversizedDrawingsAreNotDrawn) {
  const auto post = pictured("p3", {{"1", "#FF0000"}}, {{1}});
  const auto first = tileColorImage(post);
  // Compares the bitmap objects, not their pixels: an equal picture drawn a second time would
  // fail.
  EXPECT_EQ(tileColorImage(post).sharedBitmap(), first.sharedBitmap());
  const auto changed = tileColorImage(pictured("p3", {{"1", "#0000FF"}}, {{1}}));
  EXPECT_EQ(changed.sharedBitmap(), first.sharedBitmap()) << "a changed drawing under the same id keeps its picture";
  EXPECT_EQ(changed.bitmap().pixel(0, 0), (Bitmap::RGBA{255, 0, 0, 255}));

  // One cell past the limit gives the 8-pixel placeholder, and exactly 4096 is still drawn, which
  // fixes the limit as inclusive.
  const auto wide = tileColorImage(pictured("p5", {{"1", "#FF0000"}}, {std::vector<std::int64_t>(4097, 1)}));
  EXPECT_EQ(wide.bitmap().width(), 8) << "past 4096 a side, the placeholder";
  const auto widest = tileColorImage(pictured("p6", {{"1", "#FF0000"}}, {std::vector<std::int64_t>(4096, 1)}));
  EXPECT_EQ(widest.bitmap().width(), 4096);
  // With neither colours nor matrix there is nothing to draw, and the same white placeholder
  // stands in.
  CatalogPost empty;
  empty.post_id = "p4";
  const auto placeholder = tileColorImage(empty);
  EXPECT_EQ(placeholder.bitmap().width(), 8);
  EXPECT_EQ(placeholder.bitmap().pixel(3, 3), (Bitmap::RGBA{255, 255, 255, 255}));
}

TEST_F(CatalogHelpersTest, DailyPostOfADate) {
  const std::vector<DailyMonth> months = {{.year = 2026, .month = 3, .postIds = {"a", "b", "c"}},
                                          {.year = 2026, .month = 4, .postIds = {}}};
  struct Case {
    int month;
    unsigned day;
    std::optional<std::string> id;
  };
  // Day 1 is the first id. A day past the end of the list takes the last one, so the 31st of a
  // three-post month gives "c". A month listed without posts and a month not listed both give
  // nothing.
  for (const auto& c :
       {Case{3, 1, "a"}, Case{3, 3, "c"}, Case{3, 31, "c"}, Case{4, 2, std::nullopt}, Case{5, 1, std::nullopt}}) {
    // Noon in UTC, with the same zone passed to dailyPostId, so the zone of the machine running
    // the test cannot move the date to a neighbouring day.
    const auto date = platform::startOfDay({2026, static_cast<unsigned>(c.month), c.day}, "UTC") +
                      std::chrono::hours(12);
    EXPECT_EQ(dailyPostId(months, date, "UTC"), c.id) << c.month << "/" << c.day;
  }
}

TEST_F(CatalogHelpersTest, ForYouFilterAndMerge) {
  const std::vector<CatalogPost> posts = {catalogPost("A"), catalogPost("B"), catalogPost("C")};
  const std::map<std::string, SummaryStatus> summaries = {{"B", SummaryStatus::done}, {"C", SummaryStatus::inProgress}};
  // Only a finished drawing is dropped: B is done, C is merely in progress, and A has no summary
  // at all. Other categories keep finished drawings, as the next check shows.
  EXPECT_EQ(postIds(forYouVisiblePosts(posts, "__for_you__", summaries)), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(postIds(forYouVisiblePosts(posts, "__short_event__", summaries)),
            (std::vector<std::string>{"A", "B", "C"}));

  const std::vector<CatalogPost> front = {catalogPost("A"), catalogPost("B")};
  const std::vector<CatalogPost> back = {catalogPost("C"), catalogPost("A"), catalogPost("D")};
  // A is in both lists and keeps its place from the front one; the copy in the back list is
  // dropped and the rest follow in their order.
  EXPECT_EQ(postIds(mergePostLists(front, back)), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(postIds(mergePostLists({}, back)), (std::vector<std::string>{"C", "A", "D"}));
}

// One row with exactly the given number of cells to colour, and a palette keyed "1" up to the
// number of colours. The count must not be negative, as the cast to an unsigned size would turn it
// into a huge one.
DrawingRaw effortDrawing(const std::string& id, std::size_t colours, std::int64_t foreground) {
  DrawingRaw drawing{.id = id, .difficulty = std::nullopt, .colors = {}, .matrix = {}};
  for (std::size_t i = 1; i <= colours; ++i) drawing.colors[std::to_string(i)] = "#000000";
  std::vector<std::int64_t> row(static_cast<std::size_t>(foreground), 1);
  row.push_back(0);
  // These two cells guard the lower edges of the levels: if either were counted, the 599-cell
  // drawing would measure at least 600 and move up a level.
  row.push_back(-4);  // neither counts
  drawing.matrix = {row};
  return drawing;
}

TEST_F(CatalogHelpersTest, EffortLevels) {
  struct Case {
    std::size_t colours;
    std::int64_t cells;
    double fraction;
  };
  // The cases sit in pairs on both sides of each step. With 26 colours the steps are at 600, 1850
  // and 4400 cells; with 27 the top level already starts at 2000, so 2000 cells give 0.9 where 26
  // colours would give 0.7.
  for (const auto& c : {Case{26, 599, 0.2}, Case{26, 600, 0.4}, Case{26, 1849, 0.4}, Case{26, 1850, 0.7},
                        Case{26, 4399, 0.7}, Case{26, 4400, 0.9}, Case{27, 1999, 0.7}, Case{27, 2000, 0.9}}) {
    // Built from both numbers, so no two cases share an id and a failure names its case.
    const auto id = "e" + std::to_string(c.colours) + "_" + std::to_string(c.cells);
    EXPECT_DOUBLE_EQ(completionEffort(effortDrawing(id, c.colours, c.cells)).fraction, c.fraction) << id;
  }
  // Same id, another matrix: measured again.
  EXPECT_DOUBLE_EQ(completionEffort(effortDrawing("same", 26, 10)).fraction, 0.2);
  EXPECT_DOUBLE_EQ(completionEffort(effortDrawing("same", 26, 5000)).fraction, 0.9);
}

TEST_F(CatalogHelpersTest, CategoryIcons) {
  // For You has no icon at all, unlike an unknown category, which falls back to the default one.
  EXPECT_EQ(categoryIconName("__for_you__"), std::nullopt);
  EXPECT_EQ(categoryIconName("__short_event__"), std::optional<std::string>("category_shortEvents"));
  EXPECT_EQ(categoryIconName("category_short_events"), std::optional<std::string>("category_shortEvents"));
  EXPECT_EQ(categoryIconName("category_flowers_v2_20240808"), std::optional<std::string>("category_flower"));
  EXPECT_EQ(categoryIconName("category_unknown"), std::optional<std::string>("category_default"));

  // Every picture a pill or the completion badge names is in the package.
  for (const char* id :
       {"category_animals_v2_20240808", "category_books", "category_cute_v2_20240808", "category_flowers_v2_20240808",
        "category_food_v2_20240808", "category_holiday_v2_20240808", "category_abstract_v2_20240808",
        "category_nature_v2_20240808", "category_objects_v2_20240808", "category_people_v2_20240808",
        "category_sports_v2_20240808", "category_travel_v2_20240808", "category_videogames_v2_20240808",
        "category_short_events", "category_community", "category_other_v2_24240808", "category_random_v2_24240808",
        "category_ua_images_v2", "category_unknown"}) {
    const auto name = categoryIconName(id);
    // An ASSERT, since the next line reads the name and an empty optional must not be read. The
    // unknown category in the list also covers the default picture.
    ASSERT_TRUE(name) << id;
    EXPECT_TRUE(platform::ui::Image::named(*name).has_value()) << *name;
  }
  EXPECT_TRUE(platform::ui::Image::named("Chrono").has_value());
}

TEST_F(CatalogHelpersTest, PieWedge) {
  // The centre is (10, 10) and y grows downwards, so (14, 6) lies up and to the right, (6, 6) up
  // and to the left, and (6, 14) down and to the left. All three are inside the radius of 10, so
  // only the angle decides.
  const platform::ui::Rect rect{{0, 0}, {20, 20}};
  EXPECT_TRUE(PieShape(0.25).path(rect).contains({14, 6}));  // between 12 and 3 o'clock
  EXPECT_FALSE(PieShape(0.25).path(rect).contains({6, 6}));  // before 12 o'clock
  // Fractions are clamped: 1.5 counts as a full turn and -1 as none.
  EXPECT_TRUE(PieShape(1.5).path(rect).contains({6, 14}));   // the whole disc
  EXPECT_FALSE(PieShape(-1).path(rect).contains({14, 6}));
}

TEST_F(CatalogHelpersTest, GridColumnsFollowTheScreensShape) {
  struct Case {
    platform::ui::Size screen;
    int count;
    double width;
  };
  // Only the ratio of the sides matters, not the size: 1 by 1.5 gets four columns just as a large
  // tablet does. Width over height is about 0.67 there and about 0.59 for 100 by 170, which gets
  // two, so the change lies between them. A zero width must also give a usable answer.
  for (const auto& c : {Case{{1024, 1366}, 4, 132}, Case{{390, 844}, 2, 172}, Case{{100, 170}, 2, 172},
                        Case{{1, 1.5}, 4, 132}, Case{{0, 2}, 2, 172}}) {
    const auto columns = catalogGridColumns(c.screen);
    EXPECT_EQ(columns.count, c.count) << c.screen.width << "x" << c.screen.height;
    EXPECT_EQ(columns.width, c.width);
  }
}

TEST_F(CatalogHelpersTest, PlaceholdersFillTheLastRowThenTwentyMore) {
  EXPECT_EQ(catalogSkeletonCount(2, 10, true), 20u);
  // Seven tiles in four columns leave one gap in the last row, so it is 1 + 20. A full or empty
  // grid has no gap and gets 20.
  EXPECT_EQ(catalogSkeletonCount(4, 7, true), 21u);
  EXPECT_EQ(catalogSkeletonCount(2, 0, true), 20u);
  // With nothing more to load there are no placeholders, even though the last row has a gap.
  EXPECT_EQ(catalogSkeletonCount(2, 7, false), 0u);
}

TEST_F(CatalogHelpersTest, TheLastFourTilesAskForMore) {
  std::vector<CatalogPost> posts;
  for (int i = 0; i < 10; ++i) posts.push_back(catalogPost("p" + std::to_string(i)));
  // Of ten tiles, p6 to p9 are the last four, so p6 is the first that asks and p5 the last that
  // does not.
  EXPECT_TRUE(catalogTileTriggersLoadMore(posts, "p6"));
  EXPECT_FALSE(catalogTileTriggersLoadMore(posts, "p5"));
  // With fewer than four tiles the start of the last four would fall before the list, and every
  // tile has to ask.
  posts.resize(3);
  for (const auto& post : posts) EXPECT_TRUE(catalogTileTriggersLoadMore(posts, post.post_id));
}

TEST_F(CatalogHelpersTest, FloatingBlockSlides) {
  // The tracker remembers the last scroll position between calls, and each call is given the
  // offset the previous one returned, so these steps hold only in this order.
  CatalogScrollTracker tracker;
  // From the top, 100 points of scroll move the block by 60% of that.
  double offset = trackCatalogHeaderOffset(tracker, 100, 0, 200, 1);
  EXPECT_DOUBLE_EQ(offset, 60);
  // Another 300 points would add 180 and make 240, but the block is 200 high and stops at 152.
  offset = trackCatalogHeaderOffset(tracker, 400, offset, 200, 1);
  EXPECT_DOUBLE_EQ(offset, 152);  // never more than the height less 48
  offset = trackCatalogHeaderOffset(tracker, 300, offset, 200, 1);
  EXPECT_DOUBLE_EQ(offset, 152);  // far from the top: stays
  // The step to 300 moved the tracker although the offset stayed: the delta here is 100, so 152 -
  // 60 = 92. Measured from 400 it would be 200 and give 32.
  offset = trackCatalogHeaderOffset(tracker, 200, offset, 200, 1);
  EXPECT_DOUBLE_EQ(offset, 92);  // within 230 points: back at 60% of the delta
  offset = trackCatalogHeaderOffset(tracker, 200.0005, offset, 200, 1);
  EXPECT_DOUBLE_EQ(offset, 92);  // below the noise floor
  // A step back of nearly 200 would take off about 120, more than the 92 left, and the offset
  // stops at 0.
  offset = trackCatalogHeaderOffset(tracker, 0.0005, offset, 200, 1);
  EXPECT_DOUBLE_EQ(offset, 0);
}

// Slid away, the block's lowest 48 points meet the header bar exactly: drawn by whole pixels, it
// never goes past its offset, which would open a sliver onto the grid (a faint broken line of
// the tiles' borders under the header).
TEST_F(CatalogHelpersTest, TheFloatingBlockSlidesByWholePixelsNeverPastItsOffset) {
  for (const double scale : {1.0, 2.0, 3.0}) {
    for (const double offset : {0.0, 152.0, 156.5, 156.2, 156.9, 100.0 / 3, 1.0 / 6}) {
      // At scale 3 an offset of 156.5 is 469.5 pixels, which is shown as 469, or about 156.33
      // points; at scale 2 it is exactly 313 pixels and stays.
      const double shown = catalogFloatingBlockShift(offset, scale);
      EXPECT_LE(shown, offset + 1e-9) << offset << " at " << scale;
      EXPECT_LT(offset - shown, 1 / scale + 1e-9) << offset << " at " << scale;
      EXPECT_NEAR(shown * scale, std::round(shown * scale), 1e-9) << "whole pixels";
    }
  }
  EXPECT_DOUBLE_EQ(catalogFloatingBlockShift(152, 3), 152) << "whole pixels stay";
  // A third of 100 has no exact binary form but is 100 whole pixels at scale 3, so rounding down
  // must not lose one of them.
  EXPECT_DOUBLE_EQ(catalogFloatingBlockShift(100.0 / 3, 3), 100.0 / 3);
}

TEST_F(CatalogHelpersTest, LaunchesCarryTheSourceOfTheSelectedCategory) {
  EXPECT_EQ(catalogSelectedCategorySource("__for_you__"), CatalogDrawingSource::forYou);
  EXPECT_EQ(catalogSelectedCategorySource("__short_event__"), CatalogDrawingSource::shortEvent);
  EXPECT_EQ(catalogSelectedCategorySource("category_books"), CatalogDrawingSource::category);
  CatalogPost post;
  post.post_id = "x";
  // Only the colours are set. The matrix is left out so that the drawing made from the launch has
  // to cope without one.
  post.data.colors = std::map<std::string, std::string>{{"1", "#000"}};
  const auto launch = catalogLaunch(post, CatalogDrawingSource::forYou, CatalogInterstitialPolicy::always);
  EXPECT_EQ(launch.id, "x");
  const auto drawing = catalogLaunchDrawing(launch);
  EXPECT_EQ(drawing.id, "x");
  EXPECT_EQ(drawing.colors.size(), 1u);
  EXPECT_TRUE(drawing.matrix.empty());  // no matrix: an empty one
  EXPECT_FALSE(drawing.difficulty.has_value());
}

TEST_F(CatalogHelpersTest, BooksNeedTwoPages) {
  auto post = catalogPost("b");
  post.data.pages = std::vector<BookPage>(1);
  EXPECT_FALSE(catalogPostIsBook(post));
  // Two pages are the least that make a book; a single page in the list is still an ordinary
  // drawing.
  post.data.pages->resize(2);
  EXPECT_TRUE(catalogPostIsBook(post));
}

TEST_F(CatalogHelpersTest, ProgressShownIsFiniteAndClamped) {
  struct Case {
    double progress;
    std::string text;
  };
  // The percentage is cut, not rounded, so 0.999 stays at "99%" and does not read as finished.
  // Infinity gives "0%" although 1.7 gives "100%", so values that are not finite must be caught
  // before the clamp, which would turn infinity into 100%.
  for (const auto& c :
       {Case{0.004, "0%"}, Case{0.999, "99%"}, Case{0.45, "45%"}, Case{1.7, "100%"}, Case{-0.3, "0%"},
        Case{std::numeric_limits<double>::quiet_NaN(), "0%"}, Case{std::numeric_limits<double>::infinity(), "0%"}})
    EXPECT_EQ(drawingProgressPercentText(c.progress), c.text) << c.progress;
}

}  // namespace
}  // namespace dotwell::catalog_test
