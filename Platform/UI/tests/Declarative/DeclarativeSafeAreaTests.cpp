// The safe area in declarative layout: the root is laid out inside it, views that ignore it and
// colour backgrounds reach into the insets along the edges they touch, and nothing else does; a
// bar laid along an edge of it by `safeAreaInset` moves that edge for the view it is laid over.
// Each layout runs on a 200 × 300 screen with insets (top 20, left 10, bottom 30, right 5) and on
// one without.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/ScrollViewReader.h>
#include <Platform/UI/Views/View.h>

#include <functional>

namespace platform::ui::decl::test {
namespace {

constexpr EdgeInsets kInsets{.top = 20, .left = 10, .bottom = 30, .right = 5};

AnyView filler() { return AnyView(Color::black()); }
AnyView marked(AnyView v) { return v.accessibilityIdentifier("t"); }
AnyView bar(double height = 44) { return AnyView(Color::black()).frame(std::nullopt, height); }
AnyView topBar(AnyView v, AnyView b, double spacing = 0) {
  return v.safeAreaInset(VerticalEdge::Top, HorizontalAlignment::Center, spacing, b);
}

struct SafeAreaCase {
  const char* name;
  std::function<AnyView()> build;
  Rect withInsets;
  Rect withoutInsets;
  /// Whether the frame checked is the target's background rather than the target itself.
  bool background = false;
};

class DeclarativeSafeAreaTest : public DeclarativeFixture, public ::testing::WithParamInterface<SafeAreaCase> {};

Rect checkedFrame(Node& t, bool background) {
  if (!background) return t.frame();
  // `.background(c)` holds the decoration first, then the view it decorates.
  return t.parent()->children().front()->frame();
}

TEST_P(DeclarativeSafeAreaTest, PlacesTheTargetOnBothProfiles) {
  const auto& c = GetParam();
  for (const bool insets : {true, false}) {
    SCOPED_TRACE(insets ? "with insets" : "without insets");
    TestDriver sized(loop, TestDriver::customDevice({200, 300}, 1, insets ? kInsets : EdgeInsets{}));
    host = std::make_shared<HostingView>(c.build());
    sized.install(host);
    sized.settle();
    if (host->hasPendingUpdate()) host->updateNow();
    EXPECT_EQ(checkedFrame(node("t"), c.background), insets ? c.withInsets : c.withoutInsets)
        << describeTree(*host->rootNode());
    host.reset();
  }
}

const SafeAreaCase kSafeAreaCases[] = {
    {"PlainViewFillsTheSafeArea", [] { return marked(filler()); }, Rect(10, 20, 185, 250), Rect(0, 0, 200, 300)},
    {"IgnoringAllEdgesFillsTheScreen", [] { return marked(filler()).ignoresSafeArea(); }, Rect(0, 0, 200, 300),
     Rect(0, 0, 200, 300)},
    {"IgnoringTheTopOnly", [] { return marked(filler()).ignoresSafeArea(Edges::only(Edge::Top)); },
     Rect(10, 0, 185, 270), Rect(0, 0, 200, 300)},
    {"IgnoringTheSidesOnly", [] { return marked(filler()).ignoresSafeArea(Edges::horizontal()); },
     Rect(0, 20, 200, 250), Rect(0, 0, 200, 300)},
    {"ViewNotTouchingAnEdgeGetsNothing", [] { return marked(filler().frame(50, 40)).ignoresSafeArea(); },
     Rect(77.5, 125, 50, 40), Rect(75, 130, 50, 40)},
    // A view of fixed height is centred in the frame it is extended to.
    {"FixedHeightBarIsCentredInItsExtendedFrame",
     [] {
       return VStack({marked(filler().frame(std::nullopt, 30)).ignoresSafeArea(), Spacer()}, 0);
     },
     Rect(0, 10, 200, 30), Rect(0, 0, 200, 30)},
    // A view as large as the screen, centred in the safe area, covers the screen exactly.
    {"ScreenSizedViewCoversTheScreen", [] { return marked(filler().frame(200, 300)).ignoresSafeArea(); },
     Rect(0, 0, 200, 300), Rect(0, 0, 200, 300)},
    {"BottomBarColourReachesUnderTheHomeIndicator",
     [] {
       return VStack({Spacer(), marked(filler().frame(std::nullopt, 40)).background(Color::whiteColor())}, 0);
     },
     Rect(0, 230, 200, 70), Rect(0, 260, 200, 40), true},
    {"ChildOfAnIgnoringStackHasNoSafeAreaLeft",
     [] {
       return VStack({marked(filler().frame(std::nullopt, 30)), Spacer()}, 0).ignoresSafeArea();
     },
     Rect(0, 0, 200, 30), Rect(0, 0, 200, 30)},
    {"NestedStackChildAtTheTopIsKeptOutOfTheInset",
     [] {
       return VStack({HStack({marked(filler().frame(40, 30)), Spacer()}, 0), Spacer()}, 0);
     },
     Rect(10, 20, 40, 30), Rect(0, 0, 40, 30)},
    {"ColourBackgroundExtendsAlongTheEdgesItsViewTouches",
     [] {
       return VStack({marked(filler().frame(50, 40)).background(Color::whiteColor()), Spacer()}, 0);
     },
     Rect(77.5, 0, 50, 60), Rect(75, 0, 50, 40), true},
    {"ShapeBackgroundStaysWithItsView",
     [] {
       return VStack(
           {marked(filler().frame(50, 40)).background(RoundedRectangle(8).fill(Color::whiteColor())), Spacer()}, 0);
     },
     Rect(77.5, 20, 50, 40), Rect(75, 0, 50, 40), true},
    {"ScrollViewKeepsToTheSafeArea", [] { return marked(ScrollView(filler().frame(std::nullopt, 600))); },
     Rect(10, 20, 185, 250), Rect(0, 0, 200, 300)},
    {"ScrollViewIgnoringTheSafeAreaFillsTheScreen",
     [] { return marked(ScrollView(filler().frame(std::nullopt, 600))).ignoresSafeArea(); }, Rect(0, 0, 200, 300),
     Rect(0, 0, 200, 300)},
    // A bar laid along the top of the safe area, and what it leaves to the view below it.
    {"TopInsetBarLiesOnTheSafeAreaEdge", [] { return topBar(filler(), marked(bar())); }, Rect(10, 20, 185, 44),
     Rect(0, 0, 200, 44)},
    {"ViewUnderATopInsetStartsBelowTheBarAndSpacing", [] { return topBar(marked(filler()), bar(), 4); },
     Rect(10, 68, 185, 202), Rect(0, 48, 200, 252)},
    {"NarrowInsetBarIsAlignedAcross",
     [] {
       return filler().safeAreaInset(VerticalEdge::Top, HorizontalAlignment::Leading, 0, marked(bar().frame(60, 44)));
     },
     Rect(10, 20, 60, 44), Rect(0, 0, 60, 44)},
    {"BottomInsetBarLiesOnTheSafeAreaEdge",
     [] { return filler().safeAreaInset(VerticalEdge::Bottom, HorizontalAlignment::Center, 0, marked(bar(40))); },
     Rect(10, 230, 185, 40), Rect(0, 260, 200, 40)},
    // What ignores the top edge goes up past the bar to the screen's top.
    {"ViewIgnoringTheTopReachesUnderTheBar",
     [] { return topBar(marked(filler()).ignoresSafeArea(Edges::only(Edge::Top)), bar()); }, Rect(10, 0, 185, 270),
     Rect(0, 0, 200, 300)},
    {"InsetBarColourBackgroundReachesUnderTheTopInset",
     [] { return topBar(filler(), marked(bar()).background(Color::whiteColor())); }, Rect(0, 0, 200, 64),
     Rect(0, 0, 200, 44), true},
    // A scroll view keeps the whole region and insets its content instead (see the scrolling
    // test below).
    {"ScrollViewUnderATopInsetKeepsTheBarsPlace",
     [] { return topBar(marked(ScrollView(filler().frame(std::nullopt, 600))), bar()); }, Rect(10, 20, 185, 250),
     Rect(0, 0, 200, 300)},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeclarativeSafeAreaTest, ::testing::ValuesIn(kSafeAreaCases),
                         [](const ::testing::TestParamInfo<SafeAreaCase>& param) {
                           return std::string(param.param.name);
                         });

class DeclarativeSafeAreaHostTest : public DeclarativeFixture {};

// A hosting view that covers only part of the window gets the insets of the part it covers, and
// follows when its frame changes.
TEST_F(DeclarativeSafeAreaHostTest, NestedHostingViewGetsTheInsetsWhereItLies) {
  TestDriver sized(loop, TestDriver::customDevice({200, 300}, 1, kInsets));
  auto container = std::make_shared<ui::View>();
  host = std::make_shared<HostingView>(marked(filler()));
  container->addSubview(host);
  sized.install(container);
  host->setFrame(Rect(0, 250, 200, 50));
  sized.settle();
  if (host->hasPendingUpdate()) host->updateNow();
  EXPECT_EQ(node("t").frame(), Rect(10, 0, 185, 20));  // its last 30 points are the bottom inset
  host->setFrame(Rect(0, 100, 200, 60));
  sized.settle();
  EXPECT_EQ(node("t").frame(), Rect(10, 0, 185, 60));
}

// Forty 50-point rows in a scroll view under a 44-point top bar with a white background.
struct BarredList : View<BarredList> {
  std::shared_ptr<std::optional<ScrollViewProxy>> proxy;
  State<Point> offset{};
  std::shared_ptr<std::optional<Binding<Point>>> offsetOut;
  std::shared_ptr<int> barTaps;
  AnyView body() const {
    *offsetOut = offset.binding();
    return ScrollViewReader([p = proxy, o = offset, taps = barTaps](const ScrollViewProxy& reader) {
      *p = reader;
      std::vector<AnyView> rows;
      for (int i = 0; i < 40; ++i) {
        rows.push_back(AnyView(Color::rgb(0, 0, 0))
                           .frame(std::nullopt, 50)
                           .accessibilityIdentifier("row" + std::to_string(i))
                           .id(i));
      }
      ScrollOptions options;
      options.offset = o.binding();
      auto header = Button([taps] { ++*taps; }, AnyView(Color::clear()).frame(std::nullopt, 44))
                        .accessibilityIdentifier("bar")
                        .background(Rectangle().fill(Color::rgb(0, 0, 255)).ignoresSafeArea());
      return topBar(ScrollView(VStack(rows, 0), options).accessibilityIdentifier("list"), header);
    });
  }
};

class DeclarativeSafeAreaInsetScrollTest : public DeclarativeFixture, public ::testing::WithParamInterface<bool> {};

// The content rests just below the bar, scrolls until its end meets the region's bottom, is
// hidden under the bar (whose colour reaches under the status bar) while scrolled, and scrolling
// to a row puts it just below the bar; touches on the bar go to the bar.
TEST_P(DeclarativeSafeAreaInsetScrollTest, ContentIsHeldClearOfTheBarAndScrollsUnderIt) {
  const bool insets = GetParam();
  TestDriver sized(loop, TestDriver::customDevice({200, 300}, 1, insets ? kInsets : EdgeInsets{}));
  auto proxy = std::make_shared<std::optional<ScrollViewProxy>>();
  auto offset = std::make_shared<std::optional<Binding<Point>>>();
  auto taps = std::make_shared<int>(0);
  host = std::make_shared<HostingView>(AnyView(BarredList{{}, proxy, {}, offset, taps}));
  sized.install(host);
  const auto settleAll = [&] {
    sized.settle();
    if (host->hasPendingUpdate()) host->updateNow();
    sized.settle();
  };
  settleAll();
  const double top = insets ? 20 : 0, bottom = insets ? 270 : 300;
  EXPECT_EQ(node("list").frame(), Rect(insets ? 10 : 0, top, insets ? 185 : 200, bottom - top));
  EXPECT_DOUBLE_EQ(node("row0").frame().y(), top + 44);
  EXPECT_EQ(sized.pixel(100, top + 60), (Bitmap::RGBA{0, 0, 0, 255}));
  EXPECT_EQ(sized.pixel(100, top + 20), (Bitmap::RGBA{0, 0, 255, 255}));
  if (insets) {
    EXPECT_EQ(sized.pixel(100, 5), (Bitmap::RGBA{0, 0, 255, 255})) << "the bar's colour under the status bar";
  }

  // The range ends where the last row's bottom meets the region's bottom, not 44 points short.
  offset->value().set({0, 100000});
  settleAll();
  EXPECT_DOUBLE_EQ(node("row39").frame().maxY(), bottom);
  EXPECT_EQ(sized.pixel(100, top + 20), (Bitmap::RGBA{0, 0, 255, 255})) << "rows scrolled under the bar stay hidden";

  proxy->value().scrollTo(10, UnitPoint::top());
  settleAll();
  EXPECT_DOUBLE_EQ(offset->value().get().y, 500);
  EXPECT_DOUBLE_EQ(node("row10").frame().y(), top + 44);

  sized.tap(Point{100, top + 20});
  EXPECT_EQ(*taps, 1) << "a touch on the bar reaches the bar, not the rows under it";
  host.reset();
}

INSTANTIATE_TEST_SUITE_P(Profiles, DeclarativeSafeAreaInsetScrollTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "WithInsets" : "WithoutInsets";
                         });

}  // namespace
}  // namespace platform::ui::decl::test
