// Page sheets: where they sit, that the presenter stays, and the swipe-down by the top band that
// takes the sheet away and tells the presentation delegate, as opposed to a short drag, a drag
// lower on the sheet, or a dismissal from code.
#include "ViewsTestSupport.h"

#include <Platform/UI/Hosts/KeyboardInjector.h>
#include <Platform/UI/Hosts/TouchInjector.h>
#include <Platform/UI/Input/KeyShortcuts.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>

#include <memory>

namespace platform::ui::test {
namespace {

class CountingDelegate : public AdaptivePresentationControllerDelegate {
 public:
  void presentationControllerDidDismiss(ViewController&) override { ++dismissals; }
  int dismissals = 0;
};

class ViewsPageSheetTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    root = std::make_shared<ViewController>();
    window = View::make<Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    sheet = std::make_shared<ViewController>();
    sheet->setModalPresentationStyle(ModalPresentationStyle::PageSheet);
    sheet->setPresentationControllerDelegate(delegate);
    root->present(sheet, true);
    advance(0.5);
  }

  /// A one-finger drag from `from` down by `dy`, in steps, then lifted.
  void drag(Point from, double dy, double seconds = 0.5) {
    TouchInjector touches;
    touches.down(1, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
      advance(seconds / steps);
      touches.move(1, {from.x, from.y + dy * i / steps});
    }
    touches.up(1, {from.x, from.y + dy});
    advance(0.5);
  }

  std::shared_ptr<ViewController> root;
  std::shared_ptr<Window> window;
  std::shared_ptr<ViewController> sheet;
  std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
};

TEST_F(ViewsPageSheetTest, SitsBelowTheTopInsetOverThePresenter) {
  // 20 points unsafe at the top, then 10 of the presenter showing above the sheet.
  expectNear(sheet->view()->frame(), Rect{0, 30, 100, 170});
  EXPECT_EQ(root->view()->window(), window.get());
  EXPECT_EQ(root->presentedViewController(), sheet.get());
}

TEST_F(ViewsPageSheetTest, SwipeDownByTheTopBandDismissesAndTellsTheDelegate) {
  struct Case {
    const char* name;
    double startY;  // in the window
    double dy;
    bool goes;
  };
  const Case cases[] = {
      {"past a quarter of the height, from the band", 40, 80, true},
      {"short and slow, from the band", 40, 20, false},
      {"far, but from below the band", 30 + ViewController::kPageSheetGrabBand + 20, 80, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!root->presentedViewController()) {
      root->present(sheet, false);
      advance(0.1);
    }
    delegate->dismissals = 0;
    drag({50, c.startY}, c.dy, 1.0);
    EXPECT_EQ(root->presentedViewController() == nullptr, c.goes);
    EXPECT_EQ(delegate->dismissals, c.goes ? 1 : 0);
    if (!c.goes) expectNear(sheet->view()->frame(), Rect{0, 30, 100, 170});
  }
}

TEST_F(ViewsPageSheetTest, EscapeDismissesAsTheSwipeDoesAndThenPassesTheKeyOn) {
  EXPECT_TRUE(KeyboardInjector().pressKey(KeyChord::of(Key::Escape)));
  advance(0.5);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(delegate->dismissals, 1);
  EXPECT_FALSE(KeyboardInjector().pressKey(KeyChord::of(Key::Escape))) << "no sheet is up";
}

TEST_F(ViewsPageSheetTest, DismissalFromCodeDoesNotTellTheDelegate) {
  sheet->dismiss(true);
  advance(0.5);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(delegate->dismissals, 0);
}

}  // namespace
}  // namespace platform::ui::test
