#include <Platform/UI/Graphics/BitmapTransforms.h>
#include <Platform/UI/Graphics/JPEG.h>
#include <Platform/UI/Graphics/PhotoDecoding.h>

#include <Platform/TestSupport/JPEGFixture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::ui {
namespace {

using platform::test::encodeTestJPEG;
using platform::test::JPEGKind;
using platform::test::withExifOrientation;

// A 3 × 2 picture whose pixels are told apart by their red channel: a b c / d e f.
Bitmap letters() {
  Bitmap b(3, 2);
  const char* names = "abcdef";
  for (int i = 0; i < 6; ++i) b.setPixel(i % 3, i / 3, {static_cast<std::uint8_t>(names[i]), 0, 0, 255});
  return b;
}

std::string rows(const Bitmap& b) {
  std::string out;
  for (int y = 0; y < b.height(); ++y) {
    if (y > 0) out += '/';
    for (int x = 0; x < b.width(); ++x) out += static_cast<char>(b.pixel(x, y).r);
  }
  return out;
}

TEST(GraphicsPhotoOrientation, EachOrientationPutsTheStoredPictureUpright) {
  // What a viewer shows for each recorded orientation of the stored "abc/def".
  struct Case {
    PhotoOrientation orientation;
    const char* upright;
  };
  const Case cases[] = {
      {PhotoOrientation::Up, "abc/def"},
      {PhotoOrientation::UpMirrored, "cba/fed"},
      {PhotoOrientation::Down, "fed/cba"},
      {PhotoOrientation::DownMirrored, "def/abc"},
      {PhotoOrientation::LeftMirrored, "ad/be/cf"},
      {PhotoOrientation::Right, "da/eb/fc"},
      {PhotoOrientation::RightMirrored, "fc/eb/da"},
      {PhotoOrientation::Left, "cf/be/ad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    EXPECT_EQ(rows(uprightBitmap(letters(), c.orientation)), c.upright);
  }
  EXPECT_EQ(rows(rotatedClockwise(letters())), "da/eb/fc");
  EXPECT_EQ(rows(rotatedCounterClockwise(letters())), "cf/be/ad");
  EXPECT_EQ(rows(rotatedHalfTurn(letters())), "fed/cba");
  EXPECT_EQ(rows(mirroredHorizontally(letters())), "cba/fed");
}

// A picture wider and taller than the blocks the turns walk in, with a partial block at each
// edge: every pixel lands where its turn puts it, and turning back gives the picture again.
TEST(GraphicsPhotoOrientation, APictureOfManyBlocksTurnsWhole) {
  const int w = 150, h = 77;
  Bitmap stored(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      stored.setPixel(
          x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x + y), 255});
  const auto same = [](const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
  };
  const Bitmap turned = rotatedClockwise(stored);
  ASSERT_EQ(turned.width(), h);
  ASSERT_EQ(turned.height(), w);
  bool everyPixel = true;
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < h; ++x) everyPixel = everyPixel && turned.pixel(x, y) == stored.pixel(y, h - 1 - x);
  EXPECT_TRUE(everyPixel) << "a clockwise turn shows the stored left column as its top row";
  EXPECT_TRUE(same(rotatedCounterClockwise(turned), stored));
  EXPECT_TRUE(same(rotatedClockwise(turned), rotatedHalfTurn(stored)));
  EXPECT_TRUE(same(rotatedClockwise(rotatedClockwise(rotatedClockwise(turned))), stored));
  for (const auto mirror : {PhotoOrientation::UpMirrored, PhotoOrientation::DownMirrored,
                            PhotoOrientation::LeftMirrored, PhotoOrientation::RightMirrored}) {
    SCOPED_TRACE(static_cast<int>(mirror));
    EXPECT_TRUE(same(uprightBitmap(uprightBitmap(stored, mirror), mirror), stored));
  }
}

