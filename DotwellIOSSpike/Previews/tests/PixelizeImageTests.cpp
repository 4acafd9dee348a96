// The editor's picture import from a picked file's data: empty, not a picture, over 32 MiB and
// over the pixel budget give nothing (the last two before any pixel is decoded); a small PNG
// drawn here converts on the I/O pool to its grid.
#include <Previews/PixelizeImage.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

namespace dotwell {
namespace {

/// A PNG whose header claims `width` × `height` pixels, with no pixel data behind it.
std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (const auto v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  for (const std::uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);  // depth, RGBA, …, CRC left zero
  return bytes;
}

TEST(PixelizeImageData, RefusesWhatItCannotTakeAndConvertsASmallPicture) {
  platform::test::TestLoop loop;
  EXPECT_FALSE(loop.await(pixelizeImageData({}, 30)));
  EXPECT_FALSE(loop.await(pixelizeImageData(std::vector<std::uint8_t>(64, 0x42), 30)));
  EXPECT_FALSE(loop.await(pixelizeImageData(std::vector<std::uint8_t>(kMaxPixelizeDataBytes + 1, 0), 30)));
  EXPECT_FALSE(loop.await(pixelizeImageData(pngHeaderOnly(20000, 20000), 30)));

  platform::ui::Bitmap picture(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      picture.setPixel(x, y,
                       x < 4 ? platform::ui::Bitmap::RGBA{250, 0, 0, 255} : platform::ui::Bitmap::RGBA{0, 0, 250, 255});
  const auto result = loop.await(pixelizeImageData(picture.encodePNG(), 30));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->pixels.size(), 6u);  // the centred 6 × 6 square, columns 1 … 6
  EXPECT_EQ(result->colors.size(), 2u);
  const auto fromImage = loop.await(pixelizeImage(platform::ui::Image(picture), 30));
  EXPECT_EQ(fromImage, result);
}

}  // namespace
}  // namespace dotwell
