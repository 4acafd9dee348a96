// The grouped list: a long one builds only the sections in view, scrolling builds the rest, a
// row's state survives its section leaving and coming back, the content is as long before its
// sections are built as after, it scrolls to its real end, the last group resting above the
// list's bottom margin, and its first frame is laid out in one pass when its rows are as tall
// as it takes unbuilt rows to be.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/List.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::ui::decl::test {
namespace {

struct ListProbe {
  std::map<std::string, Binding<int>> counters;
  std::map<std::string, int> built, appeared, disappeared;
};

struct CountRow : View<CountRow> {
  std::shared_ptr<ListProbe> probe;
  std::string name;
  State<int> count{0};
  AnyView body() const {
    probe->counters.insert_or_assign(name, count.binding());
    ++probe->built[name];
    return Text(name + ": " + std::to_string(*count))
        .accessibilityIdentifier(name)
        .onAppear([p = probe, n = name] { ++p->appeared[n]; })
        .onDisappear([p = probe, n = name] { ++p->disappeared[n]; });
  }
};

constexpr int kSections = 12;

struct LongForm : View<LongForm> {
  std::shared_ptr<ListProbe> probe;
  AnyView body() const {
    std::vector<ListSection> sections;
    for (int s = 0; s < kSections; ++s) {
      std::vector<AnyView> rows;
      // Sections of different lengths, so that estimates of the unbuilt ones are wrong.
      for (int r = 0; r < 1 + s % 4; ++r)
        rows.push_back(CountRow{{}, probe, std::to_string(s) + "." + std::to_string(r)});
      sections.push_back({"Section " + std::to_string(s), std::move(rows)});
    }
    return InsetGroupedList(std::move(sections)).accessibilityIdentifier("form");
  }
};

class DeclarativeListTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<ListProbe> probe = std::make_shared<ListProbe>();

  /// The list's scroll view: the first node inside the list that sets a visible region.
  Node& scroller() {
    std::function<Node*(Node&)> find = [&](Node& n) -> Node* {
      if (n.visibleRegion) return &n;
      for (const auto& c : n.children())
        if (Node* found = find(*c)) return found;
      return nullptr;
    };
    Node* n = find(node("form"));
    if (!n) throw std::runtime_error("the list holds no scroll view");
    return *n;
  }
  double contentTop() { return scroller().child()->frame().y(); }
  /// Flicks the list (the finger moving `by` points up in `seconds`) and lets it come to rest.
  void flick(double by, double seconds) {
    const Rect f = host->windowFrame(scroller());
    driver.drag({f.midX(), f.midY() + by / 2}, {f.midX(), f.midY() - by / 2}, seconds, 10);
    driver.advance(3);
    settle();
  }
  /// Flicks until the content stops moving; false if it never does.
  bool flickToEnd(double by) {
    for (int i = 0; i < 40; ++i) {
      const double before = contentTop();
      flick(by, 0.05);
      if (std::abs(contentTop() - before) < 0.01) return true;
    }
    return false;
  }
};

