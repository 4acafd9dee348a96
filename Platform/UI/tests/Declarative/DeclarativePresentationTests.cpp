// Sheets and full-screen covers: bound to a flag or an item, their windows, their slide on the
// virtual clock, dismiss actions, on-dismiss callbacks, replacement and presentation without
// animation.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <optional>
#include <string>
#include <vector>

namespace platform::ui::decl::test {
namespace {

// Drives modal presentation from outside the view tree and checks the window stack, the drawn
// pixels and the callbacks. Each screen's body hands its state binding to a shared probe, and the
// presented content hands over its dismiss action and logs its appearing and leaving. A test shows
// a screen, sets the binding, calls settle() to apply the change, then advances the driver's clock
// to run the slide. The probe's bindings are empty until show() has built the screen, so that call
// must come first.
const Color kPresentationRed = Color::rgb(255, 0, 0);

/// What the tests reach into the screens with.
struct PresentationProbe {
  std::optional<Binding<bool>> flag;
  std::optional<Binding<std::optional<std::string>>> item;
  // Overwritten whenever a Content body is built, so it belongs to the content built last.
  DismissAction dismiss;
  std::vector<std::string> log;
  int dismissed = 0;
};

/// Red content that hands its dismiss action to the probe and logs its lifecycle.
struct Content : View<Content> {
  std::shared_ptr<PresentationProbe> probe;
  std::string name;
  Environment<DismissKey> dismiss{};
  AnyView body() const {
    probe->dismiss = *dismiss;
    return ZStack({AnyView(kPresentationRed), Text(name)})
        .onAppear([p = probe, n = name] { p->log.push_back("appear " + n); })
        .onDisappear([p = probe, n = name] { p->log.push_back("disappear " + n); });
  }
};

struct FlagScreen : View<FlagScreen> {
  std::shared_ptr<PresentationProbe> probe;
  PresentationStyle style = PresentationStyle::Sheet;
  State<bool> shown{false};
  AnyView body() const {
    probe->flag = shown.binding();
    // The closures hold the probe by shared pointer, since they run after body() has returned.
    auto content = [p = probe] { return AnyView(Content{{}, p, "flag"}); };
    auto onDismiss = [p = probe] { ++p->dismissed; };
    const AnyView base = Color::whiteColor();
    return style == PresentationStyle::Sheet ? base.sheet(shown.binding(), content, onDismiss)
                                             : base.fullScreenCover(shown.binding(), content, onDismiss);
  }
};

struct ItemScreen : View<ItemScreen> {
  std::shared_ptr<PresentationProbe> probe;
  State<std::optional<std::string>> item{};
  AnyView body() const {
    probe->item = item.binding();
    return AnyView(Color::whiteColor())
        .sheet(
            item.binding(),
            [p = probe](const std::string& name) {
              return AnyView(Content{{}, p, name});
            },
            [p = probe] { ++p->dismissed; });
  }
};

class DeclarativePresentationTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<PresentationProbe> probe = std::make_shared<PresentationProbe>();

  // The screen's own window counts as one, so a presentation makes it two.
  std::size_t windowCount() const { return WindowStack::shared().windows().size(); }
  /// The hosting view of the topmost window.
  HostingView* presented() const {
    // Null when only the screen's own window is there, when the top window is empty, or when its
    // first subview is not a HostingView; tests assert on it before use.
    const auto windows = WindowStack::shared().windows();
    if (windows.size() < 2 || windows.back()->subviews().empty()) return nullptr;
    return dynamic_cast<HostingView*>(windows.back()->subviews().front().get());
  }
  bool isRed(double x, double y) { return driver.pixel(x, y) == Bitmap::RGBA{255, 0, 0, 255}; }
};

TEST_F(DeclarativePresentationTest, SheetSlidesUpOverDimmedScreenAndDismissActionTakesItDown) {
  show(FlagScreen{{}, probe});
  ASSERT_EQ(windowCount(), 1u);

  probe->flag->set(true);
  settle();
  ASSERT_EQ(windowCount(), 2u);
  ASSERT_NE(presented(), nullptr);
  EXPECT_NE(presented()->findText("flag"), nullptr);
  // settle() applies the change without running the slide, so the window exists while its content
  // is still out of sight.
  EXPECT_FALSE(isRed(100, 150));  // still below the screen's edge
  driver.advance(0.1);
  EXPECT_FALSE(isRed(100, 150));  // on its way: the top is still below the middle
  driver.advance(0.4);
  EXPECT_TRUE(isRed(100, 150));
  // Red at y = 12 but not at y = 4 below: the sheet's top edge rests between the two.
  EXPECT_TRUE(isRed(100, 12));
  // The strip above the sheet shows the screen behind, dimmed.
  const auto strip = driver.pixel(100, 4);
  // White at 60% is 255 × 0.6 = 153.
  EXPECT_NEAR(strip.r, 153, 2);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"appear flag"}));

  probe->dismiss();
  settle();
  // The flag is cleared at once, while the window and the on-dismiss callback wait for the slide
  // out to end.
  EXPECT_FALSE(probe->flag->get());
  EXPECT_EQ(probe->dismissed, 0) << "on-dismiss runs once the sheet has gone";
  EXPECT_EQ(windowCount(), 2u);
  driver.advance(0.5);
  EXPECT_EQ(probe->dismissed, 1);
  EXPECT_EQ(windowCount(), 1u);
  EXPECT_EQ(driver.pixel(100, 150), (Bitmap::RGBA{255, 255, 255, 255}));
  EXPECT_EQ(probe->log, (std::vector<std::string>{"appear flag", "disappear flag"}));
}

