// Scrolling: lazy stacks and grids build only what is in or near view and keep the state of rows
// scrolled away; a flick glides on and slows down on the virtual clock; a pass that places only
// what changed (scrolled content, a view rebuilt at its size) places it as a whole pass would.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/ScrollView.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui::decl::test {
namespace {

struct RowProbe {
  std::map<int, Binding<int>> counters;
  std::map<int, int> appeared, disappeared;
  std::optional<Binding<Point>> offset;
};

struct Row : View<Row> {
  std::shared_ptr<RowProbe> probe;
  int index = 0;
  State<int> taps{0};
  AnyView body() const {
    probe->counters.insert_or_assign(index, taps.binding());
    return Text("Row " + std::to_string(index) + ": " + std::to_string(*taps))
        .frame(std::nullopt, 50)
        .onAppear([p = probe, i = index] { ++p->appeared[i]; })
        .onDisappear([p = probe, i = index] { ++p->disappeared[i]; });
  }
};

enum class Container { Stack, Grid };

struct LongList : View<LongList> {
  std::shared_ptr<RowProbe> probe;
  Container container = Container::Stack;
  State<Point> offset{};
  AnyView body() const {
    probe->offset = offset.binding();
    std::vector<int> indices(100);
    for (int i = 0; i < 100; ++i) indices[static_cast<std::size_t>(i)] = i;
    const AnyView rows = ForEach(
        indices, [](int i) { return i; },
        [p = probe](int i) {
          return Row{{}, p, i};
        });
    ScrollOptions o;
    o.offset = offset.binding();
    const AnyView list = container == Container::Stack
                             ? LazyVStack({rows}, 8)
                             : LazyVGrid({GridItem::flexible(), GridItem::flexible()}, {rows}, 8);
    return ScrollView(list.accessibilityIdentifier("list"), o);
  }
};

class DeclarativeLazyTest : public DeclarativeFixture, public ::testing::WithParamInterface<Container> {
 protected:
  std::shared_ptr<RowProbe> probe = std::make_shared<RowProbe>();
  std::size_t built() { return node("list").child()->children().size(); }
  void scrollTo(double y) {
    probe->offset->set({0, y});
    settle();
  }
};

TEST_P(DeclarativeLazyTest, BuildsOnlyRowsNearTheViewAndKeepsStateOfRowsScrolledAway) {
  show(LongList{{}, probe, GetParam()});
  // 300 points of screen, 58 points a row (a grid row holds two): what is seen, half a screen
  // beyond it, and no more.
  const std::size_t perRow = GetParam() == Container::Grid ? 2 : 1;
  EXPECT_GE(built(), 6 * perRow);
  EXPECT_LE(built(), 10 * perRow);
  EXPECT_TRUE(showsText("Row 0: 0"));
  EXPECT_FALSE(showsText("Row 60: 0"));

  probe->counters.at(1).set(7);
  settle();
  EXPECT_TRUE(showsText("Row 1: 7"));

  scrollTo(2000);
  EXPECT_FALSE(showsText("Row 1: 7"));
  EXPECT_EQ(probe->disappeared[1], 1);
  const int seen = static_cast<int>(2000 / 58 * perRow);
  EXPECT_TRUE(showsText("Row " + std::to_string(seen + static_cast<int>(perRow)) + ": 0"));
  EXPECT_LE(built(), 12 * perRow);

  scrollTo(0);
  EXPECT_TRUE(showsText("Row 1: 7")) << "state is kept by identity while the row is away";
  EXPECT_EQ(probe->appeared[1], 2);
  // The kept state still rebuilds its new row.
  probe->counters.at(1).set(8);
  settle();
  EXPECT_TRUE(showsText("Row 1: 8"));
}

TEST_P(DeclarativeLazyTest, MeasuredRowsSettleTheContentLength) {
  show(LongList{{}, probe, GetParam()});
  scrollTo(1e6);  // clamped to the end of the content
  const std::size_t rows = GetParam() == Container::Grid ? 50 : 100;
  EXPECT_TRUE(showsText("Row 99: 0"));
  const Rect content = node("list").frame();
  EXPECT_NEAR(content.height(), static_cast<double>(rows) * 58 - 8, 0.5);
  EXPECT_NEAR(content.maxY(), 300, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Containers, DeclarativeLazyTest, ::testing::Values(Container::Stack, Container::Grid),
                         [](const ::testing::TestParamInfo<Container>& p) {
                           return std::string(p.param == Container::Stack ? "LazyVStack" : "LazyVGrid");
                         });

struct Flickable : View<Flickable> {
  std::shared_ptr<RowProbe> probe;
  std::shared_ptr<std::vector<ScrollPhase>> phases;
  State<Point> offset{};
  AnyView body() const {
    probe->offset = offset.binding();
    std::vector<AnyView> rows;
    for (int i = 0; i < 100; ++i) rows.push_back(AnyView(Color::white(i % 2)).frame(std::nullopt, 50));
    ScrollOptions o;
    o.offset = offset.binding();
    o.onPhaseChange = [p = phases](ScrollPhase, ScrollPhase now) { p->push_back(now); };
    return ScrollView(VStack(rows, 0), o);
  }
};

class DeclarativeGlideTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<RowProbe> probe = std::make_shared<RowProbe>();
  std::shared_ptr<std::vector<ScrollPhase>> phases = std::make_shared<std::vector<ScrollPhase>>();
  double y() const { return probe->offset->get().y; }
};

TEST_F(DeclarativeGlideTest, AFlickGlidesOnSlowingDownUntilItStops) {
  show(Flickable{{}, probe, phases});
  driver.drag({100, 250}, {100, 150}, 0.1, 10);  // 1000 points a second upwards
  settle();
  const double released = y();
  EXPECT_NEAR(released, 90, 1);
  driver.advance(0.25);
  const double early = y();
  driver.advance(0.25);
  const double later = y();
  EXPECT_GT(early - released, 150);
  EXPECT_LT(later - early, early - released) << "it slows down";
  driver.advance(5);
  const double rest = y();
  // Speed falls by e^-2 a second: it travels about v / 2 in all.
  EXPECT_NEAR(rest - released, 500, 15);
  driver.advance(1);
  EXPECT_EQ(y(), rest);
  EXPECT_EQ(*phases, (std::vector<ScrollPhase>{ScrollPhase::Interacting, ScrollPhase::Animating, ScrollPhase::Idle}));
}

TEST_F(DeclarativeGlideTest, AGlideStopsAtTheEndOfTheContentAndATouchCatchesIt) {
  show(Flickable{{}, probe, phases});
  driver.drag({100, 290}, {100, 10}, 0.02, 4);  // 14000 points a second: far past the end
  driver.advance(10);
  EXPECT_EQ(y(), 5000 - 300);
  EXPECT_EQ(phases->back(), ScrollPhase::Idle);

  probe->offset->set({0, 0});
  settle();
  driver.drag({100, 250}, {100, 150}, 0.1, 10);
  driver.advance(0.1);
  driver.touches().down(0, {100, 100});
  settle();
  const double caught = y();
  driver.advance(1);
  EXPECT_EQ(y(), caught);
  driver.touches().up(0, {100, 100});
  settle();
}

// The indicator shows while the content moves or a finger holds it, and fades out shortly after it
// comes to rest: at rest, and after an offset the program puts there at once, none is drawn.
TEST_F(DeclarativeGlideTest, TheIndicatorShowsOnlyWhileTheContentMovesAndFadesAfter) {
  struct White : View<White> {
    std::shared_ptr<RowProbe> probe;
    State<Point> offset{};
    AnyView body() const {
      probe->offset = offset.binding();
      ScrollOptions o;
      o.offset = offset.binding();
      return ScrollView(AnyView(Color::whiteColor()).frame(std::nullopt, 3000), o);
    }
  };
  show(White{{}, probe});
  // The vertical indicator runs 2 to 5 points from the right edge, from the top at offset 0.
  const auto indicatorShown = [&] {
    const auto p = driver.pixel(196.5, 5 + y() * 280 / 2700);
    return p.r < 250;
  };
  EXPECT_FALSE(indicatorShown()) << "at rest";
  driver.touches().down(0, {100, 200});
  for (int i = 1; i <= 10; ++i) {
    driver.advance(0.05);
    driver.touches().move(0, {100, 200.0 - 5 * i});
  }
  settle();
  EXPECT_GT(y(), 0);
  EXPECT_TRUE(indicatorShown()) << "while the finger moves the content";
  driver.advance(2);
  EXPECT_TRUE(indicatorShown()) << "while the finger holds it";
  driver.touches().up(0, {100, 150});
  settle();
  driver.advance(0.3);
  EXPECT_TRUE(indicatorShown()) << "just after";
  driver.advance(0.7);
  EXPECT_FALSE(indicatorShown()) << "faded";
  probe->offset->set({0, 900});
  settle();
  EXPECT_FALSE(indicatorShown()) << "an offset set at once";
}

// Rows that count their builds, in a scroll view whose offset nobody binds.
struct CountedRow : View<CountedRow> {
  std::shared_ptr<std::map<int, int>> builds;
  int index = 0;
  AnyView body() const {
    ++(*builds)[index];
    return AnyView(Color::white(index % 2)).frame(std::nullopt, 50);
  }
};

struct UnboundFlickable : View<UnboundFlickable> {
  std::shared_ptr<std::map<int, int>> builds;
  Container container = Container::Stack;
  bool lazy = false;
  AnyView body() const {
    std::vector<AnyView> rows;
    for (int i = 0; i < 100; ++i)
      rows.push_back(AnyView(CountedRow{{}, builds, i}).accessibilityIdentifier("row" + std::to_string(i)).id(i));
    if (!lazy) return ScrollView(VStack(rows, 0), ScrollOptions{});
    if (container == Container::Stack) return ScrollView(LazyVStack(rows, 0), ScrollOptions{});
    return ScrollView(LazyVGrid({GridItem::flexible(), GridItem::flexible()}, rows, 0), ScrollOptions{});
  }
};

// Content that only moves is laid out again, not rebuilt: neither by the scroll view at each
// frame of a glide, nor by a lazy container for the rows in view when another comes into range.
TEST_F(DeclarativeGlideTest, MovingContentIsLaidOutAgainWithoutBeingRebuilt) {
  struct Case {
    Container container;
    bool lazy;
  };
  for (const Case c : {Case{Container::Stack, false}, Case{Container::Stack, true}, Case{Container::Grid, true}}) {
    SCOPED_TRACE(testing::Message() << "lazy " << c.lazy << " grid " << (c.container == Container::Grid));
    auto builds = std::make_shared<std::map<int, int>>();
    show(UnboundFlickable{{}, builds, c.container, c.lazy});
    Node& content = *host->rootNode()->child()->child();
    const double top = content.frame().y();
    const auto before = *builds;
    std::vector<int> shown;
    for (int i = 0; i < 100; ++i)
      if (host->findNode("row" + std::to_string(i))) shown.push_back(i);
    driver.drag({100, 250}, {100, 150}, 0.1, 10);
    driver.advance(0.5);
    EXPECT_LT(content.frame().y(), top - 150) << "the content moved with the finger and glided on";
    // A row built before the scroll and still built after it was never built again; the rows
    // that came into range were built once.
    for (const int i : shown) {
      if (host->findNode("row" + std::to_string(i))) {
        EXPECT_EQ((*builds)[i], before.at(i)) << "row " << i;
      }
    }
    for (const auto& [row, times] : *builds) {
      if (!before.count(row)) {
        EXPECT_EQ(times, 1) << "row " << row;
      }
    }
  }
}

// A reader moved by the scroll builds its content again only when the content reads where it
// lies; one that reads only its size keeps its build.
TEST_F(DeclarativeGlideTest, AMovedGeometryReaderRebuildsOnlyAContentThatReadsItsPosition) {
  for (const bool readsPosition : {false, true}) {
    SCOPED_TRACE(readsPosition ? "reads its position" : "reads its size");
    auto builds = std::make_shared<int>(0);
    auto lastTop = std::make_shared<double>(0);
    std::vector<AnyView> rows;
    rows.push_back(AnyView(GeometryReader([=](const GeometryProxy& proxy) {
                     ++*builds;
                     if (readsPosition) *lastTop = proxy.frame(CoordinateSpace::global()).y();
                     return AnyView(Color::white(0.5)).frame(proxy.size().width, proxy.size().height);
                   })).frame(std::nullopt, 50));
    for (int i = 0; i < 20; ++i) rows.push_back(AnyView(Color::white(i % 2)).frame(std::nullopt, 50));
    show(ScrollView(VStack(rows, 0), ScrollOptions{}));
    const int built = *builds;
    driver.drag({100, 250}, {100, 200}, 0.1, 5);
    settle();
    if (readsPosition) {
      EXPECT_GT(*builds, built);
      EXPECT_LT(*lastTop, -20);
    } else {
      EXPECT_EQ(*builds, built);
    }
  }
}

// A badge rebuilt by its own state: its text within a fixed frame, or its width. It reports its
// text as a preference to a view above it.
struct BadgeProbe {
  std::optional<Binding<int>> text;
  std::optional<Binding<double>> width;
  int reported = -1;
};

struct BadgeTextKey {
  using Value = int;
  static Value defaultValue() { return 0; }
  static void reduce(Value& value, const Value& next) { value = std::max(value, next); }
};

struct Badge : View<Badge> {
  std::shared_ptr<BadgeProbe> probe;
  State<int> text{0};
  State<double> width{40};
  AnyView body() const {
    probe->text = text.binding();
    probe->width = width.binding();
    return Text(std::to_string(*text)).frame(*width, 20).preference<BadgeTextKey>(*text);
  }
};

// A badge beside a label, over a sideways strip as tall as the cells it has built (a taller one
// lies out of range at first), over a scrolling list of rows of three heights (rows coming into
// range are measured anew). The list reaches into the screen's sides, and so would some of its
// rows if they were placed with the safe area of the screen rather than the list's.
struct PartlyPlaced : View<PartlyPlaced> {
  std::shared_ptr<BadgeProbe> probe;
  AnyView body() const {
    std::vector<AnyView> cells, rows;
    for (int i = 0; i < 12; ++i) cells.push_back(AnyView(Color::white(0.3)).frame(100, i == 4 ? 40 : 20).id(i));
    for (int i = 0; i < 60; ++i) {
      AnyView row = AnyView(Color::white(i % 2)).frame(std::nullopt, 30 + (i % 3) * 10);
      if (i % 7 == 3) row = row.ignoresSafeArea(Edges::horizontal());
      rows.push_back(row.id(i));
    }
    ScrollOptions sideways;
    sideways.vertical = false;
    sideways.horizontal = true;
    return VStack(
               {HStack({AnyView(Badge{{}, probe}), Text("right").accessibilityIdentifier("right")}),
                ScrollView(LazyHStack(cells, 4), sideways),
                ScrollView(LazyVStack(rows, 4), ScrollOptions{}).ignoresSafeArea(Edges::horizontal()), Text("footer")},
               0)
        .onPreferenceChange<BadgeTextKey>([p = probe](const int& text) { p->reported = text; });
  }
};

TEST(DeclarativePartialLayout, APassThatPlacesOnlyWhatChangedPlacesItAsAWholePassWould) {
  struct Case {
    const char* name;
    std::function<void(TestDriver&, BadgeProbe&)> change;
  };
  const Case cases[] = {
      {"ARebuildThatKeepsItsSize", [](TestDriver&, BadgeProbe& p) { p.text->set(5); }},
      {"ARebuildThatChangesItsSize", [](TestDriver&, BadgeProbe& p) { p.width->set(90); }},
      {"ADrag",
       [](TestDriver& d, BadgeProbe&) {
         d.drag({100, 250}, {100, 90}, 0.5, 10);
       }},
      {"ADragBackOverRowsMeasuredBefore",
       [](TestDriver& d, BadgeProbe&) {
         d.drag({100, 250}, {100, 90}, 0.5, 10);
         d.drag({100, 90}, {100, 200}, 0.5, 10);
       }},
      {"ASidewaysDragBringingATallerCellIntoRange",
       [](TestDriver& d, BadgeProbe&) {
         d.drag({190, 52}, {10, 52}, 0.5, 10);
       }},
      {"AGlide",
       [](TestDriver& d, BadgeProbe&) {
         d.drag({100, 250}, {100, 150}, 0.1, 10);
         d.advance(0.3);
       }},
      {"ADragAndARebuildInOneTurn",
       [](TestDriver& d, BadgeProbe& p) {
         d.touches().down(0, {100, 250});
         d.touches().move(0, {100, 200});
         d.touches().move(0, {100, 120});
         p.width->set(60);
         d.touches().up(0, {100, 120});
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    platform::test::TestLoop loop;
    TestDriver driver{
        loop, TestDriver::customDevice({200, 300}, 1, EdgeInsets{.top = 20, .left = 10, .bottom = 30, .right = 5})};
    auto probe = std::make_shared<BadgeProbe>();
    auto host = std::make_shared<HostingView>(AnyView(PartlyPlaced{{}, probe}));
    driver.install(host);
    const auto settle = [&] {
      driver.settle();
      if (host->hasPendingUpdate()) host->updateNow();
      driver.settle();
    };
    settle();
    const double right = host->findNode("right")->frame().x();
    k.change(driver, *probe);
    settle();
    const std::string placed = describeTree(*host->rootNode());
    if (std::string(k.name) == "ARebuildThatChangesItsSize") {
      EXPECT_GT(host->findNode("right")->frame().x(), right);
    }
    EXPECT_EQ(probe->reported, probe->text->get()) << "the observer above the badge saw its preference";
    host->relayout();
    settle();
    EXPECT_EQ(placed, describeTree(*host->rootNode()));
  }
}

}  // namespace
}  // namespace platform::ui::decl::test