TEST_F(DeclarativeListTest, BuildsTheSectionsInViewKeepsRowStateAndScrollsToTheRealEnd) {
  show(LongForm{{}, probe});
  const double firstTop = host->windowFrame(node("0.0")).minY();
  const double estimatedLength = scroller().child()->frame().height();
  // Only the sections that begin in view were built, not even for a pass of the first layout
  // (whose guess at an unbuilt section's length is a plain row's), nor any ahead of the view.
  const double viewBottom = host->windowFrame(scroller()).maxY();
  int builtSections = 0;
  for (int s = 0; s < kSections; ++s) {
    const std::string first = std::to_string(s) + ".0";
    if (probe->built.count(first) == 0) continue;
    ++builtSections;
    EXPECT_LT(host->windowFrame(node(first)).minY(), viewBottom) << "section " << s << " was built ahead of the view";
  }
  EXPECT_GT(builtSections, 0);
  EXPECT_LT(builtSections, kSections / 2);
  EXPECT_EQ(probe->built.count("11.0"), 0u);

  probe->counters.at("1.1").set(5);
  settle();
  EXPECT_TRUE(showsText("1.1: 5"));

  // Down to the end: every section on the way is built in its turn, the first ones leave.
  std::map<int, bool> seen;
  for (int i = 0; i < 40; ++i) {
    for (int s = 0; s < kSections; ++s)
      if (host->findNode(std::to_string(s) + ".0")) seen[s] = true;
    const double before = contentTop();
    flick(120, 0.2);
    if (std::abs(contentTop() - before) < 0.01) break;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kSections));
  ASSERT_TRUE(host->findNode("11.3"));
  EXPECT_FALSE(host->findNode("1.1"));
  EXPECT_EQ(probe->disappeared["1.1"], 1);
  // The last group rests 16 points above the content's end (its own margin), which rests 16
  // points above the list's bottom: its real end, whatever the unbuilt sections were guessed at.
  const Rect view = host->windowFrame(scroller());
  const Rect last = host->windowFrame(node("11.3"));
  EXPECT_NEAR(view.maxY() - last.maxY(), 16 + 16 + (44 - last.height()) / 2, 0.01);
  // Every section measured now: a form of plain rows was taken for its real length from the
  // start, so the scroll bar did not change its length on the way.
  EXPECT_NEAR(scroller().child()->frame().height(), estimatedLength, 0.01);

  // Back to the top in long flicks that skip sections: the first ones come back as they were.
  ASSERT_TRUE(flickToEnd(-250));
  EXPECT_TRUE(showsText("1.1: 5")) << "a row keeps its state while its section is away";
  EXPECT_EQ(probe->appeared["1.1"], 2);
  probe->counters.at("1.1").set(6);
  settle();
  EXPECT_TRUE(showsText("1.1: 6")) << "the kept state drives the row built again";
  EXPECT_NEAR(host->windowFrame(node("0.0")).minY(), firstTop, 0.01) << "at the top again";

  // And down again in long flings: the end is where it was.
  ASSERT_TRUE(flickToEnd(250));
  EXPECT_NEAR(host->windowFrame(node("11.3")).maxY(), last.maxY(), 0.01);
}

// Rows of the height a list takes unbuilt rows for lay the first frame out in one pass; a row
// taller than that calls for another, after which everything below it has moved down.
TEST_F(DeclarativeListTest, AFirstLayoutWhoseRowsAreAsEstimatedTakesOnePass) {
  struct Case {
    const char* name;
    double tallRow;  // the height of section 0's second row; 0: a plain row
    std::uint64_t passes;
  };
  for (const Case& c : {Case{"plain rows", 0, 1}, Case{"a tall row", 90, 2}}) {
    SCOPED_TRACE(c.name);
    std::vector<ListSection> sections;
    for (int s = 0; s < 3; ++s) {
      std::vector<AnyView> rows;
      for (int r = 0; r < 2; ++r) {
        const std::string id = std::to_string(s) + "." + std::to_string(r);
        AnyView row = Text(id);
        if (s == 0 && r == 1 && c.tallRow > 0) row = std::move(row).frame(std::nullopt, c.tallRow);
        rows.push_back(std::move(row).accessibilityIdentifier(id));
      }
      sections.push_back({"Section " + std::to_string(s), std::move(rows)});
    }
    show(InsetGroupedList(std::move(sections)).accessibilityIdentifier("form"));
    EXPECT_EQ(host->layoutPass(), c.passes);
    const Rect tall = host->windowFrame(node("0.1"));
    const Rect next = host->windowFrame(node("1.0"));
    EXPECT_NEAR(tall.height(), c.tallRow > 0 ? c.tallRow : host->windowFrame(node("0.0")).height(), 0.01);
    // The group's bottom margin, the spacing, the next header and its spacing lie between.
    EXPECT_GT(next.minY(), tall.maxY() + 16);
    EXPECT_NEAR(host->windowFrame(node("form")).width(), 200, 0.01);
  }
}

}  // namespace
}  // namespace platform::ui::decl::test
