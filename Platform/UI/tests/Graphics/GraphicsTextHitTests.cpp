// Character lookup in laid-out text, the used rectangle, and underline / strike-through runs.
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Text.h>

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

// Lays out short strings and asks the layout which character lies at a point, then renders
// decorated runs into small bitmaps and counts the pixels with any alpha.
TEST(GraphicsTextHit, CharacterIndexFollowsThePoint) {
  TextStyle style;
  style.font = Font::system(20);
  const TextLayout layout("abc défg", style, 400);
  const Rect used = layout.usedRect();
  EXPECT_EQ(used.minX(), 0);
  EXPECT_GT(used.width(), 40);
  const double y = used.midY();
  EXPECT_EQ(layout.characterIndexAtPoint({1, y}), 0u);
  EXPECT_EQ(layout.characterIndexAtPoint({used.maxX() - 1, y}), 7u);    // characters, not bytes
  EXPECT_EQ(layout.characterIndexAtPoint({used.maxX() + 100, y}), 7u);  // beside the line: its nearest character
  EXPECT_FALSE(TextLayout("", style).characterIndexAtPoint({0, 0}));

  TextStyle centred = style;
  centred.alignment = TextAlignment::Center;
  // Centring moves the used rectangle to (400 - text width) / 2, so a start beyond 150 holds for
  // text narrower than 100.
  const TextLayout middle("ab", centred, 400);
  EXPECT_GT(middle.usedRect().minX(), 150);
}

TEST(GraphicsTextHit, UnderlineAndStrikethroughDrawLines) {
  TextStyle style;
  style.font = Font::system(30);
  const auto ink = [&](TextRun run) {
    Bitmap b(200, 60);
    {
      // The inner block destroys the canvas before any pixel of the bitmap is read.
      Canvas c(b, 1);
      c.drawText(TextLayout(std::vector<TextRun>{std::move(run)}, style), {0, 0});
    }
    int count = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x) count += b.pixel(x, y).a > 0;
    return count;
  };
  // The baseline for the strict comparisons: a line adds to the count only where it colours pixels
  // these glyphs leave blank.
  const int plain = ink(TextRun{.text = "__ii"});
  EXPECT_GT(ink(TextRun{.text = "__ii", .underline = true}), plain);
  EXPECT_GT(ink(TextRun{.text = "__ii", .strikethrough = true}), plain);
}

}  // namespace
}  // namespace platform::ui
