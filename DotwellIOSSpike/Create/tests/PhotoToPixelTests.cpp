/*
 * Checks how a photo becomes a numbered drawing, stage by stage: grid size and colour target,
 * sampling of the centre square, clustering of similar colours, then the finished drawing and its
 * preview. The image fixtures are built in memory, so each expected colour can be worked out from
 * the pixel values set here. Cluster expectations are exact integers, because the order of the
 * samples and the edge of the tolerance decide which cell joins which colour. The first test
 * stands apart: it reads the app's string tables instead of pixels.
 */
#include <Create/PhotoToPixel.h>

#include <Platform/Core/Uuid.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/JPEGFixture.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace dotwell {
namespace {

namespace ui = platform::ui;
using detail::clusterPhotoColors;

// A photo of a single colour, for cases where only the size matters or where the palette must come
// out with one entry.
ui::Image solid(int w, int h, ui::Bitmap::RGBA c) {
  ui::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, c);
  return ui::Image(std::move(b), 1);
}

/// 64 × 64: left half red, right half a translucent blue (premultiplied: darker), a transparent
/// 8 × 8 corner at the top left.
ui::Image halfTranslucent() {
  ui::Bitmap b(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      b.setPixel(x, y, x < 32 ? ui::Bitmap::RGBA{240, 20, 20, 255} : ui::Bitmap::RGBA{0, 0, 200, 128});
  // Written after the halves, because it overwrites part of the red one. On a 32-cell grid each
  // cell covers 2 × 2 pixels, so the corner becomes 4 × 4 cells.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b.setPixel(x, y, {0, 0, 0, 0});
  return ui::Image(std::move(b), 1);
}

// The photo screen's placeholder is looked up by its English literal in the package's own
// tables; without one for a language it stayed English there.
TEST(PhotoToPixelTexts, ThePlaceholderReadsInEveryLanguageOfTheApp) {
  const auto root = platform::Bundle::main().resourcePath();
  platform::Bundle package(root);
  constexpr std::string_view literal = "Import a photo below";
  int languages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root / "strings")) {
    const std::string language = entry.path().stem().string();
    // The English text is the literal itself and would fail the inequality below; it is checked
    // after the loop instead.
    if (entry.path().extension() != ".json" || language == "en" || language == "debug_longest") continue;
    SCOPED_TRACE(language);
    ++languages;
    package.setPreferredLanguage(language);
    // The literal is passed as both arguments, so getting it back counts as having no translation.
    const std::string shown = package.localizedString(literal, literal);
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(shown, literal);
  }
  // Without this lower bound, a folder with no language tables would pass, since the loop would
  // check nothing.
  EXPECT_GE(languages, 7);
  package.setPreferredLanguage("en");
  EXPECT_EQ(package.localizedString(literal, literal), literal);
}

TEST(PhotoToPixelSizes, GridAndTargetFollowTheResolution) {
  struct Case {
    int resolution, grid, target;
  };
  // Resolutions below 32 and above 128 are held to those limits. The targets equal grid × 15 / 32
  // rounded down: 40 gives 18.75, so 18, and 128 gives 60.
  const Case cases[] = {{10, 32, 15},   {32, 32, 15},   {33, 33, 15},   {40, 40, 18},  {48, 48, 22}, {56, 56, 26},
                        {64, 64, 30},   {72, 72, 33},   {80, 80, 37},   {88, 88, 41},  {96, 96, 45}, {104, 104, 48},
                        {112, 112, 52}, {120, 120, 56}, {128, 128, 60}, {500, 128, 60}};
  for (const Case& c : cases) {
    EXPECT_EQ(photoGridSize(c.resolution), c.grid) << c.resolution;
    EXPECT_EQ(photoTargetColorCount(c.grid), c.target) << c.resolution;
  }
}

