// The phone's thirteen content modes: where an image lands in a rectangle.
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

// Draws a 10 by 10 red square into a transparent 50 by 50 bitmap once per listed mode, then reads
// back one pixel that must be red and, where given, one that must still be transparent.
TEST(GraphicsContentModes, PinnedModesKeepTheNaturalSizeAtTheirSide) {
  Bitmap red(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) red.setPixel(x, y, {255, 0, 0, 255});
  const Image image(red);
  struct Case {
    ContentMode mode;
    Point inside;   // a pixel the image covers
    Point outside;  // one it does not
  };
  // Center leaves (50 - 10) / 2 = 20 on each side, so the image covers 20 to 29 and holds 25 but
  // not 5. Redraw's negative outside point means there is no uncovered pixel to check.
  const Case cases[] = {
      {ContentMode::Center, {25, 25}, {5, 5}},       {ContentMode::Top, {25, 5}, {25, 45}},
      {ContentMode::Bottom, {25, 45}, {25, 5}},      {ContentMode::Left, {5, 25}, {45, 25}},
      {ContentMode::Right, {45, 25}, {5, 25}},       {ContentMode::TopLeft, {5, 5}, {45, 45}},
      {ContentMode::TopRight, {45, 5}, {5, 5}},      {ContentMode::BottomLeft, {5, 45}, {45, 5}},
      {ContentMode::BottomRight, {45, 45}, {5, 45}}, {ContentMode::Redraw, {5, 5}, {-1, -1}},
  };
  for (const auto& c : cases) {
    Bitmap target(50, 50);
    {
      // The canvas must be gone before the pixels are read, since its drawing may reach the bitmap
      // only then.
      Canvas canvas(target, 1);
      canvas.drawImage(image, {0, 0, 50, 50}, c.mode, Interpolation::None);
    }
    EXPECT_EQ(target.pixel(int(c.inside.x), int(c.inside.y)).r, 255) << static_cast<int>(c.mode);
    if (c.outside.x >= 0) {
      EXPECT_EQ(target.pixel(int(c.outside.x), int(c.outside.y)).a, 0) << static_cast<int>(c.mode);
    }
  }
  EXPECT_EQ(static_cast<int>(ContentMode::BottomRight), 12);
}

}  // namespace
}  // namespace platform::ui
