// The image-to-grid import over pictures drawn here: the direct path (centred square, strides,
// transparency), the detected grid of pixel art on a plain frame with its background layer, the
// uniform fallback, the line-count limit, the colour clustering and the sampled quantile.
#include <Editor/Engine/PixelEditorImageImport.h>

#include <gtest/gtest.h>

#include <functional>

namespace dotwell {
namespace {

/// A premultiplied picture drawn by `colourAt(x, y)`, rows `padding` bytes longer than needed.
struct Picture {
  int width, height;
  std::size_t stride;
  std::vector<std::uint8_t> bytes;

  Picture(int w, int h, const std::function<RGBA32(int, int)>& colourAt, std::size_t padding = 0)
      : width(w),
        height(h),
        stride(static_cast<std::size_t>(w) * 4 + padding),
        bytes(stride * static_cast<std::size_t>(h), 0xEE) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto c = colourAt(x, y);
        auto* p = bytes.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
  }
  PremultipliedRGBA view() const { return {bytes.data(), width, height, stride}; }
};

RGBA32 colourOf(const PixelizedImageResult& result, std::int64_t value) {
  return result.colors.at(static_cast<std::size_t>(pixel_cell::paletteIndex(value)));
}

TEST(ImageImportDirect, TakesTheCentredSquarePixelForPixelWhateverTheStride) {
  // 64 × 48: the 48 × 48 square from columns 8 … 55, each column a colour of its own (too far
  // from its neighbours to share a cluster); one transparent pixel inside.
  const auto columnColour = [](int x) {
    return RGBA32{static_cast<std::uint8_t>(x * 4), 0, static_cast<std::uint8_t>((x % 3) * 120), 255};
  };
  const auto draw = [&](int x, int y) -> RGBA32 {
    if (x == 20 && y == 5) return {0, 0, 0, 0};
    return columnColour(x);
  };
  const Picture tight(64, 48, draw);
  const Picture padded(64, 48, draw, 12);
  const auto result = pixel_import::pixelize(tight.view(), 30);
  ASSERT_TRUE(result);
  EXPECT_EQ(pixel_import::pixelize(padded.view(), 30), result);
  ASSERT_EQ(result->pixels.size(), 48u);
  ASSERT_EQ(result->pixels[0].size(), 48u);
  for (int j = 0; j < 48; ++j)
    EXPECT_EQ(colourOf(*result, result->pixels[0][static_cast<std::size_t>(j)]), columnColour(j + 8));
  EXPECT_EQ(result->pixels[5][12], 0);  // source column 20
  for (const auto& row : result->pixels)
    for (const auto v : row) EXPECT_GE(v, 0);  // no background layer on this path
}

TEST(ImageImportDirect, ShorterSideDecidesThePath) {
  const auto flat = [](int, int) { return RGBA32{40, 80, 120, 255}; };
  const auto tall = pixel_import::pixelize(Picture(100, 300, flat).view(), 30);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->pixels.size(), 100u);
  EXPECT_EQ(tall->pixels[0][0], 1);  // direct: foreground
  const auto big = pixel_import::pixelize(Picture(101, 101, flat).view(), 30);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->pixels.size(), 30u);  // detected path, no edges: the uniform grid
  EXPECT_LT(big->pixels[0][0], 0);     // its ring colour is the background
}

TEST(ImageImportDetected, PixelArtOnAPlainFrameKeepsItsCellsAndFrameAsBackground) {
  // 10 × 10 cells of 40 pixels: a white frame of cells around red, green and blue ones, no two
  // neighbours alike, so every cell edge is as strong as the frame's.
  const RGBA32 colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  const auto cellColour = [&](int i, int j) -> RGBA32 {
    if (i == 0 || j == 0 || i == 9 || j == 9) return {255, 255, 255, 255};
    return colours[(i + 2 * j) % 3];
  };
  const Picture art(400, 400, [&](int x, int y) { return cellColour(y / 40, x / 40); });
  const auto result = pixel_import::pixelize(art.view(), 30);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->pixels.size(), 10u);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const auto v = result->pixels[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      const bool ring = i == 0 || j == 0 || i == 9 || j == 9;
      EXPECT_EQ(v < 0, ring) << i << "," << j;
      EXPECT_EQ(colourOf(*result, v), cellColour(i, j)) << i << "," << j;
    }
}

TEST(ImageImportDetected, TransparentRingGivesNoBackground) {
  const Picture art(400, 400, [](int x, int y) -> RGBA32 {
    const int i = y / 40, j = x / 40;
    if (i == 0 || j == 0 || i == 9 || j == 9) return {0, 0, 0, 0};
    return (i + j) % 2 ? RGBA32{250, 0, 0, 255} : RGBA32{0, 0, 250, 255};
  });
  const auto result = pixel_import::pixelize(art.view(), 30);
  ASSERT_TRUE(result);
  for (const auto& row : result->pixels)
    for (const auto v : row) EXPECT_GE(v, 0);
  EXPECT_EQ(result->colors.size(), 2u);
}

TEST(ImageImportDetected, UniformGridUsesTheFallbackHeldToTenToAHundred) {
  const auto flat = [](int, int) { return RGBA32{90, 90, 90, 255}; };
  const Picture plain(200, 200, flat);
  struct Case {
    int fallback;
    std::size_t side;
  };
  for (const auto& c : {Case{5, 10}, Case{40, 40}, Case{250, 100}}) {
    const auto result = pixel_import::pixelize(plain.view(), c.fallback);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pixels.size(), c.side) << c.fallback;
  }
}