TEST(PhotoToPixelClusters, SeedsToleranceAndMeansDecideEachCell) {
  struct Case {
    const char* name;
    std::vector<PhotoRGB> sample;
    int target;
    std::vector<PhotoRGB> means;
    std::vector<int> assignment;
    int passes;
  };
  // Tolerance is compared channel by channel and starts at 10. In the third case 9 is 9 away from
  // the first seed and 6 from the second, yet joins the first; the mean of 0 and 9 is 4.5, stored
  // as 4.
  const Case cases[] = {
      {"a difference of exactly 10 joins", {{100, 100, 100}, {110, 90, 100}}, 15, {{105, 95, 100}}, {0, 0}, 1},
      {"11 on one channel opens a cluster",
       {{100, 100, 100}, {100, 100, 111}},
       15,
       {{100, 100, 100}, {100, 100, 111}},
       {0, 1},
       1},
      {"the first cluster within reach wins over a closer later one",
       {{0, 0, 0}, {15, 0, 0}, {9, 0, 0}},
       15,
       {{4, 0, 0}, {15, 0, 0}},
       {0, 1, 0},
       1},
      {"the palette is the mean, not the seed", {{10, 0, 0}, {13, 0, 0}}, 15, {{11, 0, 0}}, {0, 0}, 1},
      // Two clusters against a target of one: the tolerance grows until 0 and 25 merge (pass 16, t = 25).
      {"passes go on until the target is met", {{0, 0, 0}, {25, 0, 0}}, 1, {{12, 0, 0}}, {0, 0}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both values of the last argument must give the same clusters and the same pass count in
    // these cases.
    for (bool stop : {true, false}) {
      const auto got = clusterPhotoColors(c.sample, c.target, stop);
      EXPECT_EQ(got.means, c.means);
      EXPECT_EQ(got.assignment, c.assignment);
      EXPECT_EQ(got.passes, c.passes);
    }
  }
}

TEST(PhotoToPixelClusters, SpreadColoursEndAfterSixtyPassesAboveTheTarget) {
  // 64 colours 70 apart on every channel never merge at tolerance 69.
  std::vector<PhotoRGB> sample;
  // Each channel takes 0, 70, 140 or 210, so the 1024 samples hold 64 distinct colours, 16 times
  // each.
  for (int i = 0; i < 32 * 32; ++i) sample.push_back({(i % 4) * 70, (i / 4 % 4) * 70, (i / 16 % 4) * 70});
  const auto stopped = clusterPhotoColors(sample, 15, true);
  const auto full = clusterPhotoColors(sample, 15, false);
  // The first pass uses tolerance 10 and each later one adds 1, so pass 60 uses 69, one short of
  // the 70 needed to merge. The pass limit ends the work here, with 64 colours still above the
  // target of 15.
  EXPECT_EQ(stopped.passes, 60);
  EXPECT_EQ(stopped.means.size(), 64u);
  EXPECT_EQ(stopped.means, full.means);
  EXPECT_EQ(stopped.assignment, full.assignment);
}

TEST(PhotoToPixelSampling, TakesTheCentreSquareWithHalvesRoundedDown) {
  struct Case {
    int width, height, firstColumn;
  };
  // The left margin is half the surplus width: (300 - 200) / 2 = 50, while a surplus of 1 gives 0.
  // In the tall case the surplus is in the rows, so the first column stays 0.
  for (const Case c : {Case{300, 200, 50}, Case{201, 200, 0}, Case{200, 203, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ui::Bitmap b(c.width, c.height);
    // One red column on black marks where the sampled square has to begin.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        b.setPixel(x, y, {static_cast<std::uint8_t>(x == c.firstColumn ? 255 : 0), 0, 0, 255});
    // The grid equals the shorter side, so one sample stands for one pixel and no averaging can
    // blur the marked column.
    const auto sample = samplePhotoPixels(ui::Image(std::move(b), 1), std::min(c.width, c.height));
    ASSERT_EQ(sample.size(), static_cast<std::size_t>(std::min(c.width, c.height)) * std::min(c.width, c.height));
    // Red followed by black pins the left edge exactly: a square starting one column earlier or
    // later would fail the first check.
    EXPECT_EQ(sample[0].r, 255);
    EXPECT_EQ(sample[1].r, 0);
  }
  EXPECT_TRUE(samplePhotoPixels(ui::Image(ui::Bitmap(), 1), 32).empty());
}

TEST(PhotoToPixelDrawing, NumbersEveryCellFromAGaplessPalette) {
  const DrawingRaw drawing = makePhotoDrawing(halfTranslucent(), 32);
  // The id is the prefix of 6 characters followed by a UUID of 36 in upper case.
  EXPECT_EQ(drawing.id.rfind("photo_", 0), 0u);
  EXPECT_EQ(drawing.id.size(), 6u + 36u);
  const auto uuid = platform::Uuid::parse(drawing.id.substr(6));
  // Stops the test here, because the next check dereferences the parsed value.
  ASSERT_TRUE(uuid);
  EXPECT_EQ(drawing.id.substr(6), uuid->uppercased());
  EXPECT_FALSE(drawing.difficulty);
  ASSERT_EQ(drawing.matrix.size(), 32u);
  std::set<std::int64_t> used;
  for (const auto& row : drawing.matrix) {
    ASSERT_EQ(row.size(), 32u);
    used.insert(row.begin(), row.end());
  }
  ASSERT_EQ(drawing.colors.size(), 3u);
  // Comparing the numbers found in the cells with the palette's keys shows both that no cell
  // points at a missing colour and that no colour goes unused.
  EXPECT_EQ(used, (std::set<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(drawing.colors.at("1"), "#000000");  // the transparent corner, read first, is black
  // Numbers follow the reading order of the cells: the top row meets the corner, then red, then
  // blue. 240, 20, 20 is F0 14 14 in hex.
  EXPECT_EQ(drawing.colors.at("2"), "#F01414");
  // Blue 200 at alpha 128 is 200 × 128 / 255, about 100, which is 64 in hex.
  EXPECT_EQ(drawing.colors.at("3"), "#000064");
}

TEST(PhotoToPixelImages, PreviewShowsTransparentPartsAsTheBoardWillBlack) {
  // A PNG's transparent corner and translucent half: each preview pixel is the colour its cell is
  // sampled with (premultiplied, so black and darker), drawn opaque so nothing behind shows.
  const ui::Image photo = halfTranslucent();
  const ui::Bitmap preview = makePixelPreview(photo, 32).bitmap();
  const auto sample = samplePhotoPixels(photo, 32);
  ASSERT_EQ(sample.size(), 32u * 32u);
  ASSERT_EQ(preview.width(), 32);
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const auto row = static_cast<int>(i / 32), column = static_cast<int>(i % 32);
    // Rows are stepped by the stride, which may be larger than width × 4 bytes.
    const std::uint8_t* p = preview.data() + static_cast<std::size_t>(row) * preview.stride() + i % 32 * 4;
    EXPECT_EQ((PhotoRGB{p[0], p[1], p[2]}), sample[i]) << row << "," << column;
    EXPECT_EQ(p[3], 255) << row << "," << column;
  }
  EXPECT_EQ(preview.pixel(0, 0), (ui::Bitmap::RGBA{0, 0, 0, 255}));
}

TEST(PhotoToPixelDrawing, APhotoWithoutPixelsGivesOneWhiteCell) {
  const DrawingRaw drawing = makePhotoDrawing(ui::Image(ui::Bitmap(), 1), 80);
  // This fallback drawing carries a bare id of 36 characters, without the prefix that drawings
  // made from real pixels have.
  EXPECT_NE(drawing.id.rfind("photo_", 0), 0u);
  EXPECT_EQ(drawing.id.size(), 36u);
  EXPECT_EQ(drawing.colors, (std::map<std::string, std::string>{{"1", "#FFFFFF"}}));
  EXPECT_EQ(drawing.matrix, (std::vector<std::vector<std::int64_t>>{{1}}));
  // A flat photo keeps its exact colour: 28, 176, 246 is 1C B0 F6 in hex, and the mean of equal
  // samples does not shift it.
  const DrawingRaw flat = makePhotoDrawing(solid(50, 40, {28, 176, 246, 255}), 80);
  EXPECT_EQ(flat.colors, (std::map<std::string, std::string>{{"1", "#1CB0F6"}}));
}

TEST(PhotoToPixelImages, PreviewRotationAndLoading) {
  // The photo is neither square nor small, yet the preview is: the requested 500 is held to 128 on
  // both sides.
  const ui::Image preview = makePixelPreview(solid(300, 200, {1, 2, 3, 255}), 500);
  EXPECT_EQ(preview.bitmap().width(), 128);
  EXPECT_EQ(preview.bitmap().height(), 128);
  EXPECT_EQ(preview.scale(), 1);
  const ui::Image none(ui::Bitmap(), 1);
  EXPECT_TRUE(makePixelPreview(none, 80).bitmap().isEmpty());

  // Turned clockwise: the top-left pixel ends at the top right, transparent becomes black.
  ui::Bitmap b(3, 2);
  // A clockwise turn sends (x, y) to (height - 1 - y, x). Here (0, 0) lands on (1, 0), and the
  // untouched pixel (2, 1) lands on (0, 2).
  b.setPixel(0, 0, {255, 0, 0, 255});
  const ui::Image turned = rotateImageClockwise(ui::Image(std::move(b), 1));
  ASSERT_EQ(turned.bitmap().width(), 2);
  ASSERT_EQ(turned.bitmap().height(), 3);
  EXPECT_EQ(turned.bitmap().pixel(1, 0), (ui::Bitmap::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(turned.bitmap().pixel(0, 2), (ui::Bitmap::RGBA{0, 0, 0, 255}));

  using platform::test::encodeTestJPEG;
  using platform::test::JPEGKind;
  // The longer side is brought down to 1024 and the other follows in proportion, so 2000 × 1000
  // becomes 1024 × 512.
  const auto big = loadDownsampledPhoto(encodeTestJPEG(JPEGKind::Baseline, 2000, 1000));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->bitmap().width(), 1024);
  EXPECT_EQ(big->bitmap().height(), 512);
  // EXIF orientation 6 asks for a quarter turn, so a stored 64 × 48 picture must load 48 wide.
  const auto upright = loadDownsampledPhoto(
      platform::test::withExifOrientation(encodeTestJPEG(JPEGKind::Baseline, 64, 48), 6));
  ASSERT_TRUE(upright);
  EXPECT_EQ(upright->bitmap().width(), 48);
  // Bytes that are no image give an empty result rather than an exception.
  const std::vector<std::uint8_t> garbage = {1, 2, 3, 4};
  EXPECT_FALSE(loadDownsampledPhoto(garbage));
}

}  // namespace
}  // namespace dotwell
