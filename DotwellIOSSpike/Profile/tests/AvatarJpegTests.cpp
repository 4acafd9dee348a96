// The avatar file: its pixel size for the photos people pick, white under transparency, the
// JPEG read back, private files with fresh names, and nothing left by a failed write or removed
// outside the avatar folder.
#include "ProfileTestSupport.h"

#include <Profile/AvatarJpeg.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/AtomicFileTestHooks.h>
#include <Platform/Storage/StorageError.h>
#include <Platform/UI/Graphics/JPEG.h>

#include <cerrno>
#include <span>

namespace dotwell::test {
namespace {

namespace fs = std::filesystem;
using platform::ui::Bitmap;
using platform::ui::Image;

// Pixels are counted in width and height; scale only sets how many of them make a point, so 1200 x
// 900 at 3x stands for a picture of 400 x 300 points.
Image solid(int width, int height, double scale, Bitmap::RGBA colour) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, colour);
  return Image(std::move(bitmap), scale);
}

class AvatarJpegTest : public ProfileFixture {};

TEST_F(AvatarJpegTest, PicturesBecomeAtMost1024PixelsOnTheirLongerSide) {
  struct Case {
    const char* name;
    int width, height;
    double scale;
    int expectedWidth, expectedHeight;
  };
  // The limit is on pixels, not points: 1200 x 900 at 3x is 400 points wide, yet it shrinks to
  // 1024, and 900 * 1024 / 1200 gives 768. For the strip, 1 * 1024 / 3000 is about 0.34, which
  // must come out as one row, since an image with no rows could not be encoded.
  const Case cases[] = {
      {"camera photo", 4032, 3024, 1, 1024, 768},
      {"400 x 300 points at 3x", 1200, 900, 3, 1024, 768},
      {"a thin strip keeps one row", 3000, 1, 1, 1024, 1},
      {"small stays as it is", 512, 512, 2, 512, 512},
      {"a single pixel", 1, 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto written = writeAvatarJpeg(solid(c.width, c.height, c.scale, {40, 120, 200, 255}));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->first.bitmap().width(), c.expectedWidth);
    EXPECT_EQ(written->first.bitmap().height(), c.expectedHeight);
    // One pixel to a point whatever scale came in, so the size in points matches the file's
    // pixels.
    EXPECT_EQ(written->first.scale(), 1);
    const auto bytes = platform::readFile(written->second, 16 << 20);
    ASSERT_TRUE(bytes);
    const auto decoded = platform::ui::decodeJPEG(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(decoded) << "the file is a JPEG";
    EXPECT_EQ(decoded->width(), c.expectedWidth);
    EXPECT_EQ(decoded->height(), c.expectedHeight);
    // JPEG is lossy, so the blue of 200 may come back as anything from 188 to 212.
    EXPECT_NEAR(decoded->pixel(0, 0).b, 200, 12);
  }
}

TEST_F(AvatarJpegTest, TransparencyTurnsWhiteAndTheOutputIsOpaque) {
  Bitmap bitmap(8, 8);
  bitmap.setPixel(0, 0, {255, 0, 0, 255});
  bitmap.setPixel(1, 0, {0, 0, 255, 128});  // half-covered blue over white
  const Image rendered = renderAvatarImage(Image(std::move(bitmap)));
  EXPECT_EQ(rendered.bitmap().pixel(0, 0), (Bitmap::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(rendered.bitmap().pixel(5, 5), (Bitmap::RGBA{255, 255, 255, 255}));
  const auto half = rendered.bitmap().pixel(1, 0);
  EXPECT_EQ(half.a, 255);
  // Alpha 128 covers 128/255 of the pixel. Red is then 0 + 255 * 127/255 = 127, and blue is 128 +
  // 127 = 255; the tolerances leave room for rounding.
  EXPECT_NEAR(half.r, 127, 2);
  EXPECT_NEAR(half.b, 255, 1);
}

TEST_F(AvatarJpegTest, EachPickIsAPrivateFileOfItsOwnInTheTemporaryFolder) {
  const auto first = writeAvatarJpeg(solid(64, 64, 1, {1, 2, 3, 255}));
  // The same pixels again: a name made from the contents alone would collide here, and the second
  // pick would overwrite the first.
  const auto second = writeAvatarJpeg(solid(64, 64, 1, {1, 2, 3, 255}));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->second, second->second);
  const fs::path tmp = platform::Container::shared().tmp();
  for (const auto& path : {first->second, second->second}) {
    EXPECT_EQ(fs::path(path).parent_path(), tmp);
    EXPECT_EQ(fs::path(path).extension(), ".jpg");
    // Compared for equality, so a single bit for group or others fails the test: the mode is
    // exactly 0600, and the folder's below is 0700.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(fs::status(tmp).permissions() & fs::perms::all, fs::perms::owner_all);

  removeTemporaryFile(first->second);
  EXPECT_FALSE(fs::exists(first->second));
  EXPECT_NO_THROW(removeTemporaryFile(std::nullopt));
  // Nothing outside the avatar folder is removed, whatever path is handed over.
  const fs::path outside = dir / "keep.jpg";
  platform::writeFileAtomically(outside, std::string_view("keep"));
  EXPECT_THROW(removeTemporaryFile(outside.string()), std::invalid_argument);
  // This path starts with the avatar folder but climbs out of it through "..", so comparing the
  // beginning of the text would let it pass.
  EXPECT_THROW(removeTemporaryFile((tmp / ".." / "keep.jpg").string()), std::invalid_argument);
  EXPECT_TRUE(fs::exists(outside));
}

TEST_F(AvatarJpegTest, AFailedWriteGivesNothingAndLeavesNoFile) {
  const fs::path tmp = platform::Container::shared().tmp();
  // The disk refuses the write. (A file where the folder belongs no longer does: the container
  // sets it aside and makes the folder anew.)
  platform::detail::AtomicFileTestHooks::setBeforeRename(
      [](const fs::path& temp) { throw platform::StorageError("rename", temp, ENOSPC); });
  // The hook throws just before the rename, when the temporary file is already there. The
  // exception must end as an empty result, and that temporary file must go too.
  const auto written = writeAvatarJpeg(solid(32, 32, 1, {9, 9, 9, 255}));
  // The hook is static and would refuse later writes as well. With it cleared, the last check
  // fails because of its empty bitmap and not because of the disk.
  platform::detail::AtomicFileTestHooks::setBeforeRename(nullptr);
  EXPECT_FALSE(written);
  EXPECT_TRUE(!fs::exists(tmp) || fs::is_empty(tmp)) << "no file left";
  EXPECT_FALSE(writeAvatarJpeg(Image(Bitmap())));
}

}  // namespace
}  // namespace dotwell::test
