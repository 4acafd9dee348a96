#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::ui {
namespace {

const std::string kLong =
    "The quick brown fox jumps over the lazy dog while the painter fills every numbered cell of the picture";

TextStyle styled(Font font, Color color = Color::black()) {
  TextStyle s;
  s.font = std::move(font);
  s.color = color;
  return s;
}

int inkedPixels(const Bitmap& b) {
  int n = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y).a > 64 ? 1 : 0;
  return n;
}

TEST(GraphicsFonts, SystemRoundedFontAndFallbacks) {
  EXPECT_EQ(FontRegistry::systemRoundedFamily(), "Quicksand");
  EXPECT_TRUE(FontRegistry::isAvailable("Quicksand"));
  EXPECT_TRUE(FontRegistry::isAvailable("DejaVu Sans"));
  EXPECT_FALSE(FontRegistry::isAvailable("No Such Face 1234"));
  EXPECT_FALSE(FontRegistry::isAvailable(""));
  // A missing face still lays out, in the rounded fallback.
  const TextLayout missing("Hello", styled(Font::named("No Such Face 1234", 20)));
  const TextLayout rounded("Hello", styled(Font::system(20)));
  EXPECT_NEAR(missing.size().width, rounded.size().width, 0.01);
}

TEST(GraphicsText, MeasuresGrowWithSizeAndWeight) {
  const TextLayout small("Coins 1234", styled(Font::system(12)));
  const TextLayout large("Coins 1234", styled(Font::system(24)));
  const TextLayout bold("Coins 1234", styled(Font::system(24, FontWeight::Bold)));
  EXPECT_GT(small.size().width, 30);
  EXPECT_NEAR(large.size().width / small.size().width, 2, 0.15);
  EXPECT_GT(large.size().height, 24);
  EXPECT_LT(large.size().height, 40);
  EXPECT_GT(bold.size().width, large.size().width);
  EXPECT_EQ(small.lineCount(), 1);
  EXPECT_FALSE(small.isTruncated());
  EXPECT_EQ(small.appliedScale(), 1);
  const TextLayout empty("", TextStyle());
  EXPECT_EQ(empty.size(), (Size{0, 0}));
  EXPECT_EQ(empty.lineCount(), 0);
}

TEST(GraphicsText, WrapsToTheWidthAndTruncatesAtTheLineLimit) {
  TextStyle style = styled(Font::system(17));
  const TextLayout wrapped(kLong, style, 150);
  EXPECT_GT(wrapped.lineCount(), 3);
  EXPECT_LE(wrapped.size().width, 150);
  EXPECT_FALSE(wrapped.isTruncated());

  style.lineLimit = 2;
  const TextLayout limited(kLong, style, 150);
  EXPECT_EQ(limited.lineCount(), 2);
  EXPECT_TRUE(limited.isTruncated());
  EXPECT_LT(limited.size().height, wrapped.size().height / 1.5);

  style.truncateTail = false;
  const TextLayout cut(kLong, style, 150);
  EXPECT_EQ(cut.lineCount(), 2);
  EXPECT_TRUE(cut.isTruncated());
  EXPECT_NEAR(cut.size().height, limited.size().height, 1);

  // One line without a width: newlines are the only breaks.
  TextStyle one = styled(Font::system(17));
  one.lineLimit = 1;
  const TextLayout firstLine("first\nsecond\nthird", one);
  EXPECT_EQ(firstLine.lineCount(), 1);
  EXPECT_TRUE(firstLine.isTruncated());

  // A height limit cuts lines as a line limit does.
  const TextLayout boxed(kLong, styled(Font::system(17)), 150, 50);
  EXPECT_TRUE(boxed.isTruncated());
  EXPECT_LE(boxed.size().height, 50);
}

TEST(GraphicsText, MinimumScaleFactorShrinksUntilItFits) {
  TextStyle style = styled(Font::system(22, FontWeight::Bold));
  style.lineLimit = 1;
  style.minimumScaleFactor = 0.5;
  const TextLayout natural("Congratulations", styled(Font::system(22, FontWeight::Bold)));
  const double width = natural.size().width * 0.7;
  const TextLayout shrunk("Congratulations", style, width);
  EXPECT_LT(shrunk.appliedScale(), 0.75);
  EXPECT_GE(shrunk.appliedScale(), 0.5);
  EXPECT_FALSE(shrunk.isTruncated());
  EXPECT_LE(shrunk.size().width, width);
  EXPECT_EQ(shrunk.lineCount(), 1);

  // Past the factor: shrunk to the minimum and then truncated.
  const TextLayout floor("Congratulations", style, natural.size().width * 0.3);
  EXPECT_DOUBLE_EQ(floor.appliedScale(), 0.5);
  EXPECT_TRUE(floor.isTruncated());
  // Text that fits keeps its size.
  EXPECT_EQ(TextLayout("Hi", style, 200).appliedScale(), 1);
}

