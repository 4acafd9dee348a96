#include <Platform/Core/DeviceProfile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Graphics/ImageWarmUp.h>
#include <Platform/UI/Graphics/KeptDrawingMemory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::ui {
namespace {

TEST(GraphicsBitmap, PixelsAreStoredPremultipliedInRGBAOrder) {
  Bitmap b(3, 2);
  EXPECT_EQ(b.stride(), 12u);
  EXPECT_EQ(b.pixel(2, 1), (Bitmap::RGBA{0, 0, 0, 0}));
  b.setPixel(1, 0, {200, 100, 50, 128});
  const std::uint8_t* p = b.data() + 4;
  EXPECT_EQ(p[0], 100);  // 200 × 128 / 255
  EXPECT_EQ(p[1], 50);
  EXPECT_EQ(p[2], 25);
  EXPECT_EQ(p[3], 128);
  const auto back = b.pixel(1, 0);
  EXPECT_NEAR(back.r, 200, 1);
  EXPECT_NEAR(back.g, 100, 1);
  EXPECT_NEAR(back.b, 50, 2);
  EXPECT_EQ(back.a, 128);
  // Out of range: reads give transparent, writes are ignored.
  b.setPixel(-1, 0, {1, 2, 3, 4});
  b.setPixel(3, 0, {1, 2, 3, 4});
  EXPECT_EQ(b.pixel(-1, 0), (Bitmap::RGBA{0, 0, 0, 0}));
  b.clear(Color{1, 0, 0, 0.5});
  EXPECT_EQ(b.data()[0], 128);
  EXPECT_EQ(b.data()[3], 128);
  EXPECT_THROW(Bitmap(-1, 2), std::invalid_argument);
  EXPECT_TRUE(Bitmap(0, 5).isEmpty());
}

// Small bitmaps and photo-sized ones (kept in storage of their own) alike start transparent, also
// when their storage comes back from a bitmap that was drawn into, and copy and move whole.
TEST(GraphicsBitmap, EverySizeStartsTransparentAndCopiesWhole) {
  const std::pair<int, int> sizes[] = {{0, 0}, {1, 1}, {3, 7}, {1023, 1023}, {1024, 1024}, {4032, 3024}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    for (int round = 0; round < 2; ++round) {
      Bitmap b(w, h);
      const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
      ASSERT_EQ(std::count(b.data(), b.data() + bytes, std::uint8_t{0}), static_cast<std::ptrdiff_t>(bytes));
      if (bytes == 0) continue;
      // Drawn into all over before it goes, so a reused block would show.
      std::fill(b.data(), b.data() + bytes, std::uint8_t{0xA5});
      b.setPixel(w - 1, h - 1, {1, 2, 3, 255});
      const Bitmap copy = b;
      EXPECT_TRUE(std::equal(b.data(), b.data() + bytes, copy.data()));
      Bitmap moved = std::move(b);
      EXPECT_EQ(moved.pixel(w - 1, h - 1), (Bitmap::RGBA{1, 2, 3, 255}));
    }
  }
}

// A large bitmap's mapping is kept for the next bitmap of its size until what is kept for drawings
// to come is given back (a screen that closed does so); the next one then takes fresh memory,
// cleared as ever, and a canvas draws into it alike.
TEST(GraphicsBitmap, ALargeBitmapsMappingIsKeptUntilKeptMemoryIsGivenBack) {
  constexpr int kSide = 1280;  // a board's number atlas
  const std::size_t bytes = std::size_t{kSide} * kSide * 4;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      Bitmap atlas(kSide, kSide);
      Canvas c(atlas, 1);
      c.fillRect({0, 0, kSide, kSide}, Color::rgb(255, 0, 0));
    }
    EXPECT_GE(detail::keptPixelBytes(), bytes) << "the bitmap's mapping is kept";
    releaseKeptDrawingMemory();
    EXPECT_EQ(detail::keptPixelBytes(), 0u);
    releaseKeptDrawingMemory();  // nothing kept: nothing to do
  }
  Bitmap next(kSide, kSide);
  EXPECT_EQ(std::count(next.data(), next.data() + bytes, std::uint8_t{0}), static_cast<std::ptrdiff_t>(bytes));
  {
    Canvas c(next, 1);
    c.fillRect({0, 0, 1, 1}, Color::rgb(0, 255, 0));
  }
  EXPECT_EQ(next.pixel(0, 0), (Bitmap::RGBA{0, 255, 0, 255}));
}

