// Colour markup to runs: plain text untouched, tagged runs coloured and their tags dropped, the
// first six digits read, unreadable digits white, and malformed tags shown as plain text.
#include <Overlay/AttributedString.h>
#include <Overlay/ColorMarkup.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

using platform::ui::Color;

// An empty colour means that the run must carry none, which differs from a run coloured white.
struct ExpectedMarkupRun {
  std::string text;
  std::optional<Color> color;
};

TEST(ColorMarkupTest, RunsAndColoursAsTheMarkupSays) {
  struct Case {
    const char* markup;
    std::vector<ExpectedMarkupRun> runs;
  };
  // The hex digits 58, CC and 00 are 88, 204 and 0.
  const Color green = Color::rgb(88, 204, 0);
  // A malformed tag still ends the run before it, and everything from that tag on stays together
  // as one uncoloured run. Empty markup gives no runs, not one empty run.
  const Case cases[] = {
      {"No tags at all", {{"No tags at all", std::nullopt}}},
      {"Paint <color=#58CC00>pixels</color> today",
       {{"Paint ", std::nullopt}, {"pixels", green}, {" today", std::nullopt}}},
      {"<color=#58CC00ff>x</color>", {{"x", green}}},  // only the first six digits count
      {"<color=#zz>x</color>", {{"x", Color::whiteColor()}}},
      {"<color=#>x</color>", {{"x", Color::whiteColor()}}},
      {"<color=#FF0000>a</color> and <color=#0000FF>b</color>",
       {{"a", Color::rgb(255, 0, 0)}, {" and ", std::nullopt}, {"b", Color::rgb(0, 0, 255)}}},
      {"Before <color=#58CC00 never closed",
       {{"Before ", std::nullopt}, {"<color=#58CC00 never closed", std::nullopt}}},
      {"Before <color=#58CC00>no end tag", {{"Before ", std::nullopt}, {"<color=#58CC00>no end tag", std::nullopt}}},
      {"<COLOR=#58CC00>upper</COLOR>", {{"<COLOR=#58CC00>upper</COLOR>", std::nullopt}}},  // tags are case-sensitive
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    const auto runs = textRunsFromColorMarkup(c.markup);
    // ASSERT leaves the test on a mismatch; the loop below indexes the expected runs by the actual
    // count and could otherwise read past their end.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << i;
      EXPECT_EQ(runs[i].color, c.runs[i].color) << i;
      EXPECT_FALSE(runs[i].font.has_value()) << "the view's font applies";
    }
  }
}

TEST(ColorMarkupTest, AttributedStringKeepsTheRunsAndShowsNoTags) {
  const auto text = AttributedString::fromColorMarkup("You have <color=#1CB0F6>3</color> left, <color=#58CC00 broken");
  // The four runs are the text before the number, the number, the text after it, and the broken
  // tag kept as text.
  ASSERT_EQ(text.runs.size(), 4u);
  EXPECT_EQ(text.runs[1].color, Color::rgb(28, 176, 246));
  // Joining the runs drops the well-formed tags but keeps the broken one, since it counts as
  // ordinary text.
  EXPECT_EQ(text.plainText(), "You have 3 left, <color=#58CC00 broken");
}

}  // namespace
}  // namespace dotwell::test
