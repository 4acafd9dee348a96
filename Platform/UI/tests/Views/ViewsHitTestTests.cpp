// Hit testing inside one tree (transforms, hidden, alpha, interaction, bounds) and across the
// window stack (levels, later-shown windows, pass-through windows, release on hide).
#include "ViewsTestSupport.h"

#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <numbers>

namespace platform::ui::test {
namespace {

using ViewsHitTestTest = ViewsTest;

TEST_F(ViewsHitTestTest, HitsTheFrontmostDeepestViewThroughTransforms) {
  auto root = View::make(Rect{0, 0, 100, 100});
  auto back = View::make(Rect{0, 0, 60, 60});
  auto front = View::make(Rect{40, 40, 60, 60});
  auto turned = View::make(Rect{0, 0, 40, 10});  // inside front, turned upright about its centre
  root->addSubview(back);
  root->addSubview(front);
  front->addSubview(turned);
  turned->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
  // turned now covers x 15…25, y −15…25 of front, i.e. root x 55…65, y 40…65 (front clips it).

  EXPECT_EQ(root->hitTest({10, 10}), back.get());
  EXPECT_EQ(root->hitTest({50, 50}), front.get());  // overlap: the later subview wins
  EXPECT_EQ(root->hitTest({60, 60}), turned.get());
  EXPECT_EQ(root->hitTest({75, 45}), front.get());  // where the unturned view would have been
  EXPECT_EQ(root->hitTest({150, 10}), nullptr);
}

TEST_F(ViewsHitTestTest, HiddenTransparentAndUntouchableViewsAreSkippedWithTheirSubtrees) {
  struct Case {
    const char* name;
    bool hidden;
    double alpha;
    bool interaction;
    bool hitsChild;
  };
  const Case cases[] = {
      {"visible", false, 1, true, true},
      {"hidden", true, 1, true, false},
      {"alpha just below 0.01", false, 0.009, true, false},
      {"alpha 0.01", false, 0.01, true, true},
      {"interaction disabled", false, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = View::make(Rect{0, 0, 100, 100});
    auto mid = View::make(Rect{0, 0, 50, 50});
    auto child = View::make(Rect{0, 0, 20, 20});
    root->addSubview(mid);
    mid->addSubview(child);
    mid->setHidden(c.hidden);
    mid->setAlpha(c.alpha);
    mid->setUserInteractionEnabled(c.interaction);
    EXPECT_EQ(root->hitTest({10, 10}), c.hitsChild ? child.get() : root.get());
  }
}

TEST_F(ViewsHitTestTest, ASubviewOutsideItsSuperviewsBoundsIsNotHitEvenWithoutClipping) {
  auto root = View::make(Rect{0, 0, 100, 100});
  auto small = View::make(Rect{0, 0, 10, 10});
  auto outside = View::make(Rect{20, 20, 10, 10});
  root->addSubview(small);
  small->addSubview(outside);
  EXPECT_FALSE(small->clipsToBounds());
  EXPECT_EQ(root->hitTest({35, 35}), root.get());

  // A superview that widens pointInside lets it be hit.
  class Wide : public View {
   public:
    bool pointInside(Point, const Event*) const override { return true; }
  };
  auto wide = View::make<Wide>();
  wide->setFrame({0, 0, 10, 10});
  root->addSubview(wide);
  auto far = View::make(Rect{40, 40, 10, 10});
  wide->addSubview(far);
  EXPECT_EQ(root->hitTest({45, 45}), far.get());
}

TEST_F(ViewsHitTestTest, WindowsAnswerTopDownByLevelAndLaterShownWinsATie) {
  auto normal = View::make<Window>();
  auto statusA = View::make<Window>();
  auto statusB = View::make<Window>();
  statusA->setWindowLevel(WindowLevel::statusBar + 3);
  statusB->setWindowLevel(WindowLevel::statusBar + 3);
  statusB->makeKeyAndVisible();
  statusA->setHidden(false);
  normal->makeKeyAndVisible();

  auto& stack = WindowStack::shared();
  ASSERT_EQ(stack.windows().size(), 3u);
  EXPECT_EQ(stack.windows()[0], normal);
  EXPECT_EQ(stack.windows()[1], statusB);
  EXPECT_EQ(stack.windows()[2], statusA);  // shown after B at the same level
  EXPECT_EQ(stack.keyWindow(), normal.get());
  EXPECT_EQ(stack.hitTest({10, 10}).view, statusA.get());

  // Showing B again puts it above A.
  statusB->setHidden(true);
  statusB->setHidden(false);
  EXPECT_EQ(stack.hitTest({10, 10}).window, statusB.get());

  // Alert windows lie above both; a lower level goes below.
  auto alert = View::make<Window>();
  alert->setWindowLevel(WindowLevel::alert + 1);
  alert->setHidden(false);
  EXPECT_EQ(stack.hitTest({10, 10}).window, alert.get());
  alert->setWindowLevel(WindowLevel::normal - 1);
  EXPECT_EQ(stack.windows().front(), alert);
}

TEST_F(ViewsHitTestTest, APassThroughWindowLetsTouchesReachTheWindowBelow) {
  auto app = View::make<Window>();
  auto button = View::make(Rect{10, 10, 30, 30});
  app->addSubview(button);
  app->makeKeyAndVisible();

  auto overlay = View::make<Window>();
  overlay->setWindowLevel(WindowLevel::statusBar + 3);
  bool blocks = false;
  overlay->setHitTestOverride(
      [&](Window& w, Point p, const Event* e) { return blocks ? w.baseHitTest(p, e) : nullptr; });
  overlay->setHidden(false);

  auto& stack = WindowStack::shared();
  EXPECT_EQ(stack.hitTest({20, 20}).view, button.get());
  blocks = true;
  EXPECT_EQ(stack.hitTest({20, 20}).view, overlay.get());
  EXPECT_EQ(stack.hitTest({500, 500}).view, nullptr);  // off screen: nothing anywhere

  // A window offset on the screen is asked in its own coordinates.
  auto side = View::make<Window>(Rect{50, 100, 50, 50});
  auto inside = View::make(Rect{0, 0, 10, 10});
  side->addSubview(inside);
  side->setWindowLevel(WindowLevel::alert);
  side->setHidden(false);
  EXPECT_EQ(stack.hitTest({55, 105}).view, inside.get());
}

TEST_F(ViewsHitTestTest, TheStackReleasesAHiddenWindowNobodyHolds) {
  std::weak_ptr<Window> weak;
  {
    auto w = View::make<Window>();
    w->makeKeyAndVisible();
    weak = w;
  }
  ASSERT_FALSE(weak.expired());  // shown: the stack holds it
  EXPECT_TRUE(weak.lock()->isKeyWindow());
  weak.lock()->setHidden(true);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(WindowStack::shared().keyWindow(), nullptr);
  EXPECT_TRUE(WindowStack::shared().windows().empty());
}

TEST_F(ViewsHitTestTest, AHiddenKeyWindowHandsKeyStatusBackToTheOneBeforeIt) {
  auto app = View::make<Window>();
  app->makeKeyAndVisible();
  auto dock = View::make<Window>();
  dock->setWindowLevel(WindowLevel::statusBar + 2);
  dock->setHidden(false);  // shown, never key
  auto ad = View::make<Window>();
  ad->setWindowLevel(WindowLevel::alert + 1);
  ad->makeKeyAndVisible();
  auto page = View::make<Window>();
  page->setWindowLevel(WindowLevel::alert + 1);
  page->makeKeyAndVisible();

  auto& stack = WindowStack::shared();
  ad->setHidden(true);  // not key: nothing moves
  EXPECT_EQ(stack.keyWindow(), page.get());
  page->setHidden(true);
  EXPECT_EQ(stack.keyWindow(), app.get()) << "the ad went first, the dock was never key";
  app->setHidden(true);
  EXPECT_EQ(stack.keyWindow(), nullptr);
}

}  // namespace
}  // namespace platform::ui::test
