// Attributed text: runs without a colour of their own take the environment's, coloured runs keep
// theirs, and a rebuild with another run colour redraws it.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/AttributedText.h>

#include <cmath>

namespace platform::ui::decl::test {
namespace {

class DeclarativeAttributedTextTest : public DeclarativeFixture {
 protected:
  /// Pixels of the frame of node `id` whose colour is near `c` (the text's inked pixels).
  int inkedPixels(std::string_view id, Color c, bool leftHalf) {
    const Rect f = host->windowFrame(node(id));
    int count = 0;
    const double from = leftHalf ? f.minX() : f.midX();
    const double to = leftHalf ? f.midX() : f.maxX();
    for (int y = static_cast<int>(f.minY()); y < static_cast<int>(f.maxY()); ++y) {
      for (int x = static_cast<int>(from); x < static_cast<int>(to); ++x) {
        const auto p = driver.pixel(x, y);
        if (std::abs(p.r - c.red * 255) < 40 && std::abs(p.g - c.green * 255) < 40 && std::abs(p.b - c.blue * 255) < 40)
          ++count;
      }
    }
    return count;
  }
};

TEST_F(DeclarativeAttributedTextTest, PlainRunsTakeTheEnvironmentColourAndColouredRunsKeepTheirs) {
  const Color red = Color::rgb(220, 0, 0);
  const Color blue = Color::rgb(0, 0, 220);
  auto view = [&](Color runColour) {
    return ZStack({Color::whiteColor(), Text({{.text = "HHHH"}, {.text = "HHHH", .color = runColour}})
                                            .font(Font::system(20, FontWeight::Heavy))
                                            .foregroundColor(Color::black())
                                            .fixedSize()
                                            .accessibilityIdentifier("runs")});
  };
  show(view(red));
  EXPECT_TRUE(showsText("HHHHHHHH"));
  EXPECT_GT(inkedPixels("runs", Color::black(), true), 20) << "the plain run is black";
  EXPECT_EQ(inkedPixels("runs", red, true), 0);
  EXPECT_GT(inkedPixels("runs", red, false), 20) << "the coloured run is red";
  EXPECT_EQ(inkedPixels("runs", Color::black(), false), 0);

  show(view(blue));
  EXPECT_EQ(inkedPixels("runs", red, false), 0) << "a new run colour is drawn";
  EXPECT_GT(inkedPixels("runs", blue, false), 20);
}

}  // namespace
}  // namespace platform::ui::decl::test
