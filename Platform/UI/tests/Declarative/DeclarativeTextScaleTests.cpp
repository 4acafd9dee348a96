// Text shrunk to fit (a minimum scale factor): drawn where it was laid out, centred in its frame
// as text that fits is.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Graphics/Text.h>

#include <algorithm>
#include <string>

namespace platform::ui::decl::test {
namespace {

using DeclarativeTextScaleTest = DeclarativeFixture;

TEST_F(DeclarativeTextScaleTest, ShrunkTextStaysCentredInItsFrame) {
  struct Case {
    const char* text;
    TextAlignment alignment;
  };
  const Case cases[] = {{"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", TextAlignment::Leading},
                        {"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", TextAlignment::Center},
                        {"A new picture is waiting for you", TextAlignment::Center},
                        {"MMMM", TextAlignment::Center}};  // fits: the reference
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    show(ZStack({AnyView(Color::whiteColor()), Text(c.text)
                                                   .font(Font::system(28, FontWeight::Heavy))
                                                   .foregroundColor(Color::black())
                                                   .lineLimit(1)
                                                   .minimumScaleFactor(0.2)
                                                   .multilineTextAlignment(c.alignment)
                                                   .frame(160, 60)
                                                   .accessibilityIdentifier("label")}));
    const Rect frame = host->windowFrame(node("label"));
    const Bitmap shot = driver.render();
    int minX = shot.width(), maxX = -1;
    for (int y = static_cast<int>(frame.minY()); y < static_cast<int>(frame.maxY()); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const auto p = shot.pixel(x, y);
        if (p.r < 100 && p.g < 100 && p.b < 100) minX = std::min(minX, x), maxX = std::max(maxX, x);
      }
    }
    ASSERT_GE(maxX, minX) << "nothing drawn";
    EXPECT_NEAR((minX + maxX + 1) / 2.0, frame.midX(), 2.5) << "ink from " << minX << " to " << maxX;
    EXPECT_GE(minX, frame.minX() - 1);
    EXPECT_LE(maxX, frame.maxX() + 1);
  }
}

// A heading that wraps (no line limit) in a frame wider than its lines, shrunk or not: every
// line sits in the middle of the frame, not against its leading edge.
TEST_F(DeclarativeTextScaleTest, WrappedTextIsCentredLineByLineInAWiderFrame) {
  struct Case {
    const char* text;
    double size;
    double minimumScale;
  };
  const Case cases[] = {{"Turn your words into pixel art", 22, 0.7},
                        {"Turn your words into pixel art", 18, 0.7},
                        {"Turn your words into pixel art", 15, 1},
                        {"Transformez vos mots en pixel art", 22, 0.7},
                        {"Short", 22, 0.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size));
    show(ZStack({AnyView(Color::whiteColor()), Text(c.text)
                                                   .font(Font::system(c.size, FontWeight::Bold, true))
                                                   .foregroundColor(Color::black())
                                                   .multilineTextAlignment(TextAlignment::Center)
                                                   .minimumScaleFactor(c.minimumScale)
                                                   .frame(190, 60)
                                                   .accessibilityIdentifier("label")}));
    const Rect frame = host->windowFrame(node("label"));
    const Bitmap shot = driver.render();
    // The ink of each run of inked rows (a line of text) is centred on its own.
    int lines = 0, minX = shot.width(), maxX = -1;
    const auto endLine = [&] {
      if (maxX < minX) return;
      ++lines;
      EXPECT_NEAR((minX + maxX + 1) / 2.0, frame.midX(), 2.5) << "line " << lines << " from " << minX << " to " << maxX;
      minX = shot.width(), maxX = -1;
    };
    for (int y = std::max(0, static_cast<int>(frame.minY()) - 20);
         y < std::min(shot.height(), static_cast<int>(frame.maxY()) + 20); ++y) {
      bool inked = false;
      for (int x = 0; x < shot.width(); ++x) {
        const auto p = shot.pixel(x, y);
        if (p.r < 100 && p.g < 100 && p.b < 100) minX = std::min(minX, x), maxX = std::max(maxX, x), inked = true;
      }
      if (!inked) endLine();
    }
    endLine();
    EXPECT_GE(lines, 1) << "nothing drawn";
  }
}

}  // namespace
}  // namespace platform::ui::decl::test
