#include <Platform/UI/Graphics/JPEG.h>

#include <Platform/TestSupport/JPEGFixture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform::ui {
namespace {

using platform::test::JPEGKind;
using platform::test::encodeTestJPEG;

void expectGradient(const Bitmap& picture, bool grey) {
  ASSERT_EQ(picture.width(), 64);
  ASSERT_EQ(picture.height(), 48);
  for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}, {32, 24}}) {
    const Bitmap::RGBA c = picture.pixel(x, y);
    const int g = y * 255 / 47;
    EXPECT_EQ(c.a, 255);
    EXPECT_NEAR(c.g, g, 12) << x << "," << y;
    if (!grey) {
      EXPECT_NEAR(c.r, x * 255 / 63, 12) << x << "," << y;
      EXPECT_NEAR(c.b, 64, 12) << x << "," << y;
    }
  }
}

TEST(GraphicsJPEGTests, DecodesEveryKindOfFileToTheSamePicture) {
  for (const auto kind : {JPEGKind::Baseline, JPEGKind::Progressive, JPEGKind::Grey, JPEGKind::AdobeCMYK}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const auto bytes = encodeTestJPEG(kind);
    EXPECT_TRUE(looksLikeJPEG(bytes));
    const auto picture = decodeJPEG(bytes);
    ASSERT_TRUE(picture);
    expectGradient(*picture, kind == JPEGKind::Grey);
  }
}

TEST(GraphicsJPEGTests, ProgressiveFilesShowEachScanBeforeTheFinalPicture) {
  struct Seen {
    int scan;
    bool final;
  };
  for (const auto kind : {JPEGKind::Progressive, JPEGKind::Baseline}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const auto bytes = encodeTestJPEG(kind);
    std::vector<Seen> seen;
    const auto picture = decodeJPEGProgressively(bytes, [&](int scan, const Bitmap& shown, bool final) {
      EXPECT_EQ(shown.width(), 64);
      seen.push_back({scan, final});
    });
    ASSERT_TRUE(picture);
    expectGradient(*picture, false);
    ASSERT_FALSE(seen.empty());
    // Numbered from 1 without gaps, only the last one final.
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].scan, static_cast<int>(i) + 1);
      EXPECT_EQ(seen[i].final, i + 1 == seen.size());
    }
    if (kind == JPEGKind::Progressive) {
      EXPECT_GT(seen.size(), 4u);  // the standard progression has ten scans for colour pictures
    } else {
      EXPECT_EQ(seen.size(), 1u);
    }
  }
}

TEST(GraphicsJPEGTests, RefusesBrokenTruncatedAndOversizedFiles) {
  const auto good = encodeTestJPEG(JPEGKind::Progressive);
  const auto baseline = encodeTestJPEG(JPEGKind::Baseline);
  std::vector<std::uint8_t> flipped = baseline;
  for (std::size_t i = flipped.size() / 2; i < flipped.size() / 2 + 16; ++i) flipped[i] = 0xFF;
  const std::vector<std::uint8_t> png = Bitmap(2, 2).encodePNG();
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t maxPixels;
  } cases[] = {
      {"empty", {}, 64u << 20},
      {"not a JPEG", png, 64u << 20},
      {"start marker only", {0xFF, 0xD8, 0xFF}, 64u << 20},
      {"baseline cut in half",
       {baseline.begin(), baseline.begin() + static_cast<long>(baseline.size() / 2)},
       64u << 20},
      {"progressive cut in half", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}, 64u << 20},
      {"more pixels than allowed", good, 64 * 48 - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decodeJPEG(c.bytes, c.maxPixels));
    int calls = 0;
    EXPECT_FALSE(decodeJPEGProgressively(
        c.bytes, [&](int, const Bitmap&, bool final) { calls += final ? 1 : 0; }, c.maxPixels));
    EXPECT_EQ(calls, 0) << "no final picture for a refused file";
  }
  // Damage inside the entropy-coded data is not detectable in general; it must not crash.
  (void)decodeJPEG(flipped);
}

// A photo-sized picture is decoded into storage that is not cleared first, often the last bitmap
// given back: what it shows, after every scan and at the end, is the same as over cleared
// storage, so no pixel of an earlier picture can show through.
TEST(GraphicsJPEGTests, DecodesOverAnEarlierBitmapsPixelsAsOverClearedStorage) {
  constexpr int kWidth = 1170, kHeight = 1000;  // large enough for storage kept between bitmaps
  const auto bytesOf = [](const Bitmap& b) {
    return std::vector<std::uint8_t>(b.data(), b.data() + b.stride() * static_cast<std::size_t>(b.height()));
  };
  // A bitmap of the same size given back, holding `fill`: the next one of that size takes its storage.
  const auto leave = [&](std::uint8_t fill) {
    Bitmap earlier(kWidth, kHeight);
    std::fill(earlier.data(), earlier.data() + earlier.stride() * kHeight, fill);
  };
  for (const auto kind : {JPEGKind::Baseline, JPEGKind::Progressive, JPEGKind::AdobeCMYK}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const auto file = encodeTestJPEG(kind, kWidth, kHeight);
    std::vector<std::vector<std::uint8_t>> shown[2];
    std::optional<Bitmap> picture[2];
    for (int round = 0; round < 2; ++round) {
      leave(round == 0 ? 0x00 : 0xA5);
      picture[round] = decodeJPEGProgressively(
          file, [&](int, const Bitmap& scan, bool) { shown[round].push_back(bytesOf(scan)); });
      ASSERT_TRUE(picture[round]);
    }
    EXPECT_TRUE(bytesOf(*picture[0]) == bytesOf(*picture[1]));
    ASSERT_EQ(shown[0].size(), shown[1].size());
    for (std::size_t i = 0; i < shown[0].size(); ++i) EXPECT_TRUE(shown[0][i] == shown[1][i]) << "scan " << i + 1;
  }
}

}  // namespace
}  // namespace platform::ui

TEST(GraphicsJPEGTests, EncodedPictureReadsBackCloseToTheOriginal) {
  platform::ui::Bitmap original(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      original.setPixel(x, y, {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5), 200, 255});
  const auto bytes = original.encodeJPEG(82);
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(platform::ui::looksLikeJPEG(bytes));
  const auto decoded = platform::ui::decodeJPEG(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 64);
  EXPECT_EQ(decoded->height(), 48);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{32, 24}, std::pair{63, 47}}) {
    const auto a = original.pixel(x, y);
    const auto b = decoded->pixel(x, y);
    EXPECT_NEAR(a.r, b.r, 12) << x << "," << y;
    EXPECT_NEAR(a.g, b.g, 12) << x << "," << y;
    EXPECT_NEAR(a.b, b.b, 12) << x << "," << y;
    EXPECT_EQ(b.a, 255);
  }
  // Higher quality is never smaller, and nothing comes of an empty bitmap.
  EXPECT_GE(original.encodeJPEG(100).size(), original.encodeJPEG(10).size());
  EXPECT_TRUE(platform::ui::Bitmap().encodeJPEG(82).empty());
}