// The factor chosen is the largest that fits at the text's true size: laid out again at that size
// in the same box, the text fits whole, and a size one percent larger no longer does (it wraps past
// its line limit or is cut). Wrapped text in a height, kerned runs and line spacing (which does not
// grow with the font) all keep to it.
TEST(GraphicsText, ShrunkTextIsTheLargestSizeThatFitsItsBox) {
  struct Case {
    std::string text;
    double size;
    int lineLimit;
    double lineSpacing;
    double kerning;
    double widthShare;   // of the text's natural width
    double heightLines;  // the box's height in lines of the natural size; 0 for none
  };
  const Case cases[] = {
      {"LATER", 18.72, 1, 0, 0, 0.96, 0},
      {"Winter Wonderland", 22.88, 1, 0, 0, 0.71, 0},
      {"SIGN IN", 17.68, 1, 0, 1.5, 0.83, 0},
      {kLong, 15.6, 2, 0, 0, 0.38, 2.2},
      {kLong, 15.6, 0, 0, 0, 0.3, 3.1},
      {kLong, 15.6, 2, 6, 0, 0.41, 0},
      {"Congratulations, you did it", 13.52, 2, 0, 0, 0.33, 2.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20) + " at " + std::to_string(c.size));
    const auto styleAt = [&](double size, double minimumScale) {
      TextStyle s = styled(Font::system(size, FontWeight::Semibold));
      s.lineLimit = c.lineLimit;
      s.lineSpacing = c.lineSpacing;
      s.minimumScaleFactor = minimumScale;
      return s;
    };
    const auto layout = [&](double size, double minimumScale, double width, double height) {
      if (c.kerning == 0) return TextLayout(c.text, styleAt(size, minimumScale), width, height);
      const double kerning = c.kerning * size / c.size;  // given for the full size, shrinking with it
      return TextLayout(std::vector<TextRun>{{.text = c.text, .kerning = kerning}}, styleAt(size, minimumScale), width,
                        height);
    };
    const TextLayout natural = layout(c.size, 1, TextLayout::kUnbounded, TextLayout::kUnbounded);
    const double lineHeight = natural.size().height / std::max(1, natural.lineCount());
    const double width = natural.size().width * c.widthShare;
    const double height = c.heightLines > 0 ? lineHeight * c.heightLines : TextLayout::kUnbounded;

    const TextLayout shrunk = layout(c.size, 0.2, width, height);
    const double factor = shrunk.appliedScale();
    ASSERT_LT(factor, 1);
    EXPECT_FALSE(shrunk.isTruncated());
    EXPECT_LE(shrunk.size().width, width);
    const TextLayout atFactor = layout(c.size * factor, 1, width, height);
    EXPECT_FALSE(atFactor.isTruncated());
    EXPECT_NEAR(atFactor.size().width, shrunk.size().width, 1e-9);
    const TextLayout larger = layout(c.size * (factor + 0.01), 1, width, height);
    EXPECT_TRUE(larger.isTruncated()) << "factor " << factor;
  }
}

TEST(GraphicsText, AttributedRunsAndKerning) {
  const TextStyle style = styled(Font::system(17));
  const TextLayout plain("ABCDEF", style);
  const TextLayout spaced(std::vector<TextRun>{{"ABCDEF", std::nullopt, std::nullopt, std::nullopt, 0, 2}}, style);
  EXPECT_GT(spaced.size().width, plain.size().width + 4);
  const TextLayout mixed(std::vector<TextRun>{{"small ", Font::system(10), Color::rgb(255, 0, 0), {}, 0, 0},
                                              {"LARGE", Font::system(30, FontWeight::Black), {}, {}, 0, 0}},
                         style);
  EXPECT_GT(mixed.size().height, 30);
  Bitmap b(static_cast<int>(mixed.size().width * 2) + 8, static_cast<int>(mixed.size().height * 2) + 8);
  {
    Canvas c(b, 2);
    c.drawText(mixed, {2, 2});
  }
  bool red = false, black = false;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const auto p = b.pixel(x, y);
      if (p.a > 200 && p.r > 200 && p.g < 40) red = true;
      if (p.a > 200 && p.r < 40) black = true;
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(black);
}