TEST(GraphicsBitmap, PNGRoundTripKeepsPixelsAndAlpha) {
  Bitmap b(5, 3);
  b.setPixel(0, 0, {255, 0, 0, 255});
  b.setPixel(4, 2, {10, 200, 30, 255});
  b.setPixel(2, 1, {90, 60, 30, 77});
  const std::vector<std::uint8_t> png = b.encodePNG();
  ASSERT_GT(png.size(), 8u);
  const auto decoded = Bitmap::decodePNG(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 5);
  EXPECT_EQ(decoded->height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const auto a = b.pixel(x, y), d = decoded->pixel(x, y);
      EXPECT_EQ(a.a, d.a);
      EXPECT_NEAR(a.r, d.r, 2);
      EXPECT_NEAR(a.g, d.g, 2);
      EXPECT_NEAR(a.b, d.b, 2);
    }

  platform::test::TempDir dir;
  b.writePNG(dir / "out.png");
  const auto read = Bitmap::readPNG(dir / "out.png");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->pixel(4, 2), b.pixel(4, 2));
  EXPECT_FALSE(Bitmap::readPNG(dir / "missing.png"));
  EXPECT_THROW(Bitmap().encodePNG(), std::runtime_error);
  EXPECT_THROW(b.writePNG(dir / "no-such-folder" / "x.png"), std::runtime_error);
}

TEST(GraphicsBitmap, DecodeRefusesGarbageTruncationAndOversizedHeaders) {
  Bitmap b(16, 16);
  b.clear(Color::rgb(1, 2, 3));
  const std::vector<std::uint8_t> png = b.encodePNG();

  EXPECT_FALSE(Bitmap::decodePNG({}));
  const std::vector<std::uint8_t> garbage(200, 0x5A);
  EXPECT_FALSE(Bitmap::decodePNG(garbage));
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  EXPECT_FALSE(Bitmap::decodePNG(truncated));
  std::vector<std::uint8_t> corrupt = png;
  for (std::size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0xA5;
  EXPECT_FALSE(Bitmap::decodePNG(corrupt));

  // A header claiming 30000 × 30000 pixels is refused before any pixel is allocated.
  std::vector<std::uint8_t> huge = png;
  const std::uint8_t side[4] = {0x00, 0x00, 0x75, 0x30};
  std::copy(side, side + 4, huge.begin() + 16);
  std::copy(side, side + 4, huge.begin() + 20);
  EXPECT_FALSE(Bitmap::decodePNG(huge));
  EXPECT_FALSE(Bitmap::decodePNG(png, 255));  // 256 pixels over a 255-pixel budget
  EXPECT_TRUE(Bitmap::decodePNG(png, 256));
}

class GraphicsImageNamed : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = Bundle::main().resourcePath();
    previousProfile_ = DeviceProfile::current();
    std::filesystem::create_directories(dir_ / "images");
    Bundle::setMainRoot(dir_.path());
  }
  void TearDown() override {
    Bundle::setMainRoot(previousRoot_);
    DeviceProfile::setCurrent(previousProfile_);
  }
  void writeImage(const std::string& file, int side, Color colour = Color::rgb(10, 20, 30)) {
    Bitmap b(side, side);
    b.clear(colour);
    b.writePNG(dir_ / "images" / file);
  }
  void setScale(double scale) {
    DeviceProfile p = DeviceProfile::phone();
    p.scale = scale;
    DeviceProfile::setCurrent(p);
  }

  platform::test::TempDir dir_;
  std::filesystem::path previousRoot_;
  DeviceProfile previousProfile_;
};

TEST_F(GraphicsImageNamed, PicksTheVariantForTheDeviceScale) {
  writeImage("coin.png", 8);
  writeImage("coin@2x.png", 16);
  writeImage("coin@3x.png", 24);
  writeImage("only1x.png", 8);
  setScale(3);
  auto coin = Image::named("coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->scale(), 3);
  EXPECT_EQ(coin->size(), (Size{8, 8}));
  setScale(2);
  EXPECT_EQ(Image::named("coin")->scale(), 2);
  auto fallback = Image::named("only1x");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->scale(), 1);
  EXPECT_EQ(fallback->renderingMode(), RenderingMode::Original);
  EXPECT_EQ(fallback->withRenderingMode(RenderingMode::Template).renderingMode(), RenderingMode::Template);
}

