// Save thumbnails: one pixel per cell, the grey of each colour, the painted set, the palette keys
// that count, the fallback image, and the bounded cache.
#include <Saves/SaveThumbnails.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

namespace dotwell {
namespace {

using Rgba = platform::ui::Bitmap::RGBA;

// Results run from 191 for black to 255 for white, so even the darkest cell stays light. At full
// strength green gives 229, red 210 and blue 199, so the channels do not weigh the same.
TEST(SaveThumbnailGrey, MatchesTheLightGreyOfEachColour) {
  struct Case {
    std::uint8_t r, g, b, grey;
  };
  for (const Case& c : {Case{255, 0, 0, 210}, Case{0, 255, 0, 229}, Case{0, 0, 255, 199}, Case{0, 0, 0, 191},
                        Case{255, 255, 255, 255}, Case{128, 128, 128, 223}}) {
    // The casts make the message print numbers; a std::uint8_t would be streamed as a character.
    EXPECT_EQ(thumbnailGrey(c.r, c.g, c.b), c.grey) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

// The width comes from the first row and the height from the number of rows, 3 by 3 here. A cell's
// sign is dropped before the palette lookup, and palette keys are read as numbers, so "a" and ""
// match no cell and their red appears nowhere.
TEST(SaveThumbnailRender, DrawsCellsByPaletteIndexAndLeavesTheRestWhite) {
  const std::map<std::string, std::string> colors = {
      {"3", "#0000FF"}, {"+2", "#00FF00"}, {"a", "#FF0000"}, {"", "#FF0000"}};
  // Row 1 is longer than the first row: its extra cell is cut. Row 2 is shorter: its gap stays white.
  const ThumbnailMatrix matrix = {{-3, 2, 0}, {1, 3, 2, 3}, {2}};
  // nullopt means no painted set, so every cell with a known colour is drawn in colour. That
  // differs from an empty set, which greys them.
  const auto image = renderSaveThumbnail(colors, matrix, std::nullopt, false);
  const auto& bitmap = image.bitmap();
  ASSERT_EQ(bitmap.width(), 3);
  ASSERT_EQ(bitmap.height(), 3);
  EXPECT_EQ(image.scale(), 1);
  const Rgba white{255, 255, 255, 255};
  EXPECT_EQ(bitmap.pixel(0, 0), (Rgba{0, 0, 255, 255})) << "-3 takes colour 3";
  EXPECT_EQ(bitmap.pixel(1, 0), (Rgba{0, 255, 0, 255})) << "\"+2\" counts as 2";
  EXPECT_EQ(bitmap.pixel(2, 0), white) << "0 stays white";
  EXPECT_EQ(bitmap.pixel(0, 1), white) << "index 1 only under keys that do not parse";
  EXPECT_EQ(bitmap.pixel(1, 2), white);
}

// Painted cells are given by index, so {1} is the second cell: the first shows red's grey, 210,
// and the second shows full red. The alpha digits 80 are dropped, so the pixel is opaque.
TEST(SaveThumbnailRender, PaintedSetAndGreyLook) {
  const std::map<std::string, std::string> colors = {{"1", "#FF000080"}};
  const ThumbnailMatrix matrix = {{1, 1}};
  const std::unordered_set<std::int64_t> second = {1};
  const auto progress = renderSaveThumbnail(colors, matrix, second, false).bitmap();
  EXPECT_EQ(progress.pixel(0, 0), (Rgba{210, 210, 210, 255}));
  EXPECT_EQ(progress.pixel(1, 0), (Rgba{255, 0, 0, 255})) << "eight hex digits keep the first six";
  const auto none = renderSaveThumbnail(colors, matrix, std::unordered_set<std::int64_t>{}, false).bitmap();
  EXPECT_EQ(none.pixel(1, 0), (Rgba{210, 210, 210, 255})) << "an empty set greys every cell";
  const auto grey = renderSaveThumbnail(colors, matrix, second, true).bitmap();
  EXPECT_EQ(grey.pixel(1, 0), (Rgba{210, 210, 210, 255})) << "the grey look ignores the painted set";
}

// No rows and one row without cells both lack a size to draw, so an 8 by 8 white image takes their
// place, even with a usable palette.
TEST(SaveThumbnailRender, EmptyMatrixGivesTheWhiteFallback) {
  for (const ThumbnailMatrix& matrix : {ThumbnailMatrix{}, ThumbnailMatrix{{}}}) {
    const auto image = renderSaveThumbnail({{"1", "#000000"}}, matrix, std::nullopt, false);
    EXPECT_DOUBLE_EQ(image.size().width, 8);
    EXPECT_DOUBLE_EQ(image.size().height, 8);
    EXPECT_EQ(image.bitmap().pixel(0, 0), (Rgba{255, 255, 255, 255}));
  }
}

// The cache key is made from the drawing's id and the look, not the palette, so the second call
// gets the red image although it passes green. Code that changes a drawing's colours under the
// same id keeps the old image until the entry goes.
TEST(SaveThumbnailCacheTest, ReturnsTheCachedLookEvenForAnotherPalette) {
  platform::test::TestLoop loop;
  // The shared cache outlives a test, so it is cleared here and again at the end to keep entries
  // from passing between tests.
  SaveThumbnailCache::shared().clear();
  const auto first = colorThumbnail("d42", {{"1", "#FF0000"}}, {{1}});
  const auto again = colorThumbnail("d42", {{"1", "#00FF00"}}, {{1}});
  EXPECT_EQ(first.sharedBitmap(), again.sharedBitmap());
  EXPECT_TRUE(SaveThumbnailCache::shared().find("d42_bg_color").has_value());
  GameSaveRecord record{
      .drawingId = "d42",
      .drawing = {.id = "d42", .difficulty = std::nullopt, .colors = {{"1", "#FF0000"}}, .matrix = {{1, 1}}}};
  record.paintedIndices = {1};
  (void)progressThumbnail(record);
  // The progress look has a key of its own, so it does not replace the colour look of the same
  // drawing.
  EXPECT_TRUE(SaveThumbnailCache::shared().find("d42_bg_p1").has_value());
  SaveThumbnailCache::shared().clear();
}

// Uses its own cache of two entries, apart from the shared one. A find counts as a use: after a,
// b, then find a, the oldest is b, so inserting c drops b. Without that find, a would go.
TEST(SaveThumbnailCacheTest, DropsTheLeastRecentlyUsedPastItsCapacity) {
  SaveThumbnailCache cache(2);
  const auto image = renderSaveThumbnail({{"1", "#000000"}}, {{1}}, std::nullopt, false);
  cache.insert("a", image);
  cache.insert("b", image);
  ASSERT_TRUE(cache.find("a").has_value());  // "a" is now the most recent
  cache.insert("c", image);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_TRUE(cache.find("a").has_value());
  EXPECT_FALSE(cache.find("b").has_value());
  EXPECT_TRUE(cache.find("c").has_value());
}

}  // namespace
}  // namespace dotwell