TEST(GraphicsText, DrawsInsideItsBoxWithOutlines) {
  TextStyle style = styled(Font::system(20, FontWeight::Bold), Color::whiteColor());
  const TextLayout layout("Day 7", style);
  style.outlineColor = Color::black();
  style.outlineWidth = 2;
  const TextLayout outlined("Day 7", style);
  const auto draw = [](const TextLayout& l) {
    Bitmap b(120, 60);
    {
      Canvas c(b, 2);
      c.drawText(l, {5, 5});
    }
    return b;
  };
  const Bitmap plainPixels = draw(layout), outlinedPixels = draw(outlined);
  EXPECT_GT(inkedPixels(outlinedPixels), inkedPixels(plainPixels) * 1.3);
  // Nothing is drawn far above or left of the box's origin.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 120; ++x) EXPECT_LT(plainPixels.pixel(x, y).a, 32);
  bool dark = false;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x)
      dark = dark || (outlinedPixels.pixel(x, y).a > 200 && outlinedPixels.pixel(x, y).r < 30);
  EXPECT_TRUE(dark);
}

TEST(GraphicsText, ALayoutDrawnAgainMatchesAFreshOneUnderEachTransform) {
  // A layout keeps what it drew with for the next draw; one drawn at another scale, rotated or
  // moved must still look exactly as a layout drawn there for the first time.
  const TextStyle style = styled(Font::system(15, FontWeight::Semibold), Color::rgb(40, 90, 200));
  const TextLayout reused("Level 12 of 40", style, 120);
  struct Case {
    double scale;
    double turn;
    Point at;
  };
  const Case cases[] = {{1, 0, {4, 4}}, {3, 0, {4, 4}}, {3, 0, {9.5, 2.25}}, {2, 0.3, {20, 0}}, {1, 0, {4, 4}}};
  for (const Case& c : cases) {
    const auto draw = [&](const TextLayout& layout) {
      Bitmap b(480, 180);
      Canvas canvas(b, c.scale);
      canvas.rotate(c.turn);
      canvas.drawText(layout, c.at);
      canvas.flush();
      return b;
    };
    const Bitmap again = draw(reused);
    const Bitmap fresh = draw(TextLayout("Level 12 of 40", style, 120));
    ASSERT_GT(inkedPixels(fresh), 50);
    EXPECT_TRUE(std::equal(again.data(), again.data() + again.stride() * again.height(), fresh.data()))
        << "scale " << c.scale << ", turned " << c.turn << ", at " << c.at.x << ", " << c.at.y;
  }
}

TEST(GraphicsText, CJKFallsBackToAFaceThatHasIt) {
  const TextLayout layout("涂色游戏", styled(Font::system(20)));
  EXPECT_GT(layout.size().width, 60);
  Bitmap b(200, 60);
  {
    Canvas c(b, 2);
    c.drawText(layout, {0, 0});
  }
  EXPECT_GT(inkedPixels(b), 200);
}

TEST(GraphicsText, AlignmentPlacesLinesWithinTheBox) {
  TextStyle style = styled(Font::system(17));
  style.alignment = TextAlignment::Center;
  const TextLayout centred("a much longer first line\nshort", style);
  style.alignment = TextAlignment::Leading;
  const TextLayout leading("a much longer first line\nshort", style);
  EXPECT_NEAR(centred.size().width, leading.size().width, 0.01);
  const auto firstInkX = [](const TextLayout& l, int row) {
    Bitmap b(static_cast<int>(l.size().width) + 10, static_cast<int>(l.size().height) + 10);
    {
      Canvas c(b, 1);
      c.drawText(l, {0, 0});
    }
    for (int x = 0; x < b.width(); ++x)
      for (int y = row; y < row + 8; ++y)
        if (b.pixel(x, y).a > 64) return x;
    return -1;
  };
  const int secondRow = static_cast<int>(centred.size().height * 0.6);
  EXPECT_GT(firstInkX(centred, secondRow), firstInkX(leading, secondRow) + 30);
}

