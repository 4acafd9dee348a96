// The tile texture table, the stored choice and how a board changes it.
#include "BoardFixture.h"

#include <BoardModel/TileTextureDef.h>

namespace dotwell::test {
namespace {

using TileTextures = BoardTest;

TEST(TileTextureTable, RowsAndParameters) {
  const auto& all = TileTextureDef::all();
  // The loop below indexes ids by the table's size, so a longer table must stop the test here.
  ASSERT_EQ(all.size(), 20u);
  // Order matters as much as the names: the user's choice is stored as a row number, so moving or
  // inserting a row would give existing users another texture.
  const char* ids[] = {"origami",      "jelly_bubble",     "puzzle_piece",   "gems_ruby",
                       "cross_stitch", "mediterranean",    "classic",        "water",
                       "gems_diamond", "classic_sparkle",  "parquet",        "pool_tile",
                       "gems_heart",   "spinning_star",    "flower",         "gems_wall",
                       "honeycomb",    "exploding_hearts", "building_block", "weave"};
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].id, ids[i]) << i;

  EXPECT_EQ(all[4].file, "tile_cross-stitch4");
  EXPECT_EQ(all[9].file, all[6].file);  // the sparkle variant reuses the classic image
  EXPECT_TRUE(all[9].sparkle);
  EXPECT_EQ(all[17].minFps, 10.0f);
  EXPECT_EQ(all[17].maxFps, 15.0f);
  EXPECT_EQ(all[17].frames, 256.0f);
  EXPECT_EQ(all[7].noiseSpeed, 0.5f);
  EXPECT_EQ(all[7].displace, 0.5f);
  EXPECT_EQ(all[3].gyroFactor, 5.0f);
  EXPECT_EQ(all[13].minFps, 12.5f);
  // Exact comparison works because both sides are the same float literal; 0.075 as a double would
  // not be equal.
  EXPECT_EQ(all[1].displace, 0.075f);
  EXPECT_TRUE(all[16].offset);
  EXPECT_EQ(all[14].noiseScale, 0.1f);

  // Which need continuous redrawing: animated, tilting, moving, sparkling; row 18 is still.
  for (std::size_t i : {17u, 7u, 3u, 9u, 1u}) EXPECT_TRUE(all[i].needsContinuousRedraw()) << i;
  for (std::size_t i : {18u, 0u, 6u}) EXPECT_FALSE(all[i].needsContinuousRedraw()) << i;

  const auto& preview = TileTextureDef::previewColors();
  EXPECT_EQ(preview[0].blue, 0.9f);
  EXPECT_EQ(preview[5].green, 0.8f);
  EXPECT_EQ(preview[8].green, 0.5f);
}

TEST_F(TileTextures, FreshInstallStartsOnOrigami) {
  // The fixture's defaults live in a new temporary folder, so the key is absent and the index
  // falls back to 0.
  EXPECT_EQ(TileTextureDef::storedIndex(*defaults), 0);
  EXPECT_EQ(board(filled(2, 2))->tileTextureIndex.get(), 0);
}

TEST_F(TileTextures, ChoiceIsStoredAndSeenByTheNextBoard) {
  auto first = board(filled(2, 2));
  first->setTileTextureIndex(13);
  EXPECT_EQ(first->tileTextureIndex.get(), 13);
  // The type matters: a number stored as a string or a real is ignored when read back.
  EXPECT_TRUE(defaults->isInteger("tileTextureIndexV2"));
  EXPECT_EQ(defaults->integer("tileTextureIndexV2"), 13);
  EXPECT_EQ(board(filled(2, 2))->tileTextureIndex.get(), 13);

  // Boards already built keep their own texture; the choice survives reopening the suite.
  auto second = board(filled(2, 2));
  first->setTileTextureIndex(4);
  EXPECT_EQ(second->tileTextureIndex.get(), 13);
  // The second suite object reads the same folder, so the choice has to be written out before it
  // is opened.
  defaults->flush();
  platform::UserDefaults reopened("test.board", dir.path());
  EXPECT_EQ(TileTextureDef::storedIndex(reopened), 4);
}

TEST_F(TileTextures, StoredValuesOutsideTheTableAreClamped) {
  struct Case {
    std::int64_t stored;
    std::int64_t index;
  };
  const Case cases[] = {{-1, 0}, {20, 19}, {1000, 19}, {std::numeric_limits<std::int64_t>::min(), 0}, {19, 19}, {7, 7}};
  for (const Case& c : cases) {
    // Written straight to the defaults, because going through a board would clamp the value before
    // it was stored.
    defaults->setInteger("tileTextureIndexV2", c.stored);
    EXPECT_EQ(TileTextureDef::storedIndex(*defaults), c.index) << c.stored;
    EXPECT_EQ(board(filled(1, 1))->tileTextureIndex.get(), c.index) << c.stored;
  }
  // Setting is clamped the same way.
  auto b = board(filled(1, 1));
  b->setTileTextureIndex(42);
  EXPECT_EQ(b->tileTextureIndex.get(), 19);
  // The clamped value is what gets stored: 42 is saved as 19, not kept for the reader to clamp.
  EXPECT_EQ(defaults->integer("tileTextureIndexV2"), 19);
}

TEST_F(TileTextures, StoredValuesOfOtherTypesAreIgnored) {
  // Neither value is converted: "5" and 5.0 both give row 0, not row 5.
  defaults->setString("tileTextureIndexV2", "5");
  EXPECT_EQ(TileTextureDef::storedIndex(*defaults), 0);
  defaults->setReal("tileTextureIndexV2", 5.0);
  EXPECT_EQ(TileTextureDef::storedIndex(*defaults), 0);
}

TEST_F(TileTextures, CyclingSkipsTheSparkleVariant) {
  struct Case {
    std::int64_t from;
    std::int64_t to;
  };
  // From 8 the next row would be 9, the sparkle variant, so the step lands on 10; from 19 it wraps
  // to 0. Row 9 can still be set directly, and cycling leaves it for 10.
  const Case cases[] = {{8, 10}, {19, 0}, {9, 10}, {0, 1}, {17, 18}};
  for (const Case& c : cases) {
    auto b = board(filled(1, 1));
    b->setTileTextureIndex(c.from);
    b->cycleTileTexture();
    EXPECT_EQ(b->tileTextureIndex.get(), c.to) << c.from;
    EXPECT_EQ(defaults->integer("tileTextureIndexV2"), c.to);
  }
  // A full cycle visits every row but 9.
  auto b = board(filled(1, 1));
  // The cases above left 18 in the defaults, where this new board would otherwise start.
  b->setTileTextureIndex(0);
  std::vector<std::int64_t> seen;
  // Twenty rows less the skipped one make 19 steps, the last of which returns to the starting row
  // 0.
  for (int i = 0; i < 19; ++i) {
    b->cycleTileTexture();
    seen.push_back(b->tileTextureIndex.get());
  }
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0}));
}

}  // namespace
}  // namespace dotwell::test
