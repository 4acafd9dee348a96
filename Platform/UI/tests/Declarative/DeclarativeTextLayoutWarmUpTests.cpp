// The record of the text views' shared layouts: what the views asked for, each once, in order,
// and only while recording (a warm-up is not a use, a layout found in the cache is); a record
// reads back exactly what it was made from (so a warmed layout has the key a view asks for), and
// a damaged line is skipped. A launch whose first frame falls at another moment of a move asks
// for what the last launch recorded.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/TextLayoutWarmUp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui::decl::test {
namespace {

using DeclarativeTextLayoutWarmUpTest = DeclarativeFixture;

bool sameRecordedStyle(const TextStyle& a, const TextStyle& b) {
  return a.font == b.font && a.color == b.color && a.alignment == b.alignment && a.lineLimit == b.lineLimit &&
         a.minimumScaleFactor == b.minimumScaleFactor && a.lineSpacing == b.lineSpacing &&
         a.truncateTail == b.truncateTail && a.outlineColor == b.outlineColor && a.outlineWidth == b.outlineWidth;
}

AnyView recordedScreen(const std::string& title) {
  return AnyView(VStack({AnyView(Text(title).font(Font::system(23, FontWeight::Heavy)).lineLimit(1)),
                         AnyView(Text("Coins 1250").font(Font::system(15)).foregroundColor(Color::rgb(200, 40, 40))),
                         AnyView(Text(title).font(Font::system(23, FontWeight::Heavy)).lineLimit(1))}));
}

TEST_F(DeclarativeTextLayoutWarmUpTest, RecordsWhatTheViewsAskedForOnceEachAndOnlyWhileRecording) {
  show(recordedScreen("Not recorded"));
  driver.render();
  startRecordingTextLayouts();
  show(recordedScreen("Welcome back"));
  driver.render();
  const auto layouts = parseTextLayouts(stopRecordingTextLayouts());
  show(recordedScreen("Not recorded either"));
  EXPECT_EQ(stopRecordingTextLayouts(), "");

  std::vector<std::string> texts;
  for (const auto& l : layouts) texts.push_back(l.text);
  // "Coins 1250" was laid out before the recording began: found in the cache, it still counts.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Not recorded"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Not recorded either"), 0);
  ASSERT_NE(std::find(texts.begin(), texts.end(), "Welcome back"), texts.end());
  ASSERT_NE(std::find(texts.begin(), texts.end(), "Coins 1250"), texts.end());
  EXPECT_LT(std::find(texts.begin(), texts.end(), "Welcome back"), std::find(texts.begin(), texts.end(), "Coins 1250"));
  for (std::size_t i = 0; i < layouts.size(); ++i)
    for (std::size_t j = i + 1; j < layouts.size(); ++j)
      EXPECT_FALSE(layouts[i].text == layouts[j].text && sameRecordedStyle(layouts[i].style, layouts[j].style) &&
                   layouts[i].width == layouts[j].width && layouts[i].height == layouts[j].height)
          << "recorded twice: " << layouts[i].text;
  const auto coins = *std::find_if(layouts.begin(), layouts.end(),
                                   [](const auto& l) { return l.text == "Coins 1250"; });
  EXPECT_EQ(coins.style.font, Font::system(15));
  EXPECT_EQ(coins.style.color, Color::rgb(200, 40, 40));

  // Warming is not a use: recording meanwhile keeps nothing of it.
  startRecordingTextLayouts();
  for (const auto& l : layouts) warmTextLayout(l);
  EXPECT_EQ(stopRecordingTextLayouts(), "");
}

/// A text in a box whose width follows `width`: narrowed, the box wraps the text into more lines.
struct NarrowingBox : View<NarrowingBox> {
  std::shared_ptr<std::optional<Binding<double>>> width;
  State<double> value{180};
  AnyView body() const {
    *width = value.binding();
    return AnyView(Text("Every picture waits for its colours").font(Font::system(15)).accessibilityIdentifier("text"))
        .frame(*value, 120)
        .frame(200, 300);
  }
};

TEST_F(DeclarativeTextLayoutWarmUpTest, ALaunchAsksForWhatTheLastOneRecordedWhereverInAMoveItsFrameFalls) {
  // Each launch builds its screen afresh and draws it while the box narrows, the first a tenth of
  // a second into the move, the next seven tenths in: a record kept at one must serve the next.
  const auto launch = [&](double into) {
    auto width = std::make_shared<std::optional<Binding<double>>>();
    startRecordingTextLayouts();
    show(AnyView(NarrowingBox{{}, width}));
    driver.render();
    withAnimation(Animation::linear(1), [&] { (*width)->set(90); });
    settle();
    driver.advance(into);
    EXPECT_NE(node("text").presentedFrame(host->now()).size, node("text").frame().size) << "the text is on its way";
    driver.render();
    return parseTextLayouts(stopRecordingTextLayouts());
  };
  const auto first = launch(0.1);
  const auto next = launch(0.7);
  ASSERT_FALSE(next.empty());
  for (const auto& asked : next) {
    const bool recorded = std::any_of(first.begin(), first.end(), [&](const RecordedTextLayout& r) {
      return r.text == asked.text && sameRecordedStyle(r.style, asked.style) && r.width == asked.width &&
             r.height == asked.height;
    });
    EXPECT_TRUE(recorded) << "not in the last launch's record: " << asked.text << " in " << asked.width << " x "
                          << asked.height;
  }
}

TEST(DeclarativeTextLayoutRecord, ReadsBackWhatItWasMadeFromAndSkipsWhatIsNotALayout) {
  RecordedTextLayout plain{"Coins", TextStyle{}, TextLayout::kUnbounded, TextLayout::kUnbounded};
  RecordedTextLayout styled{"“Quoted”\tand\nbroken, 涂色 \\ é", TextStyle{}, 0.1 + 0.2, 57.25};
  styled.style.font = Font::named("Quicksand", 17.5, FontWeight::Black);
  styled.style.font.italic = true;
  styled.style.color = Color{0.1, 0.2, 0.3, 0.4};
  styled.style.alignment = TextAlignment::Justified;
  styled.style.lineLimit = 3;
  styled.style.minimumScaleFactor = 0.35;
  styled.style.lineSpacing = 2.5;
  styled.style.truncateTail = false;
  styled.style.outlineColor = Color{1, 0.5, 0, 1};
  styled.style.outlineWidth = 1.5;
  const std::string record = formatTextLayouts({plain, styled});
  const auto read = parseTextLayouts(record);
  ASSERT_EQ(read.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& made = i == 0 ? plain : styled;
    EXPECT_EQ(read[i].text, made.text);
    EXPECT_TRUE(sameRecordedStyle(read[i].style, made.style)) << i;
    EXPECT_EQ(read[i].width, made.width);
    EXPECT_EQ(read[i].height, made.height);
  }

  const std::string good = formatTextLayouts({plain});
  const auto with = [&](const std::string& field, const std::string& value) {
    std::string line = good.substr(0, good.size() - 1);  // without its newline
    const auto at = line.find("\"" + field + "\":");
    const auto start = at + field.size() + 3;
    const auto end = line.find_first_of(",}", line[start] == '[' ? line.find(']', start) : start);
    return line.substr(0, start) + value + line.substr(end);
  };
  const std::string cases[] = {
      "",
      "garbage",
      "{\"text\":\"Coins\"}",  // a layout is all its fields
      good.substr(0, good.size() / 2),
      "[1,2,3]",
      with("text", "12"),
      with("family", "null"),
      with("size", "\"big\""),
      with("size", "1e300"),
      with("weight", "9"),
      with("weight", "-1"),
      with("weight", "1.5"),
      with("alignment", "4"),
      with("lineLimit", "1.5"),
      with("italic", "1"),
      with("color", "[1,0,0]"),
      with("color", "\"red\""),
      with("outlineColor", "[1,0,0,\"a\"]"),
      with("width", "-3"),
      with("height", "\"tall\""),
  };
  EXPECT_EQ(parseTextLayouts(with("width", "120")).size(), 1u);  // the helper itself makes good lines
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad);
    // Each line between two good ones: a bad line costs only itself.
    EXPECT_EQ(parseTextLayouts(good + bad + "\n" + good).size(), 2u);
  }
}

}  // namespace
}  // namespace platform::ui::decl::test
