// The switch (flipped by a tap on it, not on its label; regular and mini sizes), a sheet's swipe
// down (far or fast enough dismisses, a short one springs back, `interactiveDismissDisabled`
// holds it), a cover's clear background and the presentation window's root controller.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/PresentationOptions.h>
#include <Platform/UI/Declarative/Toggle.h>
#include <Platform/UI/Input/KeyShortcuts.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

namespace platform::ui::decl::test {
namespace {

struct SwitchScreen : View<SwitchScreen> {
  std::shared_ptr<bool> on;
  ControlSize size = ControlSize::Regular;
  AnyView body() const {
    auto binding = Binding<bool>([o = on] { return *o; }, [o = on](bool v) { *o = v; });
    return Toggle(Text("Music"), binding, {.tint = Color::rgb(28, 176, 246), .size = size})
        .padding(8)
        .accessibilityIdentifier("row");
  }
};

class DeclarativeSwitchTest : public DeclarativeFixture {};

TEST_F(DeclarativeSwitchTest, ATapOnTheSwitchFlipsItAndTheLabelDoesNot) {
  for (const auto size : {ControlSize::Regular, ControlSize::Mini}) {
    auto on = std::make_shared<bool>(false);
    show(SwitchScreen{{}, on, size});
    const Rect sw = host->windowFrame(node("toggle.switch"));
    EXPECT_EQ(sw.size, toggleSwitchSize(size));
    driver.tap(host->windowFrame(*host->findText("Music")).center());
    settle();
    EXPECT_FALSE(*on) << "the label is no tap target";
    driver.tap(sw.center());
    settle();
    EXPECT_TRUE(*on);
    driver.tap(sw.center());
    settle();
    EXPECT_FALSE(*on);
  }
}

struct SheetProbe {
  std::optional<Binding<bool>> flag;
  bool locked = false;
  int dismissed = 0;
};

struct SheetScreen : View<SheetScreen> {
  std::shared_ptr<SheetProbe> probe;
  bool cover = false;
  State<bool> shown{false};
  AnyView body() const {
    probe->flag = shown.binding();
    const bool locked = probe->locked;
    auto content = [locked, cover = cover] {
      if (cover) return presentationBackground(AnyView(Color::black()).opacity(0.5), Color::clear());
      return interactiveDismissDisabled(AnyView(Color::rgb(255, 0, 0)), locked);
    };
    auto onDismiss = [p = probe] { ++p->dismissed; };
    const AnyView base = Color::whiteColor();
    return cover ? base.fullScreenCover(shown.binding(), content, onDismiss)
                 : base.sheet(shown.binding(), content, onDismiss);
  }
};

class DeclarativeSheetSwipeTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<SheetProbe> probe = std::make_shared<SheetProbe>();
  void present(bool cover = false) {
    show(SheetScreen{{}, probe, cover});
    probe->flag->set(true);
    settle();
    driver.advance(0.5);
    settle();
  }
};

TEST_F(DeclarativeSheetSwipeTest, AFarOrFastSwipeDismissesAShortOneSpringsBackALockedOneHolds) {
  const struct {
    const char* name;
    bool locked;
    double to;        // where the finger ends (the sheet is about 290 tall from y 10)
    double duration;  // of the drag
    bool dismisses;
  } cases[] = {
      {"a third of the way down", false, 200, 0.4, true},
      {"a short slow pull", false, 70, 0.6, false},
      {"a short quick flick", false, 90, 0.04, true},
      {"locked", true, 290, 0.4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    probe->locked = c.locked;
    present();
    ASSERT_TRUE(probe->flag->get());
    driver.drag({100, 40}, {100, c.to}, c.duration, 8);
    settle();
    driver.advance(0.6);
    settle();
    EXPECT_EQ(probe->flag->get(), !c.dismisses);
    if (!c.dismisses) {
      EXPECT_EQ(driver.pixel(100, 30), (Bitmap::RGBA{255, 0, 0, 255})) << "the sheet is back at its place";
      probe->flag->set(false);
      settle();
      driver.advance(0.6);
    }
  }
}

// Escape on a desktop is the swipe down: a sheet that may be swiped away goes (and tells its
// dismissal), a locked one stays and keeps the key from what lies under it; a cover ignores it.
TEST_F(DeclarativeSheetSwipeTest, EscapeDoesWhatASwipeDownDoes) {
  int under = 0;
  auto screen = KeyShortcuts::shared().add(KeyChord::of(Key::Escape), [&] {
    ++under;
    return true;
  });
  const struct {
    const char* name;
    bool cover;
    bool locked;
    bool dismisses;
    int reachesUnder;
  } cases[] = {
      {"a sheet", false, false, true, 0},
      {"a locked sheet", false, true, false, 0},
      {"a cover", true, false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    under = 0;
    probe->locked = c.locked;
    probe->dismissed = 0;
    present(c.cover);
    ASSERT_TRUE(probe->flag->get());
    EXPECT_TRUE(driver.pressKey(KeyChord::of(Key::Escape)));
    driver.advance(0.6);
    settle();
    EXPECT_EQ(probe->flag->get(), !c.dismisses);
    EXPECT_EQ(probe->dismissed, c.dismisses ? 1 : 0);
    EXPECT_EQ(under, c.reachesUnder);
    if (!c.dismisses) {
      probe->flag->set(false);
      settle();
      driver.advance(0.6);
    }
    // Gone, the sheet no longer answers: the key reaches the screen.
    under = 0;
    driver.pressKey(KeyChord::of(Key::Escape));
    EXPECT_EQ(under, 1);
  }
}

TEST_F(DeclarativeSheetSwipeTest, ACoverWithAClearBackgroundShowsTheScreenBelowAndHasARootController) {
  present(true);
  // Half-transparent black over the white screen: grey, not the cover's default white.
  EXPECT_NEAR(driver.pixel(100, 150).r, 128, 3);
  const auto windows = WindowStack::shared().windows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_NE(windows.back()->rootViewController(), nullptr) << "a dialog started from the cover finds a controller";
}

}  // namespace
}  // namespace platform::ui::decl::test