TEST(GraphicsPhotoOrientation, IsReadFromTheCameraDataInEitherByteOrder) {
  const auto plain = encodeTestJPEG(JPEGKind::Baseline);
  EXPECT_EQ(jpegOrientation(plain), PhotoOrientation::Up);
  for (int value = 1; value <= 8; ++value)
    for (bool bigEndian : {false, true}) {
      SCOPED_TRACE(std::to_string(value) + (bigEndian ? " big" : " little"));
      EXPECT_EQ(static_cast<int>(jpegOrientation(withExifOrientation(plain, value, bigEndian))), value);
    }
  // Values outside the tag's range, and a segment cut short, read as upright.
  EXPECT_EQ(jpegOrientation(withExifOrientation(plain, 9)), PhotoOrientation::Up);
  auto cut = withExifOrientation(plain, 6);
  cut.resize(20);
  EXPECT_EQ(jpegOrientation(cut), PhotoOrientation::Up);
}

TEST(GraphicsBitmapTransforms, CropAndNearestScalingTakeWholePixels) {
  EXPECT_EQ(rows(*croppedBitmap(letters(), 1, 0, 2, 2)), "bc/ef");
  for (auto [x, y, w, h] : {std::tuple{2, 0, 2, 1}, {0, 1, 1, 2}, {-1, 0, 1, 1}, {0, 0, 0, 1}})
    EXPECT_FALSE(croppedBitmap(letters(), x, y, w, h)) << x << "," << y << " " << w << "x" << h;
  EXPECT_EQ(rows(scaledNearest(letters(), 6, 2)), "aabbcc/ddeeff");
  // Columns under 0.75 and 2.25; the row under 1.0, on the boundary, is the lower one.
  EXPECT_EQ(rows(scaledNearest(letters(), 2, 1)), "df");
}

TEST(GraphicsBitmapTransforms, AreaScalingMatchesTheExactMeanAtOddRatios) {
  // A noise picture reduced at ratios that split pixels unevenly (as a thumbnail's 1500 → 1024
  // does): every channel within one level of the exact area mean, computed in doubles here.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24); };
  Bitmap source(150, 113);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, {next(), next(), next(), 255});
  const auto channel = [](const Bitmap& b, int x, int y, int c) {
    const auto p = b.pixel(x, y);
    return c == 0 ? p.r : c == 1 ? p.g : c == 2 ? p.b : p.a;
  };
  for (const auto& [w, h] : {std::pair{102, 77}, std::pair{149, 1}, std::pair{1, 112}, std::pair{75, 57}}) {
    const Bitmap out = scaledDownByArea(source, w, h);
    ASSERT_EQ(out.width(), w);
    const double kx = 150.0 / w, ky = 113.0 / h;
    for (int oy = 0; oy < h; ++oy)
      for (int ox = 0; ox < w; ++ox)
        for (int c = 0; c < 4; ++c) {
          double sum = 0;
          for (int sy = 0; sy < 113; ++sy) {
            const double cover = std::max(0.0, std::min(sy + 1.0, (oy + 1) * ky) - std::max<double>(sy, oy * ky));
            if (cover <= 0) continue;
            for (int sx = 0; sx < 150; ++sx) {
              const double across = std::max(0.0, std::min(sx + 1.0, (ox + 1) * kx) - std::max<double>(sx, ox * kx));
              if (across > 0) sum += cover * across * channel(source, sx, sy, c);
            }
          }
          const double mean = sum / (kx * ky);
          ASSERT_NEAR(channel(out, ox, oy, c), mean, 1.0)
              << w << "x" << h << " at " << ox << "," << oy << " channel " << c;
        }
  }
}