// A screen asks for its images again on every rebuild: the file is decoded once while it stays the
// same file, and read afresh once it has been replaced.
TEST_F(GraphicsImageNamed, AnImageAskedForAgainSharesItsPixelsUntilItsFileIsReplaced) {
  setScale(3);
  writeImage("badge@3x.png", 6);
  const auto first = Image::named("badge");
  const auto again = Image::named("badge");
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first->sharedBitmap(), again->sharedBitmap());

  writeImage("badge@3x.png", 6, Color::rgb(200, 0, 0));
  const auto replaced = Image::named("badge");
  ASSERT_TRUE(replaced);
  EXPECT_NE(replaced->sharedBitmap(), first->sharedBitmap());
  EXPECT_EQ(replaced->bitmap().pixel(0, 0), (Bitmap::RGBA{200, 0, 0, 255}));
  EXPECT_EQ(first->bitmap().pixel(0, 0), (Bitmap::RGBA{10, 20, 30, 255}));
}

// The variant a name was found in is looked at alone the next time; once it is gone, or is no
// longer a plain file (a link out of the package), the variants are looked for anew, as the first
// time: the next one that is there, and never a file outside the package.
TEST_F(GraphicsImageNamed, AVariantFoundIsLookedForAnewOnceItIsGoneOrNoLongerAPlainFile) {
  setScale(3);
  writeImage("coin.png", 8);
  writeImage("coin@2x.png", 16);
  writeImage("coin@3x.png", 24);
  EXPECT_EQ(Image::named("coin")->scale(), 3);
  EXPECT_EQ(Image::named("coin")->scale(), 3);

  std::filesystem::remove(dir_ / "images" / "coin@3x.png");
  ASSERT_TRUE(Image::named("coin"));
  EXPECT_EQ(Image::named("coin")->scale(), 2);

  // The same file's name now a link to a picture outside the package.
  platform::test::TempDir elsewhere;
  Bitmap outside(16, 16);
  outside.clear(Color::rgb(200, 0, 0));
  outside.writePNG(elsewhere / "outside.png");
  std::filesystem::remove(dir_ / "images" / "coin@2x.png");
  std::filesystem::create_symlink(elsewhere / "outside.png", dir_ / "images" / "coin@2x.png");
  const auto coin = Image::named("coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->scale(), 1);
  EXPECT_EQ(coin->bitmap().pixel(0, 0), (Bitmap::RGBA{10, 20, 30, 255}));

  std::filesystem::remove(dir_ / "images" / "coin.png");
  EXPECT_FALSE(Image::named("coin"));
}

// The names asked for while recording, each once in the order first asked, read back from their
// record; an image warmed from it on another thread is the one the next `named` finds.
TEST_F(GraphicsImageNamed, TheNamesAskedForAreRecordedAndAWarmedImageIsTheOneFound) {
  setScale(3);
  writeImage("badge@3x.png", 6);
  writeImage("coin@3x.png", 6);
  Image::named("before");
  startRecordingImageNames();
  Image::named("coin");
  std::thread([] { Image::named("badge"); }).join();
  Image::named("coin");
  Image::named("absent");
  const auto record = stopRecordingImageNames();
  Image::named("after");
  EXPECT_EQ(parseImageNames(record), (std::vector<std::string>{"coin", "badge", "absent"}));
  EXPECT_EQ(parseImageNames("coin\n\nbadge"), (std::vector<std::string>{"coin", "badge"}));

  writeImage("shield@3x.png", 6);
  std::optional<Image> warmed;
  std::thread([&warmed] {
    warmImageNamed("shield");
    warmed = Image::named("shield");
  }).join();
  const auto shield = Image::named("shield");
  ASSERT_TRUE(shield && warmed);
  EXPECT_EQ(shield->sharedBitmap(), warmed->sharedBitmap());
}

TEST_F(GraphicsImageNamed, MissingBadOrEscapingNamesGiveNothing) {
  std::ofstream(dir_ / "images" / "broken.png") << "not a png";
  std::ofstream(dir_ / "secret.png") << "outside the images folder";
  EXPECT_FALSE(Image::named("absent"));
  EXPECT_FALSE(Image::named("broken"));
  EXPECT_FALSE(Image::named("../secret"));
  EXPECT_FALSE(Image::named(""));
}

}  // namespace
}  // namespace platform::ui