TEST(ImageImportDetected, AcceptsAHundredDetectedCellsButNotAHundredAndOne) {
  // Cells of 10 pixels alternating in a checkerboard: 1000 pixels give 100 cells (101 lines),
  // 1010 give 101 cells (102 lines), which falls back to the uniform grid of 30.
  const auto checker = [](int x, int y) {
    return ((x / 10) + (y / 10)) % 2 ? RGBA32{255, 255, 255, 255} : RGBA32{0, 0, 0, 255};
  };
  const auto hundred = pixel_import::pixelize(Picture(1000, 1000, checker).view(), 30);
  ASSERT_TRUE(hundred);
  EXPECT_EQ(hundred->pixels.size(), 100u);
  const auto over = pixel_import::pixelize(Picture(1010, 1010, checker).view(), 30);
  ASSERT_TRUE(over);
  EXPECT_EQ(over->pixels.size(), 30u);
}

TEST(ImageImportDetected, DirectionsThatDisagreeGiveAWholeUniformGrid) {
  // Cells 20 pixels wide and 40 high: 20 columns over 10 rows. Taken as found, they would fill
  // only the top half of a 20 × 20 grid; instead the uniform grid of the fallback count covers
  // the whole picture, every cell coloured.
  const auto bricks = [](int x, int y) {
    return ((x / 20) + (y / 40)) % 2 ? RGBA32{255, 255, 255, 255} : RGBA32{0, 0, 0, 255};
  };
  // The lines are found in each direction on its own; only their counts disagree.
  const auto square = pixel_import::workingSquare(Picture(400, 400, bricks).view());
  const auto edges = pixel_import::edgeMap(square);
  std::vector<double> columns(400, 0), rows(400, 0);
  for (std::size_t i = 0; i < edges.size(); ++i)
    if (edges[i]) {
      columns[i % 400] += 1;
      rows[i / 400] += 1;
    }
  EXPECT_EQ(pixel_import::detectLines(columns).size(), 21u);
  EXPECT_EQ(pixel_import::detectLines(rows).size(), 11u);

  const auto result = pixel_import::pixelize(Picture(400, 400, bricks).view(), 30);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->pixels.size(), 30u);
  for (const auto& row : result->pixels) {
    ASSERT_EQ(row.size(), 30u);
    for (const auto v : row) EXPECT_NE(v, 0);
  }
}

TEST(ImageImportSteps, WorkingSquareStrideAndSide) {
  struct Case {
    int side, stride, working;
  };
  for (const auto& c : {Case{1024, 1, 1024}, Case{1025, 2, 512}, Case{3000, 3, 1000}, Case{101, 1, 101}}) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.side) * static_cast<std::size_t>(c.side + 4) * 4, 7);
    const auto square = pixel_import::workingSquare(
        {bytes.data(), c.side + 4, c.side, static_cast<std::size_t>(c.side + 4) * 4});
    EXPECT_EQ(square.stride, c.stride) << c.side;
    EXPECT_EQ(square.side, c.working) << c.side;
  }
}

TEST(ImageImportSteps, ClustersGrowTheirToleranceUntilTheColoursFit) {
  const RGBA32 base{0, 0, 0, 255};
  // Within 10 in every channel joins; 11 in one channel opens a cluster.
  EXPECT_EQ(pixel_import::quantize({base, {10, 10, 10, 245}}, 30).palette.size(), 1u);
  EXPECT_EQ(pixel_import::quantize({base, {11, 0, 0, 255}}, 30).palette.size(), 2u);
  // Three colours 12 apart into two clusters: tolerance 10 needs three, 16 fits two.
  const auto two = pixel_import::quantize({base, {12, 0, 0, 255}, {24, 0, 0, 255}}, 2);
  EXPECT_EQ(two.palette, (std::vector<RGBA32>{{6, 0, 0, 255}, {24, 0, 0, 255}}));
  EXPECT_EQ(two.indices, (std::vector<int>{0, 0, 1}));
}

TEST(ImageImportSteps, QuantileSamplesLargeArraysWithAnOddStep) {
  std::vector<double> values(262144);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i + 1);
  // Step 17: the samples are 1, 18, 35, …; the largest is 1 + 17 × ⌊262143 / 17⌋.
  EXPECT_EQ(pixel_import::positiveQuantile(values, 1.0), 1 + 17.0 * (262143 / 17));
  EXPECT_EQ(pixel_import::positiveQuantile({0, -1, 0}, 0.9), 0);
  EXPECT_EQ(pixel_import::positiveQuantile({0, 3, 1, 2}, 0.5), 2);
}

TEST(ImageImportSteps, ProfilesWithFewPeaksGiveNoLines) {
  std::vector<double> profile(200, 0);
  for (const int at : {20, 80, 140}) profile[static_cast<std::size_t>(at)] = 50;
  EXPECT_TRUE(pixel_import::detectLines(profile).empty());
  std::fill(profile.begin(), profile.end(), 0);
  for (int at = 20; at < 200; at += 20) profile[static_cast<std::size_t>(at)] = 50;
  const auto lines = pixel_import::detectLines(profile);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[1], 19);  // the smoothed spike is flat over 19 … 21; its first point is the peak
  EXPECT_EQ(lines.front(), 0);
  EXPECT_EQ(lines.back(), 199);
}

TEST(ImageImport, RefusesPicturesItCannotRead) {
  std::vector<std::uint8_t> bytes(64, 0);
  EXPECT_FALSE(pixel_import::pixelize({nullptr, 4, 4, 16}, 30));
  EXPECT_FALSE(pixel_import::pixelize({bytes.data(), 0, 4, 16}, 30));
  EXPECT_FALSE(pixel_import::pixelize({bytes.data(), 4, 4, 8}, 30));
  const auto empty = pixel_import::pixelize({bytes.data(), 4, 4, 16}, 30);  // every pixel transparent
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->colors.empty());
}

}  // namespace
}  // namespace dotwell
