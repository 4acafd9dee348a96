// What a drawing copied into the editor becomes: its colour list from the colour table, and the
// matrix checks.
#include <Editor/Engine/PixelEditorArgs.h>

#include <gtest/gtest.h>

namespace dotwell {
namespace {

constexpr RGBA32 kOpenWhite{255, 255, 255, 255};

TEST(OpenModeColours, ListIsAsLongAsTheReadableEntries) {
  struct Case {
    std::map<std::string, std::string> table;
    std::vector<RGBA32> colours;
  };
  const Case cases[] = {
      {{{"1", "#FF0000"}, {"2", "#00FF00"}}, {{255, 0, 0, 255}, {0, 255, 0, 255}}},
      // "2" is unreadable: two entries are left, so the key "3" names no colour.
      {{{"1", "#FF0000"}, {"2", "nope"}, {"3", "#0000FF"}}, {{255, 0, 0, 255}, kOpenWhite}},
      // A gap in the keys: three colours, the one under "7" ignored.
      {{{"1", "#FF0000"}, {"2", "#00FF00"}, {"7", "#0000FF"}}, {{255, 0, 0, 255}, {0, 255, 0, 255}, kOpenWhite}},
      // Keys that are no colour number still count towards the length.
      {{{"+2", "#11223344"}, {"0", "#000000"}, {"-1", "#000000"}, {"x", "#000000"}},
       {kOpenWhite, {0x11, 0x22, 0x33, 0x44}, kOpenWhite, kOpenWhite}},
      {{{"256", "#000000"}}, {kOpenWhite}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(pixel_editor_open::colorsFromTable(c.table), c.colours);
}

TEST(OpenModeDrawing, RaggedMatricesArePaddedToASquareAndUnknownValuesEmptied) {
  const std::vector<RGBA32> two{kOpenWhite, {0, 0, 0, 255}};
  const auto checked = pixel_editor_open::checkedDrawing({{1, 2, 3}, {-2}}, two);
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->pixels, (PixelRows{{1, 2, 0}, {-2, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(checked->colors, two);
}

TEST(OpenModeDrawing, RefusesWhatTheEditorCannotHold) {
  const std::vector<RGBA32> one{kOpenWhite};
  EXPECT_FALSE(pixel_editor_open::checkedDrawing({}, one));
  EXPECT_FALSE(pixel_editor_open::checkedDrawing({{}, {}}, one));
  EXPECT_FALSE(pixel_editor_open::checkedDrawing({std::vector<std::int64_t>(101, 1)}, one));
  EXPECT_TRUE(pixel_editor_open::checkedDrawing({std::vector<std::int64_t>(100, 1)}, one));
  EXPECT_FALSE(pixel_editor_open::checkedDrawing({{1}}, std::vector<RGBA32>(256, kOpenWhite)));
  EXPECT_TRUE(pixel_editor_open::checkedDrawing({{1}}, std::vector<RGBA32>(255, kOpenWhite)));
}

}  // namespace
}  // namespace dotwell
