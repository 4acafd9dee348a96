// View controllers: the appearance callbacks of presenting, dismissing, containment, root
// replacement and window visibility, in order; presentation chains and refusals; animated
// transitions on the virtual clock.
#include "ViewsTestSupport.h"

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Views/InterfaceOrientation.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::ui::test {
namespace {

// This controller appends its name to a shared log on each appearance and containment callback, so
// expected orders can be written as lists of strings. The fixture shows a window with a root "A",
// a test presents, dismisses or contains further controllers, and the log is compared. Without
// animation the callbacks are all there when the call returns; with it, the did callbacks wait for
// virtual time. The last test stands apart and checks the orientation defaults of a plain
// ViewController under different device profiles.
class Recording : public ViewController {
 public:
  // The title repeats the name so that another controller can print it as its parent. The log is
  // held by reference and must outlive the controller.
  Recording(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) { setTitle(name_); }
  void viewDidLoad() override { log_.push_back(name_ + ".didLoad"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }
  // A null parent means removal and is logged as "nil".
  void willMoveToParent(ViewController* p) override {
    log_.push_back(name_ + ".willMove(" + (p ? p->title() : "nil") + ")");
  }
  void didMoveToParent(ViewController* p) override {
    log_.push_back(name_ + ".didMove(" + (p ? p->title() : "nil") + ")");
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Members are public because the table's lambdas reach them through a ViewsControllerTest
// reference, which protected access would not allow from a derived test.
class ViewsControllerTest : public ViewsTest {
 public:
  std::shared_ptr<Recording> make(const std::string& name) { return std::make_shared<Recording>(name, log); }

  /// A shown window with root controller A.
  std::shared_ptr<Recording> showRoot() {
    auto a = make("A");
    window = View::make<Window>();
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    return a;
  }

  std::vector<std::string> log;
  // Declared after log, so the window and the controllers it holds go first, while the log they
  // write to still exists.
  std::shared_ptr<Window> window;
};

using Events = std::vector<std::string>;

// Each case starts from an empty window stack and does its own setup inside act. The whole log is
// compared, so an extra callback fails just as a missing or misplaced one does.
TEST_F(ViewsControllerTest, AppearanceCallbacksRunInThePhonesOrder) {
  struct Case {
    const char* name;
    std::function<void(ViewsControllerTest&)> act;  // clears the log where the checked part begins
    Events expected;
  };
  const Case cases[] = {
      {"root of a window that is shown",
       [](ViewsControllerTest& t) {
         auto w = View::make<Window>();
         w->setRootViewController(t.make("A"));
         w->makeKeyAndVisible();
         // Kept in the fixture so that the window outlives the lambda until the log has been
         // compared.
         t.window = w;
       },
       {"A.didLoad", "A.willAppear", "A.didAppear"}},
      {"present full screen",
       [](ViewsControllerTest& t) {
         auto a = t.showRoot();
         t.log.clear();
         // The view is loaded by the presentation, hence didLoad first. The presenter's
         // disappearance then encloses the whole appearance of the new controller.
         a->present(t.make("B"), false);
       },
       {"B.didLoad", "A.willDisappear", "B.willAppear", "B.didAppear", "A.didDisappear"}},
      {"dismiss full screen",
       [](ViewsControllerTest& t) {
         auto a = t.showRoot();
         a->present(t.make("B"), false);
         t.log.clear();
         // Called on the presented controller itself. A's view was loaded earlier, so no second
         // didLoad appears.
         a->presentedViewController()->dismiss(false);
       },
       {"B.willDisappear", "A.willAppear", "A.didAppear", "B.didDisappear"}},
      {"present over full screen leaves the presenter",
       [](ViewsControllerTest& t) {
         auto a = t.showRoot();
         t.log.clear();
         auto b = t.make("B");
         // This style keeps the presenter's view on screen, so A gets no callbacks in either
         // direction.
         b->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
         a->present(b, false);
         b->dismiss(false);
       },
       {"B.didLoad", "B.willAppear", "B.didAppear", "B.willDisappear", "B.didDisappear"}},
      {"dismissing a chain from its bottom",
       [](ViewsControllerTest& t) {
         auto a = t.showRoot();
         auto b = t.make("B");
         a->present(b, false);
         b->present(t.make("C"), false);
         t.log.clear();
         // Removes both B and C, but just the visible ends of the chain are told: C goes and A
         // returns. B was already covered and stays silent.
         a->dismiss(false);
       },
       {"C.willDisappear", "A.willAppear", "A.didAppear", "C.didDisappear"}},
      {"child added to a shown parent",
       [](ViewsControllerTest& t) {
         auto a = t.showRoot();
         t.log.clear();
         auto c = t.make("C");
         // addChild sends willMove itself, adding the view triggers loading and appearance, and
         // didMove is left to the caller. Leaving out that last call would drop the final event.
         a->addChild(c);
         a->view()->addSubview(c->view());
         c->didMoveToParent(a.get());
       },
       {"C.willMove(A)", "C.didLoad", "C.willAppear", "C.didAppear", "C.didMove(A)"}},
      {"child removed",
       [](ViewsControllerTest& t) {
         auto a = t.showRoot();
         auto c = t.make("C");
         a->addChild(c);
         a->view()->addSubview(c->view());
         c->didMoveToParent(a.get());
         t.log.clear();
         // Removal mirrors this: the caller sends willMove(nil) first, taking the view out makes
         // the child disappear, and removeFromParent sends didMove(nil).
         c->willMoveToParent(nullptr);
         c->view()->removeFromSuperview();
         c->removeFromParent();
       },
       {"C.willMove(nil)", "C.willDisappear", "C.didDisappear", "C.didMove(nil)"}},
      {"a covered parent passes its callbacks to its children",
       [](ViewsControllerTest& t) {
         auto a = t.showRoot();
         auto c = t.make("C");
         a->addChild(c);
         a->view()->addSubview(c->view());
         c->didMoveToParent(a.get());
         t.log.clear();
         // C gets its callbacks through A, right after A's own in both the will and the did phase.
         a->present(t.make("B"), false);
       },
       {"B.didLoad", "A.willDisappear", "C.willDisappear", "B.willAppear", "B.didAppear", "A.didDisappear",
        "C.didDisappear"}},
      {"root replaced",
       [](ViewsControllerTest& t) {
         t.showRoot();
         t.log.clear();
         t.window->setRootViewController(t.make("E"));
       },
       {"E.didLoad", "A.willDisappear", "E.willAppear", "E.didAppear", "A.didDisappear"}},
      {"window hidden and shown again",
       [](ViewsControllerTest& t) {
         t.showRoot();
         t.log.clear();
         // Hiding and showing the window runs a full disappearance and appearance, but the loaded
         // view is kept, so there is no didLoad.
         t.window->setHidden(true);
         t.window->setHidden(false);
       },
       {"A.willDisappear", "A.didDisappear", "A.willAppear", "A.didAppear"}},
      {"a covered root stays quiet when its window is shown again",
       [](ViewsControllerTest& t) {
         auto a = t.showRoot();
         a->present(t.make("B"), false);
         t.log.clear();
         // The callbacks go to B, the controller on show, and not to A, although A is still the
         // window's root.
         t.window->setHidden(true);
         t.window->setHidden(false);
       },
       {"B.willDisappear", "B.didDisappear", "B.willAppear", "B.didAppear"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // Drops the previous case's window from the shared stack and from the fixture, so it cannot
    // remain key or visible in this one.
    WindowStack::resetShared();
    window.reset();
    c.act(*this);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(ViewsControllerTest, FullScreenPresentationSwapsTheViewsInTheWindow) {
  auto a = showRoot();
  auto child = make("C");
  a->addChild(child);
  auto b = make("B");
  a->view();
  // The child asks, yet A becomes the presenter, and it is A's view that leaves the window while
  // B's fills its bounds.
  child->present(b, false);  // full screen: the top of the parent chain presents
  EXPECT_EQ(b->presentingViewController(), a.get());
  EXPECT_EQ(a->presentedViewController(), b.get());
  EXPECT_EQ(a->view()->window(), nullptr);
  EXPECT_EQ(b->view()->window(), window.get());
  EXPECT_EQ(b->view()->frame(), window->bounds());

  b->dismiss(false);
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(b->presentingViewController(), nullptr);
  EXPECT_EQ(a->view()->window(), window.get());
  // The restored view goes back in as the first, bottommost subview.
  EXPECT_EQ(window->subviews().front(), a->view());
  EXPECT_EQ(b->view()->superview(), nullptr);
}

TEST_F(ViewsControllerTest, ASecondPresentationAndAControllerOutsideAWindowAreRefused) {
  auto a = showRoot();
  a->present(make("B"), false);
  log.clear();
  bool called = false;
  // A is already presenting B, so this call is ignored entirely: B stays, the completion is not
  // called, and B2 does not even load its view.
  a->present(make("B2"), false, [&] { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(a->presentedViewController()->title(), "B");
  EXPECT_TRUE(log.empty());

  auto loose = make("L");
  loose->present(make("D"), false, [&] { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(loose->presentedViewController(), nullptr);
}

TEST_F(ViewsControllerTest, AnimatedTransitionsTakeThreeTenthsOfASecond) {
  auto a = showRoot();
  auto b = make("B");
  log.clear();
  bool presented = false;
  // The will callbacks run inside the call, while the did callbacks and the completion wait for
  // the end of the slide.
  a->present(b, true, [&] { presented = true; });
  EXPECT_TRUE(b->isBeingPresented());
  EXPECT_EQ(log, (Events{"B.didLoad", "A.willDisappear", "B.willAppear"}));
  // The curve is symmetric, so half the time is half the way. In a window 200 high the centre
  // travels from 300 up to 100 and is at 200 now.
  advance(0.15);
  // Sliding up from below the window: half way along an ease-in-ease-out curve.
  EXPECT_NEAR(b->view()->layer().presentation().position.y, 100 + 100, 1e-6);
  EXPECT_FALSE(presented);
  advance(0.15);
  EXPECT_TRUE(presented);
  EXPECT_FALSE(b->isBeingPresented());
  EXPECT_EQ(log, (Events{"B.didLoad", "A.willDisappear", "B.willAppear", "B.didAppear", "A.didDisappear"}));

  // A cross-fade out.
  b->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
  log.clear();
  bool dismissed = false;
  b->dismiss(true, [&] { dismissed = true; });
  EXPECT_TRUE(b->isBeingDismissed());
  EXPECT_EQ(a->view()->window(), window.get());  // back underneath during the fade
  advance(0.15);
  EXPECT_NEAR(b->view()->layer().presentation().opacity, 0.5, 1e-6);
  advance(0.15);
  EXPECT_TRUE(dismissed);
  // Same order as without animation: A has fully appeared before B reports that it is gone.
  EXPECT_EQ(log, (Events{"B.willDisappear", "A.willAppear", "A.didAppear", "B.didDisappear"}));
}

TEST(ViewControllerOrientation, DefaultsFollowTheDeviceAndTheScreen) {
  // The current profile is shared by the whole process, so it is saved here and put back at the
  // end for later tests.
  const DeviceProfile saved = DeviceProfile::current();
  struct Case {
    DeviceProfile device;
    InterfaceOrientationMask mask;
    InterfaceOrientation scene;
  };
  DeviceProfile turned = DeviceProfile::phone();
  // Wider than tall but still a phone: the mask stays 26, while the scene turns to landscape. The
  // mask thus follows the kind of device and the scene the shape of the screen.
  std::swap(turned.screenWidth, turned.screenHeight);
  // 26 is portrait 2 plus landscape 24, the two constants checked below; the pad's 30 adds the bit
  // 4, upside-down portrait in UIKit's numbering.
  const Case cases[] = {
      {DeviceProfile::phone(), 26, InterfaceOrientation::Portrait},
      {DeviceProfile::pad(), 30, InterfaceOrientation::Portrait},
      {turned, 26, InterfaceOrientation::LandscapeRight},
  };
  for (const auto& c : cases) {
    // Has to come before the controller is created and asked, since its defaults depend on the
    // current profile.
    DeviceProfile::setCurrent(c.device);
    ViewController controller;
    EXPECT_EQ(controller.supportedInterfaceOrientations(), c.mask);
    EXPECT_TRUE(controller.shouldAutorotate());
    EXPECT_EQ(controller.preferredStatusBarStyle(), StatusBarStyle::Default);
    EXPECT_EQ(sceneInterfaceOrientation(), c.scene);
  }
  EXPECT_EQ(interface_orientation_mask::portrait, 2u);
  EXPECT_EQ(interface_orientation_mask::landscape, 24u);
  DeviceProfile::setCurrent(saved);
}

}  // namespace
}  // namespace platform::ui::test
