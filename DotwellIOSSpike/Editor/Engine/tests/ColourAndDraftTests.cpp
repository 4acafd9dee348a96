// Colours and their text forms, palette compaction, export as a playable drawing, name suffixes.
#include <Editor/Engine/PixelEditorDraft.h>
#include <Editor/Engine/PixelEditorDraftRaw.h>
#include <Editor/Engine/RGBA32.h>

#include <gtest/gtest.h>

#include <set>

namespace dotwell {
namespace {

constexpr RGBA32 kRed{255, 0, 0, 255};
constexpr RGBA32 kBlue{0, 0, 255, 255};
constexpr RGBA32 kWhite{255, 255, 255, 255};
constexpr RGBA32 kBlack{0, 0, 0, 255};

TEST(RGBA32Text, ParseHexReadsBothFormsAndRefusesEverythingElse) {
  struct Case {
    std::string_view text;
    std::optional<RGBA32> expected;
  };
  // Six digits mean full opacity; eight carry alpha in the last pair, so ff000080 ends in 0x80 and
  // gives alpha 128. One leading # is optional, and the digits after it must number exactly six or
  // eight: a space at either end is refused, not trimmed.
  const Case cases[] = {
      {"#FF0000", RGBA32{255, 0, 0, 255}},
      {"ff000080", RGBA32{255, 0, 0, 128}},
      {"#00FF0080", RGBA32{0, 255, 0, 128}},
      {"#00ff0080", RGBA32{0, 255, 0, 128}},
      {"FF0000", RGBA32{255, 0, 0, 255}},
      {"#0A0B0CFF", RGBA32{10, 11, 12, 255}},
      // The unsigned base-16 number rule admits one leading plus sign.
      {"+FFFFF", RGBA32{15, 255, 255, 255}},
      {"#FFF", std::nullopt},
      {"FF00", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"##FF0000", std::nullopt},
      {" FF0000", std::nullopt},
      {"#GG0000", std::nullopt},
      {"++FFFF", std::nullopt},
      {"#FF0000 ", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RGBA32::parseHex(c.text), c.expected) << c.text;
  }
}

TEST(RGBA32Text, WritesUpperCaseInBothFormsAndReadsThemBack) {
  const RGBA32 colour{10, 11, 12, 255};
  EXPECT_EQ(colour.hexRGBA(), "#0A0B0CFF");
  EXPECT_EQ(colour.hexRGB(), "#0A0B0C");
  // ABCDEF12 in hex. An alpha other than 255 shows what each form keeps: the eight-digit text
  // returns 18, while the six-digit one drops it and reads back as 255.
  const RGBA32 translucent{171, 205, 239, 18};
  EXPECT_EQ(RGBA32::parseHex(translucent.hexRGBA()), translucent);
  EXPECT_EQ(RGBA32::parseHex(translucent.hexRGB()), (RGBA32{171, 205, 239, 255}));
}

TEST(RGBA32Text, HueSaturationBrightness) {
  struct Case {
    RGBA32 colour;
    double hue, saturation, brightness;
  };
  // Hue is a fraction of a full turn, so green at 120 degrees is 1/3. For {255, 0, 128} the sixth
  // is (0 - 128) / 255, about -0.502; divided by 6 and wrapped by adding 1 it gives about 0.916.
  // Greys have no spread between channels and get hue and saturation 0. Alpha plays no part.
  const Case cases[] = {
      {kRed, 0, 1, 1},
      {{0, 255, 0, 255}, 1.0 / 3, 1, 1},
      {kBlue, 2.0 / 3, 1, 1},
      // Red the largest with blue above green: the remainder keeps its sign, then wraps.
      {{255, 0, 128, 255}, 1 - (128 / 255.0) / 6, 1, 1},
      {{128, 128, 128, 0}, 0, 0, 128 / 255.0},
      {{0, 0, 0, 255}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto hsb = c.colour.hueSaturationBrightness();
    EXPECT_NEAR(hsb.hue, c.hue, 1e-12) << c.colour.hexRGBA();
    EXPECT_NEAR(hsb.saturation, c.saturation, 1e-12) << c.colour.hexRGBA();
    EXPECT_NEAR(hsb.brightness, c.brightness, 1e-12) << c.colour.hexRGBA();
  }
}

TEST(PaletteCompaction, DropsUnusedMergesEqualColoursAndKeepsLayers) {
  // Cell -3 points at the second red, which merges into entry 1, so it becomes -1 with its sign
  // kept. No cell uses blue, and 0 stays the empty cell.
  const auto compacted = PixelEditorDraft::compactPalette({{1, -3, 0}}, {kRed, kBlue, kRed});
  EXPECT_EQ(compacted.colors, std::vector<RGBA32>{kRed});
  EXPECT_EQ(compacted.pixels, (PixelRows{{1, -1, 0}}));

  const auto empty = PixelEditorDraft::compactPalette({{0, 0}, {0, 0}}, {kRed, kBlue});
  EXPECT_TRUE(empty.colors.empty());
  EXPECT_EQ(empty.pixels, (PixelRows{{0, 0}, {0, 0}}));

  // Survivors keep their order; a cell past the palette (a damaged file) becomes empty.
  const auto order = PixelEditorDraft::compactPalette({{3, -2, 9}}, {kRed, kBlue, kWhite});
  // New numbers follow the old palette order, not the order of the cells: blue moves from 2 to 1
  // and white from 3 to 2, so {3, -2, 9} becomes {2, -1, 0}.
  EXPECT_EQ(order.colors, (std::vector<RGBA32>{kBlue, kWhite}));
  EXPECT_EQ(order.pixels, (PixelRows{{2, -1, 0}}));
}

TEST(DrawingExport, CompactsAndGivesEachExportItsOwnId) {
  const PixelEditorDraft draft("0b6c1c8e-6a4f-4c1e-9b8e-2a8f1c3d4e5f", "Cat", {{-1, 2}, {2, -1}},
                               {kWhite, kBlack, kRed, RGBA32{0, 0, 0, 10}}, {}, {});
  const auto first = draft.makeDrawingRaw();
  const auto second = draft.makeDrawingRaw();
  EXPECT_NE(first.id, second.id);
  EXPECT_TRUE(PixelEditorDraft::isDraftId(first.id)) << first.id;
  EXPECT_EQ(first.colors, second.colors);
  EXPECT_EQ(first.matrix, second.matrix);
  // Keys are the one-based cell values written as text, and the colours use the six-digit form
  // without alpha.
  EXPECT_EQ(first.colors, (std::map<std::string, std::string>{{"1", "#FFFFFF"}, {"2", "#000000"}}));
  EXPECT_EQ(first.matrix, (PixelRows{{-1, 2}, {2, -1}}));
  EXPECT_FALSE(first.difficulty.has_value());
  // The draft itself keeps all four colours.
  EXPECT_EQ(draft.colors.size(), 4u);

  // Colours that differ only in opacity stay two entries and export as two equal texts.
  const PixelEditorDraft alpha("0b6c1c8e-6a4f-4c1e-9b8e-2a8f1c3d4e5f", "A", {{1, 2}}, {kBlack, RGBA32{0, 0, 0, 10}}, {},
                               {});
  // Compaction compares all four channels, so the two blacks do not merge; only the shorter text
  // makes them look alike.
  const auto exported = alpha.makeDrawingRaw();
  EXPECT_EQ(exported.colors, (std::map<std::string, std::string>{{"1", "#000000"}, {"2", "#000000"}}));
}

TEST(DraftNames, SuffixIsFiveCharactersOfLettersAndDigits) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto suffix = PixelEditorDraft::makeNameSuffix();
    ASSERT_EQ(suffix.size(), 5u);
    for (char c : suffix) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << suffix;
    seen.insert(suffix);
  }
  // Five characters out of 36 give about 60 million suffixes, so 200 draws rarely collide. The
  // bound tolerates a chance repeat yet fails for a generator that keeps returning the same few
  // values.
  EXPECT_GT(seen.size(), 190u);
}

TEST(DraftIds, OnlyTheLowerCaseCanonicalFormIsAnId) {
  EXPECT_TRUE(PixelEditorDraft::isDraftId(PixelEditorDraft::makeDraftId()));
  EXPECT_TRUE(PixelEditorDraft::isDraftId("0b6c1c8e-6a4f-4c1e-9b8e-2a8f1c3d4e5f"));
  // In turn: upper case, a path, nothing, no dashes, one digit short, and a last character that is
  // not hexadecimal. The store names files after ids, so the form must stay this narrow.
  for (std::string_view bad : {"0B6C1C8E-6A4F-4C1E-9B8E-2A8F1C3D4E5F", "../x", "", "0b6c1c8e6a4f4c1e9b8e2a8f1c3d4e5f",
                               "0b6c1c8e-6a4f-4c1e-9b8e-2a8f1c3d4e5", "0b6c1c8e-6a4f-4c1e-9b8e-2a8f1c3d4e5g"}) {
    EXPECT_FALSE(PixelEditorDraft::isDraftId(bad)) << bad;
  }
}

}  // namespace
}  // namespace dotwell