TEST_F(DeclarativePresentationTest, WithoutAnimationPresentsAndDismissesAtOnce) {
  show(FlagScreen{{}, probe});
  // No clock advance follows in this test, so the content has to be in place, and later gone,
  // after settle() alone.
  withTransaction(Transaction{std::nullopt, true}, [&] { probe->flag->set(true); });
  settle();
  EXPECT_TRUE(isRed(100, 150));
  withTransaction(Transaction{std::nullopt, true}, [&] { probe->flag->set(false); });
  settle();
  EXPECT_EQ(windowCount(), 1u);
  // The callback also runs when the flag is cleared from outside rather than through the dismiss
  // action.
  EXPECT_EQ(probe->dismissed, 1);
}

TEST_F(DeclarativePresentationTest, FullScreenCoverFillsTheScreen) {
  // The leading {} initialises the View base; the remaining values follow the order of the fields.
  show(FlagScreen{{}, probe, PresentationStyle::FullScreenCover});
  probe->flag->set(true);
  settle();
  driver.advance(0.5);
  // A sheet leaves the strip at the top uncovered, so y = 1 tells a cover from a sheet.
  EXPECT_TRUE(isRed(100, 1));
  EXPECT_TRUE(isRed(1, 299));
}

TEST_F(DeclarativePresentationTest, NewItemReplacesTheShownOneAfterItHasGone) {
  show(ItemScreen{{}, probe});
  probe->item->set("a");
  settle();
  driver.advance(0.5);
  ASSERT_NE(presented(), nullptr);
  EXPECT_NE(presented()->findText("a"), nullptr);

  // The item goes from one value straight to another, with no empty value in between.
  probe->item->set("b");
  settle();
  // The slides run one after the other, so each gets its own half second.
  driver.advance(0.5);  // "a" slides out
  driver.advance(0.5);  // "b" slides in
  ASSERT_EQ(windowCount(), 2u);
  EXPECT_NE(presented()->findText("b"), nullptr);
  // Only "a" has gone so far; the log below also shows that it left before "b" appeared.
  EXPECT_EQ(probe->dismissed, 1);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"appear a", "disappear a", "appear b"}));

  // Dismissing clears the item.
  probe->dismiss();
  settle();
  driver.advance(0.5);
  EXPECT_EQ(probe->item->get(), std::nullopt);
  EXPECT_EQ(windowCount(), 1u);
  EXPECT_EQ(probe->dismissed, 2);
}

TEST_F(DeclarativePresentationTest, PresenterLeavingTheTreeTakesItsSheetDown) {
  // Carries the root's binding out of its const body(), so the test can remove the presenter
  // itself.
  auto keep = std::make_shared<std::optional<Binding<bool>>>();
  struct Root : View<Root> {
    std::shared_ptr<PresentationProbe> probe;
    std::shared_ptr<std::optional<Binding<bool>>> keep;
    State<bool> present{true};
    AnyView body() const {
      *keep = present.binding();
      // Switching branches drops FlagScreen from the tree while its own flag is still true.
      return *present ? AnyView(FlagScreen{{}, probe}) : AnyView(Color::whiteColor());
    }
  };
  show(Root{{}, probe, keep});
  probe->flag->set(true);
  settle();
  driver.advance(0.5);
  ASSERT_EQ(windowCount(), 2u);
  (*keep)->set(false);
  settle();
  // The clock has not moved since the presenter left, so its window goes without sliding out, and
  // on-dismiss still runs once.
  EXPECT_EQ(windowCount(), 1u);
  EXPECT_EQ(probe->dismissed, 1);
}

}  // namespace
}  // namespace platform::ui::decl::test
