// A retained view hosted in the declarative tree moves with the tree: when a layout change
// animates, its frame follows the same curve on the same clock as its declarative neighbours and
// settles exactly on the laid-out frame; the opacity animated around it applies to its drawing;
// a change whose transaction disables animation puts it in place at once.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Views/View.h>

#include <cmath>
#include <vector>

namespace platform::ui::decl::test {
namespace {

/// A hosted red view beside a red declarative twin of the same size, pushed down and grown by a
/// change of `moved`, and faded in by it, over a black screen. Laid out from the top-leading
/// corner: a spacer bar of changing height, then the pair side by side.
struct Pair : View<Pair> {
  std::shared_ptr<ui::View> retained;
  std::shared_ptr<std::optional<Binding<bool>>> toggle;
  std::optional<Animation> implicit;  // set: an implicit animation on `moved`; else whatever the change carries
  State<bool> moved{false};
  AnyView body() const {
    *toggle = moved.binding();
    const bool m = *moved;
    const double w = m ? 90 : 40, h = m ? 60 : 30;
    AnyView pair = HStack({Hosted(retained).frame(w, h),
                           AnyView(Color::rgb(255, 0, 0)).frame(w, h).accessibilityIdentifier("twin")},
                          0)
                       .opacity(m ? 1 : 0.4);
    AnyView content = VStack({AnyView(Color::black()).frame(10, m ? 140 : 20), pair}, 0, HorizontalAlignment::Leading);
    if (implicit) content = content.animation(implicit, m);
    return content.frame(200, 300, Alignment::topLeading()).background(Color::black());
  }
};

class DeclarativeHostedAnimationTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<ui::View> retained = [] {
    auto v = std::make_shared<ui::View>();
    v->setBackgroundColor(Color::rgb(255, 0, 0));
    return v;
  }();
  std::shared_ptr<std::optional<Binding<bool>>> toggle = std::make_shared<std::optional<Binding<bool>>>();

  void showPair(std::optional<Animation> implicit = std::nullopt) { show(Pair{{}, retained, toggle, implicit}); }
  void move() { (*toggle)->set(true); }

  /// Where the hosted view should be now: just left of its twin, at the twin's drawn frame.
  Rect expectedHostedFrame() {
    const Rect twin = node("twin").presentedFrame(host->now());
    return {twin.x() - twin.width(), twin.y(), twin.width(), twin.height()};
  }
  /// The drawn hosted view and the drawn twin, sampled a quarter of the way into each.
  std::pair<Bitmap::RGBA, Bitmap::RGBA> drawnPair() {
    const Rect twin = node("twin").presentedFrame(host->now());
    const Rect hosted = retained->frame();
    return {driver.pixel(hosted.x() + hosted.width() / 4, hosted.y() + hosted.height() / 4),
            driver.pixel(twin.x() + twin.width() / 4, twin.y() + twin.height() / 4)};
  }
};

void expectSameRect(const Rect& actual, const Rect& expected, const std::string& when) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << when;
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << when;
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << when;
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << when;
}

struct FollowCase {
  const char* name;
  Animation animation;
  bool implicit;                // `.animation(a, value)` in the tree, else `withAnimation`
  std::vector<double> samples;  // seconds after the change, increasing, all before the end
};

class DeclarativeHostedFollowTest : public DeclarativeHostedAnimationTest,
                                    public ::testing::WithParamInterface<FollowCase> {};

