// Geometry readers, preferences flowing up, per-frame timelines, canvases and hosted retained
// views.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/PreferenceOverlay.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Views/View.h>

#include <map>

namespace platform::ui::decl::test {
namespace {

class DeclarativeReaderTest : public DeclarativeFixture {};

TEST_F(DeclarativeReaderTest, GeometryReaderSeesItsSizeAndFramesInNamedAndGlobalSpaces) {
  auto seen = std::make_shared<std::vector<Rect>>();
  show(VStack({AnyView(Color::black()).frame(std::nullopt, 100), GeometryReader([seen](const GeometryProxy& g) {
                 seen->push_back(g.frame(CoordinateSpace::local()));
                 seen->push_back(g.frame(CoordinateSpace::named("stack")));
                 seen->push_back(g.frame(CoordinateSpace::global()));
                 return AnyView(Color::whiteColor()).frame(g.size().width / 2, 10);
               })},
              0)
           .coordinateSpace("stack")
           .padding(EdgeInsets{20, 0, 0, 0}));
  ASSERT_GE(seen->size(), 3u);
  const auto n = seen->size();
  EXPECT_EQ((*seen)[n - 3], Rect(0, 0, 200, 180));
  EXPECT_EQ((*seen)[n - 2], Rect(0, 100, 200, 180));
  EXPECT_EQ((*seen)[n - 1], Rect(0, 120, 200, 180));
  EXPECT_EQ(driver.pixel(50, 125).r, 255);  // the content, at the reader's top-leading corner
  EXPECT_EQ(driver.pixel(150, 125).r, 0);
}

struct HeightKey {
  using Value = double;
  static Value defaultValue() { return 0; }
  static void reduce(Value& value, const Value& next) { value += next; }
};

struct PreferenceScreen : View<PreferenceScreen> {
  std::shared_ptr<std::vector<double>> reports;
  std::shared_ptr<std::optional<Binding<int>>> rows;
  State<int> count{2};
  AnyView body() const {
    *rows = count.binding();
    std::vector<AnyView> items;
    for (int i = 0; i < *count; ++i) items.push_back(AnyView(Color::black()).frame(10, 10).preference<HeightKey>(10));
    return VStack(items).onPreferenceChange<HeightKey>([r = reports](const double& v) { r->push_back(v); });
  }
};

TEST_F(DeclarativeReaderTest, PreferencesFlowUpReducedAndReportOnlyChanges) {
  auto reports = std::make_shared<std::vector<double>>();
  auto rows = std::make_shared<std::optional<Binding<int>>>();
  show(PreferenceScreen{{}, reports, rows});
  (*rows)->set(2);
  settle();
  (*rows)->set(5);
  settle();
  EXPECT_EQ(*reports, (std::vector<double>{20, 50}));
}

struct TargetsKey {
  using Value = std::map<std::string, Anchor>;
  static Value defaultValue() { return {}; }
  static void reduce(Value& value, const Value& next) {
    for (const auto& [k, v] : next) value[k] = v;
  }
};

AnyView target(const std::string& name, double width) {
  return AnyView(Color::black()).frame(width, 20).anchorPreference<TargetsKey>([name](const Anchor& a) {
    return TargetsKey::Value{{name, a}};
  });
}

struct TargetsScreen : View<TargetsScreen> {
  std::shared_ptr<std::vector<std::map<std::string, Rect>>> resolved;
  std::shared_ptr<std::optional<Binding<bool>>> showSecond;
  State<bool> second{true};
  AnyView body() const {
    *showSecond = second.binding();
    std::vector<AnyView> rows{target("a", 40)};
    if (*second) rows.push_back(target("b", 60));
    rows.push_back(target("a", 80));  // the same name again: the later one wins
    return VStack(rows, 10)
        .padding(EdgeInsets{30, 0, 0, 0})
        .overlayPreferenceValue<TargetsKey>([r = resolved](const TargetsKey::Value& targets) {
          // A reader inset by 5 from the top-leading corner resolves the anchors into its space.
          return GeometryReader([r, targets](const GeometryProxy& proxy) {
                   std::map<std::string, Rect> seen;
                   for (const auto& [k, a] : targets) seen[k] = proxy[a];
                   r->push_back(seen);
                   return AnyView(EmptyView());
                 })
              .padding(EdgeInsets{5, 5, 0, 0});
        });
  }
};

TEST_F(DeclarativeReaderTest, AnchorPreferencesResolveInTheOverlaysSpaceAndFollowTheTree) {
  auto resolved = std::make_shared<std::vector<std::map<std::string, Rect>>>();
  auto showSecond = std::make_shared<std::optional<Binding<bool>>>();
  show(TargetsScreen{{}, resolved, showSecond});
  settle();
  ASSERT_FALSE(resolved->empty());
  EXPECT_TRUE(resolved->front().empty()) << "before the first pass the overlay sees the default value";
  // The padded stack (80 wide, 30 + 80 high) is centred on the 200 × 300 screen at (60, 95); the
  // overlay's reader lies 5 further in. Rows are 20 high and 10 apart, each centred in the stack.
  EXPECT_EQ(resolved->back(), (std::map<std::string, Rect>{{"a", Rect(60 - 65, 95 + 30 + 60 - 100, 80, 20)},
                                                           {"b", Rect(70 - 65, 95 + 30 + 30 - 100, 60, 20)}}));
  (*showSecond)->set(false);
  settle();
  settle();
  // Two rows: the stack is 30 + 50 high, at (60, 110).
  EXPECT_EQ(resolved->back(), (std::map<std::string, Rect>{{"a", Rect(60 - 65, 110 + 30 + 30 - 115, 80, 20)}}))
      << "a view that left reports nothing, and the others follow their new places";
}

TEST_F(DeclarativeReaderTest, TimelinesRebuildEveryFrameAndCanvasesDrawInTheirFrame) {
  auto builds = std::make_shared<int>(0);
  show(TimelineView([builds](double) {
    ++*builds;
    return CanvasView([](Canvas& c, Size s) {
             c.fillRect(Rect{{0, 0}, {s.width / 2, s.height}}, Color::whiteColor());
           })
        .frame(100, 100);
  }));
  const int before = *builds;
  driver.advance(0.5);
  EXPECT_GE(*builds - before, 25);  // about 30 frames in half a second
  EXPECT_EQ(driver.pixel(60, 150).r, 255);
  EXPECT_EQ(driver.pixel(140, 150).r, 0);
}

TEST_F(DeclarativeReaderTest, TimelinesWithAnIntervalRebuildOncePerInterval) {
  // The display link ticks once a second at the slowest: a longer interval must not rebuild its
  // content (and redraw what holds it) at every tick.
  struct Case {
    double interval;
    double seconds;
    int rebuilds;
  };
  for (const Case c : {Case{0.5, 10, 20}, Case{1, 10, 10}, Case{5, 22, 4}, Case{60, 59.5, 0}, Case{60, 125, 2}}) {
    SCOPED_TRACE(testing::Message() << c.interval << " s interval over " << c.seconds << " s");
    auto builds = std::make_shared<int>(0);
    show(TimelineView(
        [builds](double) {
          ++*builds;
          return AnyView(Color::whiteColor()).frame(10, 10);
        },
        c.interval));
    const int before = *builds;
    driver.advance(c.seconds);
    EXPECT_EQ(*builds - before, c.rebuilds);
  }
}

TEST_F(DeclarativeReaderTest, HostedRetainedViewsTakeTheirLaidOutFrameAndLeaveWithTheirNode) {
  auto retained = std::make_shared<ui::View>();
  retained->setBackgroundColor(Color::whiteColor());
  auto show_ = std::make_shared<std::optional<Binding<bool>>>();
  struct Screen : View<Screen> {
    std::shared_ptr<ui::View> retained;
    std::shared_ptr<std::optional<Binding<bool>>> on;
    State<bool> shown{true};
    AnyView body() const {
      *on = shown.binding();
      return VStack({*shown ? Hosted(retained).frame(60, 40) : EmptyView(), Spacer()}, 0).padding(10);
    }
  };
  show(Screen{{}, retained, show_});
  EXPECT_EQ(retained->frame(), Rect(70, 10, 60, 40));
  EXPECT_EQ(driver.pixel(100, 30).r, 255);
  (*show_)->set(false);
  settle();
  EXPECT_EQ(retained->superview(), nullptr);
}

/// A reader as wide as `width` + 100 whose content is half as wide as the reader, above a bar
/// of its own that follows `long`: two views, so each change keeps its own transaction.
struct ReaderWidth : View<ReaderWidth> {
  std::shared_ptr<std::optional<Binding<double>>> width;
  State<double> value{0};
  AnyView body() const {
    *width = value.binding();
    return GeometryReader([](const GeometryProxy& g) {
             return AnyView(Color::whiteColor()).frame(g.size().width / 2, 20).accessibilityIdentifier("content");
           })
        .frame(*value + 100, 100);
  }
};

struct LongBar : View<LongBar> {
  std::shared_ptr<std::optional<Binding<bool>>> lengthen;
  State<bool> value{false};
  AnyView body() const {
    *lengthen = value.binding();
    return AnyView(Color::whiteColor()).frame(*value ? 150 : 50, 20).accessibilityIdentifier("bar");
  }
};

TEST_F(DeclarativeReaderTest, AReaderResizedWithoutAnAnimationShowsItsNewContentAtOnce) {
  // The reader rebuilds its content while the tree is laid out: that content moves as the reader
  // does, not with an animation another view's change brought into the same update.
  const struct {
    const char* name;
    bool readerAnimated;
    double contentWidthMidway;  // half a second into the bar's one-second animation
  } cases[] = {
      {"a plain resize lands at once", false, 100},
      {"a resize inside an animation animates", true, 75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto width = std::make_shared<std::optional<Binding<double>>>();
    auto lengthen = std::make_shared<std::optional<Binding<bool>>>();
    show(VStack({ReaderWidth{{}, width}, LongBar{{}, lengthen}}, 0));
    ASSERT_EQ(node("content").frame().width(), 50);
    withAnimation(Animation::linear(1), [&] { (*lengthen)->set(true); });
    if (c.readerAnimated)
      withAnimation(Animation::linear(1), [&] { (*width)->set(100); });
    else
      (*width)->set(100);
    settle();
    EXPECT_EQ(node("content").frame().width(), 100);
    driver.advance(0.5);
    EXPECT_NEAR(node("content").presentedFrame(host->now()).width(), c.contentWidthMidway, 0.5);
    EXPECT_NEAR(node("bar").presentedFrame(host->now()).width(), 100, 0.5) << "the bar's own animation runs";
  }
}

}  // namespace
}  // namespace platform::ui::decl::test