// A text cut to its box draws the lines it was measured with under every scale: the cut is not
// judged again under the surface's own metrics, where a second line could slip out of the box.
TEST(GraphicsText, ACutTextDrawsOnlyItsMeasuredLinesAtEveryScale) {
  TextStyle style = styled(Font::system(24, FontWeight::Bold));
  for (TextAlignment alignment : {TextAlignment::Center, TextAlignment::Leading}) {
    style.alignment = alignment;
    for (double height : {28.06, 29.0, 31.0}) {
      const TextLayout cut("Every element, one screen", style, 250, height);
      ASSERT_TRUE(cut.isTruncated());
      ASSERT_EQ(cut.lineCount(), 1);
      for (double scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE("box height " + std::to_string(height) + " at " + std::to_string(scale) + "x");
        Bitmap b(static_cast<int>(340 * scale), static_cast<int>(100 * scale));
        {
          Canvas c(b, scale);
          c.drawText(cut, {0, 0});
        }
        int lowestInk = -1;
        for (int y = 0; y < b.height(); ++y)
          for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y).a > 64) lowestInk = y;
        ASSERT_GE(lowestInk, 0) << "nothing drawn";
        EXPECT_LE(lowestInk, (cut.size().height + 2) * scale);
      }
    }
  }
}

TEST(GraphicsText, SmallDigitsSitAtTheFontsOwnAdvances) {
  // Four equal digits at a few pixels a glyph: each glyph's ink centre must lie one advance after
  // the one before. Glyphs put on whole pixels were up to half a pixel off, a gap that read as
  // "11 11".
  struct Case {
    double size;
    double scale;
  };
  for (const Case c : {Case{8, 1}, Case{9, 1}, Case{9.5, 1}, Case{4.5, 2}}) {
    SCOPED_TRACE(testing::Message() << c.size << " pt at " << c.scale);
    const TextLayout layout("1111", styled(Font::system(c.size, FontWeight::Bold)));
    const double advance = layout.size().width / 4;
    Bitmap b(static_cast<int>((layout.size().width + 8) * c.scale),
             static_cast<int>((layout.size().height + 4) * c.scale));
    {
      Canvas canvas(b, c.scale);
      canvas.drawText(layout, {2.3, 2});
    }
    // Ink by column, then the centre of each quarter's ink.
    std::vector<double> column(static_cast<std::size_t>(b.width()), 0);
    for (int x = 0; x < b.width(); ++x)
      for (int y = 0; y < b.height(); ++y) column[static_cast<std::size_t>(x)] += b.pixel(x, y).a;
    std::vector<double> centres;
    for (int g = 0; g < 4; ++g) {
      const double from = (2.3 + g * advance) * c.scale, to = (2.3 + (g + 1) * advance) * c.scale;
      double sum = 0, weighted = 0;
      for (int x = static_cast<int>(from); x < static_cast<int>(std::ceil(to)) && x < b.width(); ++x) {
        // Pixel x covers [x, x + 1): only the part inside this glyph's advance counts.
        const double share = std::clamp(std::min<double>(x + 1, to) - std::max<double>(x, from), 0.0, 1.0);
        sum += column[static_cast<std::size_t>(x)] * share;
        weighted += column[static_cast<std::size_t>(x)] * share * (x + 0.5);
      }
      ASSERT_GT(sum, 0);
      centres.push_back(weighted / sum / c.scale);
    }
    for (std::size_t g = 1; g < centres.size(); ++g)
      EXPECT_NEAR(centres[g] - centres[g - 1], advance, 0.2 / c.scale + 0.05) << "glyph " << g;
  }
}

TEST(GraphicsFonts, AFaceAliasIsTheRoundedFontAtItsWeight) {
  // A face the app names but this machine lacks, made the rounded font at a weight: it is known,
  // measures as that weight of the rounded font, and a face that is installed is left alone.
  FontRegistry::registerFaceAlias("Alias Rounded Heavy 1234", FontWeight::Black);
  FontRegistry::registerFaceAlias("DejaVu Sans", FontWeight::Black);
  EXPECT_TRUE(FontRegistry::isAvailable("Alias Rounded Heavy 1234"));
  EXPECT_TRUE(FontRegistry::isAlias("Alias Rounded Heavy 1234"));
  EXPECT_FALSE(FontRegistry::isAlias("DejaVu Sans"));
  EXPECT_FALSE(FontRegistry::isAlias("No Such Face 1234"));
  const TextLayout aliased("Hello there", styled(Font::named("Alias Rounded Heavy 1234", 20)));
  const TextLayout black("Hello there", styled(Font::system(20, FontWeight::Black)));
  const TextLayout regular("Hello there", styled(Font::system(20)));
  EXPECT_NEAR(aliased.size().width, black.size().width, 0.01);
  EXPECT_GT(aliased.size().width, regular.size().width + 0.5);
}

}  // namespace
}  // namespace platform::ui