TEST_P(DeclarativeHostedFollowTest, TheHostedFrameFollowsItsNeighboursAndSettlesOnTheLayout) {
  const FollowCase& c = GetParam();
  showPair(c.implicit ? std::optional<Animation>(c.animation) : std::nullopt);
  const Rect start = retained->frame();
  ASSERT_EQ(start, (Rect{0, 20, 40, 30}));

  if (c.implicit) {
    move();
  } else {
    withAnimation(c.animation, [&] { move(); });
  }
  settle();
  const Rect final = node("twin").frame().offsetBy(-90, 0);
  ASSERT_EQ(final, (Rect{0, 140, 90, 60}));
  EXPECT_EQ(retained->frame(), start) << "the move starts from where the view was";

  double elapsed = 0;
  double lowestTop = 0;
  for (const double t : c.samples) {
    driver.advance(t - elapsed);
    elapsed = t;
    const std::string when = "at " + std::to_string(t) + " s";
    const Rect shown = retained->frame();
    expectSameRect(shown, expectedHostedFrame(), when);
    EXPECT_NE(shown, final) << when << ": still on its way";
    lowestTop = std::max(lowestTop, shown.y());
    // Drawn where its frame says, as opaque as its twin under the opacity moving around both.
    const auto [hostedPixel, twinPixel] = drawnPair();
    EXPECT_NEAR(hostedPixel.r, twinPixel.r, 2) << when;
    // (A spring's overshoot holds the opacity at 1 for a while, so only curves check this.)
    if (!c.animation.isSpring()) {
      EXPECT_LT(twinPixel.r, 255) << when << ": the fade is still running";
    }
  }
  if (c.animation.isSpring()) {
    EXPECT_GT(lowestTop, final.y()) << "an underdamped spring carries it past its place";
  }

  driver.advance(c.animation.totalDuration() + 0.1 - elapsed);
  EXPECT_EQ(retained->frame(), final);
  const auto [hostedPixel, twinPixel] = drawnPair();
  EXPECT_EQ(hostedPixel, (Bitmap::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(twinPixel, (Bitmap::RGBA{255, 0, 0, 255}));
}

const FollowCase kFollowCases[] = {
    {"EaseInOutFromWithAnimation", Animation::easeInOut(1), false, {0.1, 0.25, 0.5, 0.75, 0.9}},
    {"EaseInOutImplicit", Animation::easeInOut(1), true, {0.25, 0.5, 0.75}},
    {"SpringFromWithAnimation", Animation::spring(0.5, 0.4), false, {0.05, 0.15, 0.25, 0.35, 0.5}},
    {"SpringImplicit", Animation::spring(0.5, 0.4), true, {0.1, 0.25, 0.4}},
};

INSTANTIATE_TEST_SUITE_P(Curves, DeclarativeHostedFollowTest, ::testing::ValuesIn(kFollowCases),
                         [](const ::testing::TestParamInfo<FollowCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(DeclarativeHostedAnimationTest, AnInterruptedMoveRestartsFromWhereTheViewIs) {
  showPair();
  withAnimation(Animation::linear(1), [&] { move(); });
  settle();
  driver.advance(0.5);
  const Rect halfway = retained->frame();
  // Back towards the start: the new animation begins where the view is shown, not where it was
  // heading.
  withAnimation(Animation::linear(1), [&] { (*toggle)->set(false); });
  settle();
  EXPECT_EQ(retained->frame(), halfway);
  driver.advance(0.5);
  expectSameRect(retained->frame(), expectedHostedFrame(), "half way back");
  driver.advance(0.6);
  EXPECT_EQ(retained->frame(), (Rect{0, 20, 40, 30}));
}

TEST_F(DeclarativeHostedAnimationTest, ATransactionWithoutAnimationPutsItInPlaceAtOnce) {
  showPair(Animation::easeInOut(1));  // the implicit animation the transaction switches off
  Transaction t;
  t.disablesAnimations = true;
  withTransaction(t, [&] { move(); });
  settle();
  EXPECT_EQ(retained->frame(), (Rect{0, 140, 90, 60}));
  const auto [hostedPixel, twinPixel] = drawnPair();
  EXPECT_EQ(hostedPixel, (Bitmap::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(twinPixel, (Bitmap::RGBA{255, 0, 0, 255}));
  driver.advance(0.5);
  EXPECT_EQ(retained->frame(), (Rect{0, 140, 90, 60}));
}

TEST_F(DeclarativeHostedAnimationTest, AChangeWithoutAnimationPutsItInPlaceAtOnce) {
  showPair();
  move();
  settle();
  EXPECT_EQ(retained->frame(), (Rect{0, 140, 90, 60}));
}

}  // namespace
}  // namespace platform::ui::decl::test
