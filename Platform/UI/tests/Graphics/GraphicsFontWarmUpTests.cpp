// The record of the fonts a thread's text uses: each font once, in the order first used, for
// measuring and for drawing (with the draw's transform); only while recording and only on the
// recording thread. A record reads back what it was made from, a damaged line is skipped, and a
// font warmed from it measures and draws exactly as one loaded on first use.
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FontWarmUp.h>
#include <Platform/UI/Graphics/Text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace platform::ui {
namespace {

TextStyle fontUseStyle(Font font) {
  TextStyle s;
  s.font = std::move(font);
  return s;
}

Bitmap drawnForFontUse(const TextLayout& layout, double scale) {
  Bitmap b(160, 60);
  Canvas canvas(b, scale);
  canvas.drawText(layout, {3, 2});
  canvas.flush();
  return b;
}

// Runs `work` on a thread of its own: a thread that has loaded no font yet.
template <typename Work>
void onThreadWithoutFonts(Work work) {
  std::thread thread(work);
  thread.join();
}

TEST(GraphicsFontWarmUp, RecordsEachFontOnceInTheOrderFirstUsed) {
  std::vector<FontUse> uses;
  onThreadWithoutFonts([&] {
    const TextLayout before("Not recorded", fontUseStyle(Font::system(41)));
    startRecordingFontUses();
    const TextLayout first("Coins 12", fontUseStyle(Font::system(17)));
    const TextLayout again("Other text, same font", fontUseStyle(Font::system(17)));
    const TextLayout bold("Level 3", fontUseStyle(Font::system(12, FontWeight::Bold)));
    drawnForFontUse(first, 3);
    drawnForFontUse(first, 3);
    // Laid out on another thread meanwhile: that thread's fonts are its own.
    onThreadWithoutFonts([] { const TextLayout elsewhere("Elsewhere", fontUseStyle(Font::system(29))); });
    uses = parseFontUses(stopRecordingFontUses());
    const TextLayout after("Not recorded either", fontUseStyle(Font::system(43)));
    EXPECT_EQ(stopRecordingFontUses(), "");
  });
  ASSERT_EQ(uses.size(), 3u);
  EXPECT_EQ(uses[0].target, FontUse::Target::Measuring);
  EXPECT_NE(uses[0].description.find("17"), std::string::npos) << uses[0].description;
  EXPECT_EQ(uses[1].target, FontUse::Target::Measuring);
  EXPECT_NE(uses[1].description.find("Bold"), std::string::npos) << uses[1].description;
  EXPECT_NE(uses[1].description.find("12"), std::string::npos) << uses[1].description;
  // The draw names the same font as the measuring, at the canvas's scale.
  EXPECT_EQ(uses[2].target, FontUse::Target::Image);
  EXPECT_EQ(uses[2].description, uses[0].description);
  EXPECT_EQ(uses[2].xx, 3);
  EXPECT_EQ(uses[2].yy, 3);
  EXPECT_EQ(uses[2].xy, 0);
  EXPECT_EQ(uses[2].yx, 0);
  for (const auto& use : uses) {
    for (const char* size : {"29", "41", "43"}) EXPECT_EQ(use.description.find(size), std::string::npos) << size;
  }
}

TEST(GraphicsFontWarmUp, ARecordReadsBackAndSkipsWhatIsNotAUse) {
  const std::vector<FontUse> uses{
      {FontUse::Target::Measuring, "Quicksand Bold 17px", 1, 0, 0, 1},
      {FontUse::Target::Image, "Quicksand 12.5px", 3, 0, 0, 3},
      {FontUse::Target::Recording, "DejaVu Sans Italic 9px", 0.5, 0.25, -0.25, 0.5},
  };
  const std::string record = formatFontUses(uses);
  EXPECT_EQ(parseFontUses(record), uses);

  const struct {
    const char* line;
    bool kept;
  } cases[] = {
      {"m\tQuicksand 20px", true},
      {"i\t2 0 0 2\tQuicksand 20px", true},
      {"r\t1 0 0 1\tQuicksand 20px", true},
      {"", false},
      {"garbage", false},
      {"x\tQuicksand 20px", false},         // no such target
      {"m Quicksand 20px", false},          // no tab after the target
      {"m\t", false},                       // no font
      {"i\tQuicksand 20px", false},         // a draw without its transform
      {"i\t2 0 0\tQuicksand 20px", false},  // too few numbers
      {"i\t2 0 0 2 5\tQuicksand 20px", false},
      {"i\t2 0 0 two\tQuicksand 20px", false},
      {"i\tnan 0 0 2\tQuicksand 20px", false},
      {"i\tinf 0 0 2\tQuicksand 20px", false},
      {"i\t1e9 0 0 2\tQuicksand 20px", false},  // far beyond any screen's scale
      {"i\t0 0 0 0\tQuicksand 20px", false},    // flattens the text
      {"i\t1 2 2 4\tQuicksand 20px", false},
      {"m\tQuick\x01sand 20px", false},
      {"m\t\xff\xfe 20px", false},  // not UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Each line between two good ones: a bad line costs only itself.
    const std::string damaged = record + c.line + "\n" + record;
    EXPECT_EQ(parseFontUses(damaged).size(), c.kept ? 7u : 6u);
  }
  // A record cut off in a line's transform keeps the lines before the cut.
  EXPECT_EQ(parseFontUses(record.substr(0, record.rfind('\t') - 3)).size(), 2u);
  EXPECT_EQ(parseFontUses(std::string(record.size(), '\0')).size(), 0u);
}

TEST(GraphicsFontWarmUp, AWarmedFontMeasuresAndDrawsAsOneLoadedOnFirstUse) {
  const TextLayout probe("Coins 1234 · Gg", fontUseStyle(Font::system(19, FontWeight::Semibold)));
  std::vector<FontUse> uses;
  Size loadedSize;
  Bitmap loaded;
  onThreadWithoutFonts([&] {
    startRecordingFontUses();
    const TextLayout layout("Coins 1234 · Gg", fontUseStyle(Font::system(19, FontWeight::Semibold)));
    loadedSize = layout.size();
    loaded = drawnForFontUse(layout, 2);
    uses = parseFontUses(stopRecordingFontUses());
  });
  ASSERT_EQ(uses.size(), 2u);
  // A damaged use among them (a face that is not installed, a transform that cannot be inverted)
  // loads nothing and breaks nothing.
  uses.insert(uses.begin(), FontUse{FontUse::Target::Image, "No Such Face 1234 15px", 0, 0, 0, 0});
  uses.push_back(FontUse{FontUse::Target::Recording, "No Such Face 1234 15px", 2, 0, 0, 2});
  Size warmedSize;
  Bitmap warmed;
  onThreadWithoutFonts([&] {
    for (const auto& use : uses) warmFontUse(use);
    const TextLayout layout("Coins 1234 · Gg", fontUseStyle(Font::system(19, FontWeight::Semibold)));
    warmedSize = layout.size();
    warmed = drawnForFontUse(layout, 2);
  });
  EXPECT_EQ(warmedSize, loadedSize);
  EXPECT_EQ(loadedSize, probe.size());
  ASSERT_EQ(warmed.height(), loaded.height());
  EXPECT_TRUE(std::equal(warmed.data(), warmed.data() + warmed.stride() * warmed.height(), loaded.data()));
}

}  // namespace
}  // namespace platform::ui
