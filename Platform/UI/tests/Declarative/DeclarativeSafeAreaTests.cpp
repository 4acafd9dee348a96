// The safe area in declarative layout: the root is laid out inside it, views that ignore it and
// colour backgrounds reach into the insets along the edges they touch, and nothing else does.
// Each layout runs on a 200 × 300 screen with insets (top 20, left 10, bottom 30, right 5) and on
// one without.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Views/View.h>

#include <functional>

namespace platform::ui::decl::test {
namespace {

constexpr EdgeInsets kInsets{.top = 20, .left = 10, .bottom = 30, .right = 5};

AnyView filler() { return AnyView(Color::black()); }
AnyView marked(AnyView v) { return v.accessibilityIdentifier("t"); }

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
    {"IgnoringTheTopOnly", [] { return marked(filler()).ignoresSafeArea(Edges::only(Edge::Top)); }, Rect(10, 0, 185, 270),
     Rect(0, 0, 200, 300)},
    {"IgnoringTheSidesOnly", [] { return marked(filler()).ignoresSafeArea(Edges::horizontal()); }, Rect(0, 20, 200, 250),
     Rect(0, 0, 200, 300)},
    {"ViewNotTouchingAnEdgeGetsNothing", [] { return marked(filler().frame(50, 40)).ignoresSafeArea(); },
     Rect(77.5, 125, 50, 40), Rect(75, 130, 50, 40)},
    // A view of fixed height is centred in the frame it is extended to.
    {"FixedHeightBarIsCentredInItsExtendedFrame",
     [] { return VStack({marked(filler().frame(std::nullopt, 30)).ignoresSafeArea(), Spacer()}, 0); },
     Rect(0, 10, 200, 30), Rect(0, 0, 200, 30)},
    // A view as large as the screen, centred in the safe area, covers the screen exactly.
    {"ScreenSizedViewCoversTheScreen", [] { return marked(filler().frame(200, 300)).ignoresSafeArea(); },
     Rect(0, 0, 200, 300), Rect(0, 0, 200, 300)},
    {"BottomBarColourReachesUnderTheHomeIndicator",
     [] { return VStack({Spacer(), marked(filler().frame(std::nullopt, 40)).background(Color::whiteColor())}, 0); },
     Rect(0, 230, 200, 70), Rect(0, 260, 200, 40), true},
    {"ChildOfAnIgnoringStackHasNoSafeAreaLeft",
     [] { return VStack({marked(filler().frame(std::nullopt, 30)), Spacer()}, 0).ignoresSafeArea(); },
     Rect(0, 0, 200, 30), Rect(0, 0, 200, 30)},
    {"NestedStackChildAtTheTopIsKeptOutOfTheInset",
     [] { return VStack({HStack({marked(filler().frame(40, 30)), Spacer()}, 0), Spacer()}, 0); },
     Rect(10, 20, 40, 30), Rect(0, 0, 40, 30)},
    {"ColourBackgroundExtendsAlongTheEdgesItsViewTouches",
     [] { return VStack({marked(filler().frame(50, 40)).background(Color::whiteColor()), Spacer()}, 0); },
     Rect(77.5, 0, 50, 60), Rect(75, 0, 50, 40), true},
    {"ShapeBackgroundStaysWithItsView",
     [] { return VStack({marked(filler().frame(50, 40)).background(RoundedRectangle(8).fill(Color::whiteColor())), Spacer()}, 0); },
     Rect(77.5, 20, 50, 40), Rect(75, 0, 50, 40), true},
    {"ScrollViewKeepsToTheSafeArea", [] { return marked(ScrollView(filler().frame(std::nullopt, 600))); },
     Rect(10, 20, 185, 250), Rect(0, 0, 200, 300)},
    {"ScrollViewIgnoringTheSafeAreaFillsTheScreen",
     [] { return marked(ScrollView(filler().frame(std::nullopt, 600))).ignoresSafeArea(); }, Rect(0, 0, 200, 300),
     Rect(0, 0, 200, 300)},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeclarativeSafeAreaTest, ::testing::ValuesIn(kSafeAreaCases),
                         [](const ::testing::TestParamInfo<SafeAreaCase>& param) { return std::string(param.param.name); });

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

}  // namespace
}  // namespace platform::ui::decl::test
