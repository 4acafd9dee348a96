// The loading panel: holders and their ids, the window's fades, its level above the panel slot,
// touches blocked while it is up, and its invisibility under other components' full-screen
// presentations; the spinner's angle curve.
#include "OverlayTestSupport.h"

#include <Overlay/LoadingPanelView.h>

#include <Platform/UI/Views/Layer.h>

#include <regex>

namespace dotwell::test {
namespace {

// The screen below counts its taps, which lets a test tell whether the loading window swallowed a
// touch or let it through.
struct LoadingFixture : OverlayFixture {
  int screenTaps = 0;
  void SetUp() override {
    OverlayFixture::SetUp();
    show(decl::AnyView(Color::rgb(40, 40, 40)).onTapGesture([this] { ++screenTaps; }));
  }
  // Reads the opacity as shown at this moment of an animation. Window::alpha() is checked
  // separately, as the value that was set.
  static double shownAlpha(const platform::ui::Window& w) { return w.layer().presentation().opacity; }
  // Looks for the window in the stack itself, since a window that is fading out is still there
  // after LoadingPanel has let go of it.
  static bool isShown(const std::shared_ptr<platform::ui::Window>& w) {
    const auto all = platform::ui::WindowStack::shared().windows();
    return std::find(all.begin(), all.end(), w) != all.end();
  }
};

TEST_F(LoadingFixture, EachHolderGetsItsOwnTaggedId) {
  const std::string a = LoadingPanel::shared().show("sign-in");
  const std::string b = LoadingPanel::shared().show("sign-in");
  // The tag, a dash, then upper-case hex digits in groups of 8, 4, 4, 4 and 12. The unique part
  // lets two holders with the same tag be released one by one.
  const std::regex form("sign-in-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  EXPECT_TRUE(std::regex_match(a, form)) << a;
  EXPECT_TRUE(std::regex_match(b, form)) << b;
  EXPECT_NE(a, b);
  EXPECT_EQ(LoadingPanel::shared().showIds().size(), 2u);
}

TEST_F(LoadingFixture, FadesInAboveThePanelSlotAndBlocksTouches) {
  auto& p = LoadingPanel::shared();
  // Brings up the panel slot first, so there is a window that the loading panel has to be above.
  PanelCenter::shared().presentValidationToast("Saved");
  p.show("profile");
  settle();
  auto w = p.window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowLevel(), platform::ui::WindowLevel::alert + 1);
  EXPECT_EQ(platform::ui::WindowStack::shared().windows().back(), w);
  EXPECT_FALSE(w->isKeyWindow());
  EXPECT_LT(shownAlpha(*w), 0.05);
  // Looks at the middle of the fade. The next step brings the total to 0.155 seconds, by which
  // time the window must be fully opaque.
  advance(0.075);
  EXPECT_GT(shownAlpha(*w), 0.2);
  EXPECT_LT(shownAlpha(*w), 0.8);
  advance(0.08);
  EXPECT_NEAR(shownAlpha(*w), 1, 1e-6);
  tap({187, 300});
  EXPECT_EQ(screenTaps, 0);
}

TEST_F(LoadingFixture, TheLastHolderTakesItDownWithAFade) {
  auto& p = LoadingPanel::shared();
  const auto a = p.show("a");
  const auto b = p.show("b");
  advance(0.2);
  // Kept by the test because p.window() turns null as soon as the last holder leaves, while the
  // window itself still has its fade to run.
  auto w = p.window();
  p.hide(a);
  EXPECT_EQ(p.window(), w) << "one holder left";
  // An id that nobody holds changes nothing: b remains the one holder.
  p.hide("not-held");
  EXPECT_EQ(p.showIds().size(), 1u);
  p.hide(b);
  EXPECT_EQ(p.window(), nullptr) << "cleared at the start of the fade";
  advance(0.075);
  EXPECT_TRUE(isShown(w));
  EXPECT_GT(shownAlpha(*w), 0.2);
  EXPECT_LT(shownAlpha(*w), 0.8);
  advance(0.1);
  EXPECT_FALSE(isShown(w));
  tap({187, 300});
  EXPECT_EQ(screenTaps, 1);
}

TEST_F(LoadingFixture, AShowDuringTheFadeOutBuildsANewWindow) {
  auto& p = LoadingPanel::shared();
  const auto first = p.show("a");
  advance(0.2);
  // Held weakly so that the test doesn't keep the old window alive. Afterwards it may be destroyed
  // or merely off the stack, and either is accepted.
  std::weak_ptr<platform::ui::Window> old = p.window();
  p.hide(first);
  // Stops partway through the fade, so the old window is still on its way out when the next holder
  // arrives.
  advance(0.05);
  p.show("b");
  auto fresh = p.window();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old.lock());
  advance(0.15);
  EXPECT_TRUE(old.expired() || !isShown(old.lock())) << "the old window finished its fade and went";
  EXPECT_NEAR(shownAlpha(*fresh), 1, 1e-6);
}

TEST_F(LoadingFixture, UnderAnAdItIsInvisibleAndComesBackWithoutAFade) {
  auto& p = LoadingPanel::shared();
  p.beginExternalPresentation();
  p.show("rewarded");
  settle();
  auto w = p.window();
  ASSERT_NE(w, nullptr);
  advance(0.3);
  EXPECT_EQ(shownAlpha(*w), 0);
  tap({187, 300});
  EXPECT_EQ(screenTaps, 1) << "touches pass through";

  p.endExternalPresentation();
  // The restore is queued, not done inside the call, so the alpha is still 0 here and changes only
  // once settle() runs the loop.
  EXPECT_EQ(w->alpha(), 0) << "restored on the next turn of the main loop";
  settle();
  EXPECT_EQ(w->alpha(), 1);
  EXPECT_EQ(shownAlpha(*w), 1) << "without a fade";
  // The count stays at 1, from the tap made during the presentation: the visible panel blocks
  // touches again.
  tap({187, 300});
  EXPECT_EQ(screenTaps, 1);
}

TEST_F(LoadingFixture, AnAdDuringTheFadeInCancelsIt) {
  auto& p = LoadingPanel::shared();
  p.show("a");
  settle();
  advance(0.05);
  auto w = p.window();
  p.beginExternalPresentation();
  EXPECT_EQ(shownAlpha(*w), 0);
  // Long enough for the whole fade-in. If it were still running, the opacity would have climbed
  // from 0 by now.
  advance(0.2);
  EXPECT_EQ(shownAlpha(*w), 0);
  EXPECT_FALSE(w->isUserInteractionEnabled());
}

TEST_F(LoadingFixture, NestedPresentationsNeedAsManyEnds) {
  auto& p = LoadingPanel::shared();
  p.show("a");
  advance(0.2);
  auto w = p.window();
  p.beginExternalPresentation();
  p.beginExternalPresentation();
  // Two begins and one end leave a depth of 1, so the panel has to stay hidden even after the loop
  // has run.
  p.endExternalPresentation();
  settle();
  EXPECT_EQ(w->alpha(), 0);
  p.endExternalPresentation();
  settle();
  EXPECT_EQ(w->alpha(), 1);
  p.endExternalPresentation();  // unmatched: ignored
  EXPECT_EQ(p.externalPresentationDepth(), 0);
}

TEST_F(LoadingFixture, ARestoreIsDroppedWhenTheStateChangedBeforeItRuns) {
  auto& p = LoadingPanel::shared();
  // A new begin in between.
  p.show("a");
  advance(0.2);
  auto w = p.window();
  p.beginExternalPresentation();
  p.endExternalPresentation();
  // Comes before the loop has turned, so the restore queued by the end above runs while a
  // presentation is under way again and must leave the alpha at 0.
  p.beginExternalPresentation();
  settle();
  EXPECT_EQ(w->alpha(), 0);
  p.endExternalPresentation();
  settle();
  EXPECT_EQ(w->alpha(), 1);

  // The last hide during the ad: the window fades (0 to 0) and goes; the end restores nothing.
  const auto id = *p.showIds().begin();
  p.beginExternalPresentation();
  p.hide(id);
  advance(0.2);
  EXPECT_FALSE(isShown(w));
  p.endExternalPresentation();
  settle();
  EXPECT_EQ(p.window(), nullptr);
  EXPECT_EQ(w->alpha(), 0);
}

TEST_F(LoadingFixture, WithoutAScreenTheHoldersWaitForALaterPresentation) {
  OverlayScene::setAvailable(false);
  auto& p = LoadingPanel::shared();
  const auto id = p.show("a");
  EXPECT_EQ(p.window(), nullptr);
  // The holder is recorded even though no window could be made, which is what the later
  // presentIfNeeded() works from.
  EXPECT_EQ(p.showIds().count(id), 1u);
  OverlayScene::setAvailable(true);
  p.presentIfNeeded();
  EXPECT_NE(p.window(), nullptr);
}

// The angle goes from 0 to 360 in the first second and to about 900 just before the end of the
// second. At 2 it starts again from 0, so 3 seconds gives the same 360 as 1 second.
TEST(BufferingArcTest, AngleFollowsItsTwoSecondCycle) {
  const struct {
    double t, degrees, tolerance;
  } cases[] = {
      {0, 0, 1e-9}, {0.5, 125.74375, 1e-6}, {1, 360, 1e-9}, {1.0166667, 549, 1e-3}, {1.9999999, 900.34, 1e-3},
      {2, 0, 1e-9}, {3, 360, 1e-9},
  };
  for (const auto& c : cases) EXPECT_NEAR(BufferingArc::angleDegrees(c.t), c.degrees, c.tolerance) << c.t;
  // It turns forwards all through the cycle.
  for (double t = 0.001; t < 1.999; t += 0.001) {
    // The loop ends short of 2 because the angle drops there from about 900 to 0, which would fail
    // this comparison.
    EXPECT_GE(BufferingArc::angleDegrees(t), BufferingArc::angleDegrees(t - 0.001)) << t;
  }
}

}  // namespace
}  // namespace dotwell::test
