// Layout of stacks, spacers, frames, padding, alignment and positions, as frames on a
// 200 × 300 screen (the root is centred in it).
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/ScrollView.h>

#include <functional>

namespace platform::ui::decl::test {
namespace {

// A table of small view trees, each shown on the fixture's host and judged by one rectangle. Each
// case marks one view with the identifier "t" through target(); the parameterised test finds that
// node and compares its frame with the expected one. Modifiers applied after target() wrap the
// marked view, so the frame checked is that of the view inside them, not of the wrapper.
AnyView box() { return AnyView(Color::black()); }
AnyView target(AnyView v) { return v.accessibilityIdentifier("t"); }

struct LayoutCase {
  const char* name;
  // Held as a function so that no view is built while the table is initialised; the test body
  // builds it once the fixture exists.
  std::function<AnyView()> build;
  Rect expected;
};

class DeclarativeLayoutTest : public DeclarativeFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DeclarativeLayoutTest, PlacesTheTargetWhereExpected) {
  show(GetParam().build());
  EXPECT_EQ(node("t").frame(), GetParam().expected) << describeTree(*host->rootNode());
}

const LayoutCase kCases[] = {
    {"VStackSpacingAndLeadingAlignment",
     [] {
       return VStack({box().frame(50, 20), target(box().frame(30, 40))}, 10, HorizontalAlignment::Leading)
           .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
     },
     Rect(0, 30, 30, 40)},
    {"HStackSpacerPushesToTheTrailingEdge",
     [] {
       // The fixed boxes take 80 of the 200, so the spacer gets 120 and the target starts at 40 +
       // 120 = 160.
       return HStack({box().frame(40, 10), Spacer(), target(box().frame(40, 10))}, 0).frame(200, std::nullopt);
     },
     Rect(160, 145, 40, 10)},
    {"SidewaysScrollStripIsAsTallAsItsContent",
     [] {
       ScrollOptions sideways;
       sideways.vertical = false;
       sideways.horizontal = true;
       // The 300 wide content scrolls within the 200 offered, but the height is the content's own
       // 40; the Spacer takes the other 260.
       return VStack({target(ScrollView(HStack({box().frame(150, 40), box().frame(150, 40)}, 0), sideways)), Spacer()},
                     0)
           .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
     },
     Rect(0, 0, 200, 40)},
    {"PaddingInsetsTheChild",
     [] {
       // Padded, the box is 30 × 25 and centred at (85, 137.5); the insets of 10 and 5 put it at
       // (95, 142.5).
       return target(box().frame(20, 20)).padding(EdgeInsets{5, 10, 0, 0});
     },
     Rect(95, 142.5, 20, 20)},
    {"InfiniteFrameAlignsItsChild",
     [] {
       return target(box().frame(20, 20))
           .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomTrailing()});
     },
     Rect(180, 280, 20, 20)},
    {"LeastFlexibleChildIsSizedFirst",
     [] {
       // Of the 200, spacing takes 10 and the fixed box 50, which leaves 140 for the target
       // although it comes first in the row.
       return HStack({target(box()), box().frame(50, std::nullopt)}, 10).frame(std::nullopt, 100);
     },
     Rect(0, 100, 140, 100)},
    // The wide sibling makes the stack 300 wide; the colour is still offered the 200 the stack was.
    {"ZStackOffersAFlexibleChildWhatTheStackWasOffered",
     [] {
       return ZStack({box().frame(300, 50), target(box())}).frame(200, 100);
     },
     Rect(0, 100, 200, 100)},
    {"ZStackTopLeading",
     [] {
       return ZStack({box().frame(100, 100), target(box().frame(10, 10))}, Alignment::topLeading());
     },
     Rect(50, 100, 10, 10)},
    {"MinWidthFrameCentresASmallerChild", [] { return target(box().frame(20, 20)).frame({.minWidth = 100}); },
     Rect(90, 140, 20, 20)},
    {"AspectRatioFits", [] { return target(box().aspectRatio(2, AspectMode::Fit)); }, Rect(0, 100, 200, 100)},
    {"AspectRatioFills", [] { return target(box().aspectRatio(0.5, AspectMode::Fill)).frame(100, 100).clipped(); },
     Rect(50, 50, 100, 200)},
    {"PositionCentresAtThePoint", [] { return target(box().frame(20, 20)).position(50, 60); }, Rect(40, 50, 20, 20)},
    {"SpacerInAVStackTakesTheHeight",
     [] {
       return VStack({Spacer(), target(box().frame(std::nullopt, 30))}, 0);
     },
     Rect(0, 270, 200, 30)},
    {"LayoutPriorityIsOfferedFirst",
     [] {
       return HStack({target(box()).layoutPriority(1), box()}, 0);
     },
     Rect(0, 0, 200, 300)},
    {"OffsetDoesNotMoveTheLayoutFrame", [] { return target(box().frame(20, 20)).offset(30, 30); },
     Rect(90, 140, 20, 20)},
    {"OverlayIsSizedToItsBase", [] { return box().frame(60, 40).overlay(target(box()), Alignment::center()); },
     Rect(70, 130, 60, 40)},
    {"BackgroundAlignedInItsBase",
     [] { return box().frame(60, 40).background(target(box().frame(10, 10)), Alignment::bottomTrailing()); },
     Rect(120, 160, 10, 10)},
    {"GridColumnsShareTheWidth",
     [] {
       // The expected 96 is (200 - 8) / 2, so 8 points lie between the columns; the 10 separates
       // the rows. The third box opens the second row: the grid is 50 high from y = 125, which
       // puts it at 155.
       return LazyVGrid(
           {GridItem::flexible(), GridItem::flexible()},
           {box().frame(std::nullopt, 20), box().frame(std::nullopt, 20), target(box().frame(std::nullopt, 20))}, 10);
     },
     Rect(0, 155, 96, 20)},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeclarativeLayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& param) {
                           // GoogleTest appends this to the test's name, so case names must be
                           // unique and hold only letters, digits and underscores.
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace platform::ui::decl::test
