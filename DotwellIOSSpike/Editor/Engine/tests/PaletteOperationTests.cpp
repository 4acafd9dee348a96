// Adding, replacing, deleting and migrating colours, with the palette order and the remapping
// of both layers.
#include "SessionTestSupport.h"

#include <gtest/gtest.h>

namespace dotwell {
namespace {

using test::cellAt;
using test::kTestBlue;
using test::kTestGreen;
using test::kTestRed;

// A cell value of n is palette entry n - 1 in the foreground, -n the same entry in the background,
// and 0 is empty. Green lands between red and blue, so blue moves from entry 1 to 2 and its cells
// from 2 and -2 to 3 and -3. One undo must bring back palette and cells together, or the values
// would name the wrong colours.
TEST(PaletteOperations, AddingOrdersByHueAndRemapsBothLayers) {
  PixelEditorSession session({{1, 2}, {-2, -1}}, {kTestRed, kTestBlue});
  EXPECT_TRUE(session.addColor(kTestGreen, true));
  EXPECT_EQ(session.paletteStorage, (std::vector<RGBA32>{kTestRed, kTestGreen, kTestBlue}));
  EXPECT_EQ(session.grid.pixels, (PixelRows{{1, 3}, {-3, -1}}));
  EXPECT_EQ(session.lastAddedColorIndex, 1);
  EXPECT_EQ(session.selectedColorIndex, 1);
  session.undo();
  EXPECT_EQ(session.paletteStorage, (std::vector<RGBA32>{kTestRed, kTestBlue}));
  EXPECT_EQ(session.grid.pixels, (PixelRows{{1, 2}, {-2, -1}}));
}

TEST(PaletteOperations, AddingWithoutSelectingKeepsTheSelectedColour) {
  PixelEditorSession session({{2}}, {kTestRed, kTestBlue});
  session.selectColor(1);  // blue
  EXPECT_TRUE(session.addColor(kTestGreen, false));
  // Compared by colour, not by index: green goes in before blue, so the selected index has to move
  // from 1 to 2 to stay on blue.
  EXPECT_EQ(session.paletteStorage[static_cast<std::size_t>(session.selectedColorIndex)], kTestBlue);
}

TEST(PaletteOperations, AddingAColourAlreadyThereOrToAFullPalette) {
  PixelEditorSession session({{1}}, {kTestRed, kTestBlue});
  // The add is refused, yet the index of the existing entry is still reported. The selection
  // follows it when the second argument is true, and neither call makes an undo step.
  EXPECT_FALSE(session.addColor(kTestBlue, false));
  EXPECT_EQ(session.lastAddedColorIndex, 1);
  EXPECT_EQ(session.selectedColorIndex, 0);
  EXPECT_FALSE(session.addColor(kTestBlue, true));
  EXPECT_EQ(session.selectedColorIndex, 1);
  EXPECT_FALSE(session.history.canUndo());

  // A palette holds at most 255 colours. These differ in their red byte, so none is a duplicate,
  // and green is refused for lack of room.
  std::vector<RGBA32> full;
  for (int i = 0; i < 255; ++i) full.push_back(RGBA32{static_cast<std::uint8_t>(i), 0, 0, 255});
  PixelEditorSession crowded({{1}}, full);
  EXPECT_FALSE(crowded.addColor(kTestGreen, true));
  EXPECT_EQ(crowded.paletteStorage.size(), 255u);
}

TEST(PaletteOperations, APendingPreviewKeepsIndicesWhereTheyAre) {
  PixelEditorSession session({{0, 0}, {0, 0}}, {kTestRed, kTestBlue});
  session.selectTool(PixelEditorToolType::line);
  // The first tap of a line leaves a preview whose cells already hold palette values. Sorting the
  // palette now would change the colours they name, so the new colour goes to the end.
  session.tap(0, 0);
  EXPECT_TRUE(session.addColor(kTestGreen, false));
  EXPECT_EQ(session.paletteStorage.back(), kTestGreen);
  EXPECT_FALSE(session.migrateColor(0, 1));
  // Green at entry 2 is used by no cell, so it is the pending preview that makes this deletion
  // fail.
  EXPECT_FALSE(session.deleteColor(2));
  EXPECT_EQ(session.paletteStorage.size(), 3u);
}

TEST(PaletteOperations, ReplacingSelectsTheEditedEntryWhereverItLands) {
  PixelEditorSession session({{1, 2}, {0, 0}}, {kTestRed, kTestBlue});
  // Replacing a colour by itself is no edit and leaves no undo step.
  session.replaceColor(1, kTestBlue);
  EXPECT_FALSE(session.history.canUndo());
  session.replaceColor(0, RGBA32{0, 0, 128, 255});  // dark blue: the same hue as blue, darker
  EXPECT_EQ(session.paletteStorage, (std::vector<RGBA32>{RGBA32{0, 0, 128, 255}, kTestBlue}));
  EXPECT_EQ(session.selectedColorIndex, 0);
  EXPECT_EQ(session.grid.pixels, (PixelRows{{1, 2}, {0, 0}}));
  // Entry 1 becomes red and sorts to the front, pushing dark blue to entry 1. The cell values 1
  // and 2 therefore swap, and the selection follows the edited entry to 0.
  session.replaceColor(1, kTestRed);
  EXPECT_EQ(session.paletteStorage, (std::vector<RGBA32>{kTestRed, RGBA32{0, 0, 128, 255}}));
  EXPECT_EQ(session.selectedColorIndex, 0);
  EXPECT_EQ(session.grid.pixels, (PixelRows{{2, 1}, {0, 0}}));
}

TEST(PaletteOperations, DeleteRefusesColoursInUseAndShiftsTheSelection) {
  PixelEditorSession session({{1, -3}, {0, 0}}, {kTestRed, kTestGreen, kTestBlue});
  EXPECT_FALSE(session.deleteColor(0));
  EXPECT_FALSE(session.deleteColor(2));  // used on the background layer
  EXPECT_FALSE(session.deleteColor(3));
  session.selectColor(2);
  // Green is unused and goes. Blue drops from entry 2 to 1, which takes its background cell from
  // -3 to -2 and the selection from 2 to 1.
  EXPECT_TRUE(session.deleteColor(1));
  EXPECT_EQ(session.paletteStorage, (std::vector<RGBA32>{kTestRed, kTestBlue}));
  EXPECT_EQ(session.grid.pixels, (PixelRows{{1, -2}, {0, 0}}));
  EXPECT_EQ(session.selectedColorIndex, 1);
  PixelEditorSession single({{0}}, {kTestRed});
  // The last colour stays even when no cell uses it, so the palette never becomes empty this way.
  EXPECT_FALSE(single.deleteColor(0));
}

TEST(PaletteOperations, MigrateMergesOneColourIntoAnother) {
  const RGBA32 a{10, 10, 10, 255}, b{20, 20, 20, 255}, c{30, 30, 30, 255}, d{40, 40, 40, 255};
  {
    PixelEditorSession session({{1, -3}, {4, 3}}, {a, b, c, d});
    // Entry c merges into a: 3 becomes 1 and -3 becomes -1, each on its own layer. With c gone, d
    // moves down one entry and its cell from 4 to 3.
    EXPECT_TRUE(session.migrateColor(2, 0));
    EXPECT_EQ(session.paletteStorage, (std::vector<RGBA32>{a, b, d}));
    EXPECT_EQ(session.grid.pixels, (PixelRows{{1, -1}, {3, 1}}));
    EXPECT_EQ(session.selectedColorIndex, 0);
  }
  {
    PixelEditorSession session({{1, -1}, {3, 4}}, {a, b, c, d});
    // Here the source lies before the target, so the target itself shifts from entry 2 to 1 once a
    // is removed. Cells of a and c both end as 2 or -2, and the selection lands on the shifted
    // target.
    EXPECT_TRUE(session.migrateColor(0, 2));
    EXPECT_EQ(session.paletteStorage, (std::vector<RGBA32>{b, c, d}));
    EXPECT_EQ(session.grid.pixels, (PixelRows{{2, -2}, {2, 3}}));
    EXPECT_EQ(session.selectedColorIndex, 1);
    EXPECT_FALSE(session.migrateColor(1, 1));
    EXPECT_FALSE(session.migrateColor(0, 9));
  }
}

TEST(PaletteOperations, GreysSortByBrightnessAheadOfColours) {
  const RGBA32 light{200, 200, 200, 255}, dark{50, 50, 50, 255};
  PixelEditorSession session({{1, 2, 3}, {0, 0, 0}, {0, 0, 0}}, {kTestBlue, light, kTestRed});
  EXPECT_TRUE(session.addColor(dark, false));
  EXPECT_EQ(session.paletteStorage, (std::vector<RGBA32>{dark, light, kTestRed, kTestBlue}));
  // The constructor kept the given order of blue, light, red, and the add sorted it. Blue goes
  // from value 1 to 4, while light and red happen to keep 2 and 3.
  EXPECT_EQ(session.grid.pixels[0], (std::vector<std::int64_t>{4, 2, 3}));
  EXPECT_EQ(session.usageCounts(), (std::vector<std::int64_t>{0, 1, 1, 1}));
  EXPECT_TRUE(session.isColorUsed(3));
  EXPECT_FALSE(session.isColorUsed(0));
}

}  // namespace
}  // namespace dotwell