TEST(GraphicsBitmapTransforms, AreaScalingAveragesWhatEachPixelCovers) {
  // Two columns of 0 and 200 reduced to one pixel average to 100; three columns 0, 90, 180 to
  // two pixels split the middle one: (0 + 45) / 1.5 = 30 and (45 + 180) / 1.5 = 150.
  Bitmap b(3, 1);
  b.setPixel(0, 0, {0, 0, 0, 255});
  b.setPixel(1, 0, {90, 0, 0, 255});
  b.setPixel(2, 0, {180, 0, 0, 255});
  const Bitmap two = scaledDownByArea(b, 2, 1);
  EXPECT_EQ(two.pixel(0, 0).r, 30);
  EXPECT_EQ(two.pixel(1, 0).r, 150);
  EXPECT_EQ(scaledDownByArea(b, 1, 1).pixel(0, 0).r, 90);
  // Transparent pixels stay out of the colour: half a clear pixel and half red is half-opaque red.
  Bitmap t(2, 1);
  t.setPixel(1, 0, {255, 0, 0, 255});
  const auto mixed = scaledDownByArea(t, 1, 1).pixel(0, 0);
  EXPECT_NEAR(mixed.a, 128, 1);
  EXPECT_NEAR(mixed.r, 255, 2);
}

TEST(GraphicsPhotoDecoding, ThumbnailsAreUprightAndNoLargerThanAsked) {
  struct Case {
    int width, height, orientation, maxSide;
    int expectWidth, expectHeight;
  };
  const Case cases[] = {
      {64, 48, 1, 1024, 64, 48},                                 // smaller than asked: kept
      {640, 480, 1, 100, 100, 75}, {640, 480, 6, 100, 75, 100},  // turned: sides swap
      {640, 480, 8, 32, 24, 32},   {3000, 8, 1, 1024, 1024, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " o" + std::to_string(c.orientation));
    const auto jpeg = withExifOrientation(encodeTestJPEG(JPEGKind::Baseline, c.width, c.height), c.orientation);
    const auto info = probePhoto(jpeg);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, c.width);
    EXPECT_EQ(info->uprightWidth(), c.orientation >= 5 ? c.height : c.width);
    const auto thumb = decodePhotoThumbnail(jpeg, c.maxSide);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width(), c.expectWidth);
    EXPECT_EQ(thumb->height(), c.expectHeight);
  }
}

TEST(GraphicsPhotoDecoding, APhotoTurnedByItsCameraShowsItsTopOnTheRight) {
  // The gradient's red rises to the right, green downwards. Turned clockwise, the stored top row
  // (green 0) becomes the right column and the stored left column (red 0) the top row.
  const auto jpeg = withExifOrientation(encodeTestJPEG(JPEGKind::Baseline), 6);
  const auto photo = decodePhoto(jpeg);
  ASSERT_TRUE(photo);
  ASSERT_EQ(photo->width(), 48);
  ASSERT_EQ(photo->height(), 64);
  EXPECT_NEAR(photo->pixel(47, 32).g, 0, 12);
  EXPECT_NEAR(photo->pixel(0, 32).g, 255, 12);
  EXPECT_NEAR(photo->pixel(24, 0).r, 0, 12);
  EXPECT_NEAR(photo->pixel(24, 63).r, 255, 12);
}

TEST(GraphicsPhotoDecoding, RefusesWhatIsNotAPhotoOrIsOverItsLimits) {
  const auto jpeg = encodeTestJPEG(JPEGKind::Baseline, 200, 100);
  const std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
  const std::vector<std::uint8_t> empty, text = {'h', 'e', 'l', 'l', 'o'};
  for (const auto* bytes : {&empty, &text, &truncated}) {
    EXPECT_FALSE(decodePhoto(*bytes));
    EXPECT_FALSE(decodePhotoThumbnail(*bytes, 64));
  }
  EXPECT_FALSE(decodePhoto(jpeg, {.maxPixels = 19'999}));
  EXPECT_TRUE(decodePhoto(jpeg, {.maxPixels = 20'000}));
  EXPECT_FALSE(decodePhoto(jpeg, {.maxBytes = jpeg.size() - 1}));
  EXPECT_FALSE(decodePhotoThumbnail(jpeg, 0));
  // A PNG goes through the same door.
  Bitmap square(5, 5);
  square.clear(Color{0, 0, 1, 1});
  const auto png = square.encodePNG();
  const auto decoded = decodePhotoThumbnail(png, 4);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 4);
  EXPECT_EQ(decoded->pixel(2, 2).b, 255);
}

}  // namespace
}  // namespace platform::ui
