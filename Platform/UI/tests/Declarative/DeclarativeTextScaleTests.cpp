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

// Text cut with an ellipsis keeps its alignment on the cut line too: the last line of a centred
// heading sits in the middle of its frame, a trailing label's against the trailing edge.
TEST_F(DeclarativeTextScaleTest, TheLineCutWithAnEllipsisKeepsTheTextsAlignment) {
  struct Case {
    const char* text;
    double size, width, height;
    int lineLimit;
    TextAlignment alignment;
  };
  const Case cases[] = {{"Turn your words into pixel art", 30, 120, 150, 0, TextAlignment::Center},
                        {"Turn your words into pixel art", 22, 124, 72, 0, TextAlignment::Center},
                        {"Turn your words into pixel art", 22, 150, 40, 1, TextAlignment::Center},
                        {"Turn your words into pixel art", 22, 150, 40, 1, TextAlignment::Trailing},
                        {"Turn your words into pixel art", 22, 150, 40, 1, TextAlignment::Leading}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " in " + std::to_string(c.width) + " x " + std::to_string(c.height));
    show(ZStack({AnyView(Color::whiteColor()), Text(c.text)
                                                   .font(Font::system(c.size, FontWeight::Bold, true))
                                                   .foregroundColor(Color::black())
                                                   .multilineTextAlignment(c.alignment)
                                                   .lineLimit(c.lineLimit)
                                                   .frame(c.width, c.height)
                                                   .accessibilityIdentifier("label")}));
    const Rect frame = host->windowFrame(node("label"));
    const Bitmap shot = driver.render();
    // The ink of the last run of inked rows: the cut line.
    int minX = shot.width(), maxX = -1, lastMin = minX, lastMax = -1;
    for (int y = 0; y < shot.height(); ++y) {
      bool inked = false;
      for (int x = 0; x < shot.width(); ++x) {
        const auto p = shot.pixel(x, y);
        if (p.r < 100 && p.g < 100 && p.b < 100) minX = std::min(minX, x), maxX = std::max(maxX, x), inked = true;
      }
      if (!inked && maxX >= minX) lastMin = minX, lastMax = maxX, minX = shot.width(), maxX = -1;
    }
    ASSERT_GE(lastMax, lastMin) << "nothing drawn";
    // Well short of the frame's width, so a line padded out to it would show.
    ASSERT_LT(lastMax - lastMin + 1, c.width - 4) << "the cut line fills its frame: no case";
    const double gap = c.alignment == TextAlignment::Center ? 2.5 : 3;
    if (c.alignment == TextAlignment::Center)
      EXPECT_NEAR((lastMin + lastMax + 1) / 2.0, frame.midX(), gap) << "ink from " << lastMin << " to " << lastMax;
    else if (c.alignment == TextAlignment::Trailing)
      EXPECT_NEAR(lastMax + 1, frame.maxX(), gap) << "ink from " << lastMin << " to " << lastMax;
    else
      EXPECT_NEAR(lastMin, frame.minX(), gap) << "ink from " << lastMin << " to " << lastMax;
  }
}

}  // namespace
}  // namespace platform::ui::decl::test
