// The panel slot and its window: one item at a time, a new item replacing the current one, the
// window's life and level, touches passing through non-blocking items and swallowed by blocking
// ones, and the items' own timers, which only ever take down their own item.
#include "OverlayTestSupport.h"

#include <Overlay/ConfirmationView.h>
#include <Overlay/MiddleNotificationView.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/RetryPanelView.h>
#include <Overlay/ToastView.h>

namespace dotwell::test {
namespace {

using platform::media::ImpactStyle;

// Places a dark screen that counts taps beneath the overlay, so a rise in screenTaps shows that a
// touch went through the slot and an unchanged count shows that it was swallowed.
struct SlotFixture : OverlayFixture {
  int screenTaps = 0;
  double elapsed_ = 0;  // virtual seconds since the toast was presented
  void SetUp() override {
    OverlayFixture::SetUp();
    // The app's screen below: dark, counting every tap.
    show(decl::AnyView(Color::rgb(40, 40, 40)).onTapGesture([this] { ++screenTaps; }));
  }
  // Returns the first match in list order, which makes the order part of the checks. Reading
  // "Failed" also proves that "Saved" is gone, and "Panel" proves that the other four texts are
  // absent. A notification titled "Saved" with a button "Other" reads as "Saved". An empty string
  // means that none of the five is showing.
  std::string slotText() {
    for (const char* t : {"Saved", "Failed", "Other", "Delete?", "Panel"}) {
      if (slotShowsText(t)) return t;
    }
    return "";
  }
  // A bare item with no closing logic added here, so when it disappears in a test, something
  // outside it took it down.
  static decl::AnyView panel(std::string text) {
    return decl::ZStack({screenBackdrop(0.2), decl::Text(std::move(text))});
  }
};

TEST_F(SlotFixture, TheWindowLivesFromTheFirstPresentationToTheDismissal) {
  EXPECT_EQ(PanelCenter::hostWindow(), nullptr);
  PanelCenter::shared().present(OverlayItem::make(true, panel("Panel")));
  settle();
  auto window = PanelCenter::hostWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowLevel(), platform::ui::WindowLevel::statusBar + 3);
  EXPECT_EQ(platform::ui::WindowStack::shared().windows().back(), window);
  // The panel's window sits on top of the stack but must leave key status alone.
  EXPECT_FALSE(window->isKeyWindow());
  EXPECT_EQ(slotText(), "Panel");

  PanelCenter::showHostWindow();
  EXPECT_EQ(PanelCenter::hostWindow(), window) << "a second call changes nothing";
  // The two windows are the app's own and the slot's; after the dismissal only the app's remains.
  EXPECT_EQ(platform::ui::WindowStack::shared().windows().size(), 2u);

  PanelCenter::shared().dismiss();
  EXPECT_EQ(PanelCenter::hostWindow(), nullptr);
  EXPECT_FALSE(PanelCenter::shared().item());
  EXPECT_EQ(platform::ui::WindowStack::shared().windows().size(), 1u);
  PanelCenter::shared().dismiss();  // harmless
  EXPECT_FALSE(PanelCenter::shared().item());
}

TEST_F(SlotFixture, WithoutAScreenTheItemWaitsAndTheNextPresentationShowsOnlyItself) {
  OverlayScene::setAvailable(false);
  PanelCenter::shared().presentValidationToast("Saved");
  settle();
  EXPECT_EQ(PanelCenter::hostWindow(), nullptr);
  EXPECT_TRUE(PanelCenter::shared().item());
  // Five seconds is well past a toast's 2.3 s life, so the item still being there shows that the
  // timer starts with the showing and not with the call to present.
  advance(5);  // a toast never shown runs no timer
  EXPECT_TRUE(PanelCenter::shared().item());

  OverlayScene::setAvailable(true);
  PanelCenter::shared().presentErrorToast("Failed");
  settle();
  ASSERT_NE(PanelCenter::hostWindow(), nullptr);
  // slotText looks for "Saved" before "Failed", so this answer also rules out that the waiting
  // toast came up along with the new one.
  EXPECT_EQ(slotText(), "Failed");
}

TEST_F(SlotFixture, ToastsLetEveryTouchThroughBlockingItemsSwallowThem) {
  PanelCenter::shared().presentValidationToast("Saved");
  settle();
  tap(slotTextCenter("Saved"));  // on the toast itself
  tap({187, 500});
  // Both taps count, the one on the toast's text and the one on empty space, because a toast
  // blocks nothing even where it is drawn.
  EXPECT_EQ(screenTaps, 2);

  PanelCenter::shared().present(OverlayItem::make(true, panel("Panel")));
  settle();
  tap({187, 100});  // on the backdrop
  tap(slotTextCenter("Panel"));
  // The count stays at the 2 reached under the toast: neither the backdrop nor the panel's text
  // lets a tap reach the screen.
  EXPECT_EQ(screenTaps, 2);
}

TEST_F(SlotFixture, ANewItemReplacesTheToastAndTheToastsTimerLeavesItAlone) {
  PanelCenter::shared().presentValidationToast("Saved");
  settle();
  auto window = PanelCenter::hostWindow();
  advance(1.0);
  PanelCenter::shared().presentErrorToast("Failed");
  settle();
  EXPECT_EQ(slotText(), "Failed");
  EXPECT_FALSE(slotShowsText("Saved")) << "the replaced toast goes at once";
  EXPECT_EQ(PanelCenter::hostWindow(), window) << "the window stays";

  // The first toast would now be 2.35 s old and the second is 1.35 s old. A timer that emptied the
  // slot without checking whose item it holds would take the second toast down here.
  advance(1.35);  // the first toast's timer ends at 2.3 s
  EXPECT_EQ(slotText(), "Failed");
  advance(0.9);  // 3.25 s: the second toast is fading out
  EXPECT_EQ(slotText(), "Failed");
  advance(0.1);  // its own timer ends at 3.3 s
  EXPECT_FALSE(PanelCenter::shared().item());
  EXPECT_EQ(PanelCenter::hostWindow(), nullptr);
}

TEST_F(SlotFixture, APanelPresentedOverAToastOutlivesTheToastsTimer) {
  PanelCenter::shared().presentValidationToast("Saved");
  settle();
  advance(1.0);
  PanelCenter::shared().present(OverlayItem::make(true, panel("Panel")));
  settle();
  // This reaches 3.0 s after the toast was presented, past the 2.3 s at which its timer ends.
  advance(2.0);
  EXPECT_EQ(slotText(), "Panel");
}

TEST_F(SlotFixture, ToastFadesInHoldsFadesOutAndEmptiesTheSlot) {
  PanelCenter::shared().presentValidationToast("Saved");
  settle();
  const auto text = slotHost().windowFrame(*slotHost().findText("Saved"));
  // The icon is 28 wide with a gap of 12 before the text, so 56 to the left of the text is 16
  // beyond the icon, still inside the card's padding of 22. Nothing but the card's background is
  // drawn there.
  const Point card{text.minX() - 56, text.center().y};  // in the card's left padding
  // Takes a time counted from the presentation and advances the clock by the difference from the
  // last call, so the calls must be made in rising order of time. The result is the green channel:
  // about 40 where only the app's screen shows and close to 255 under the opaque card.
  const auto brightness = [&](double at) {
    advance(at - elapsed_);
    elapsed_ = at;
    return static_cast<int>(driver.pixel(card.x, card.y).g);
  };
  EXPECT_LT(brightness(0.0), 60);
  const int fadingIn = brightness(0.15);
  EXPECT_GT(fadingIn, 60);
  EXPECT_LT(fadingIn, 250);
  EXPECT_GE(brightness(1.0), 253);
  EXPECT_GE(brightness(1.99), 253);
  const int fadingOut = brightness(2.15);
  // A value between the two bounds means the card is partly transparent, so this catches both a
  // toast that vanishes abruptly and one that has not begun to fade.
  EXPECT_GT(fadingOut, 60);
  EXPECT_LT(fadingOut, 250);
  EXPECT_TRUE(PanelCenter::shared().item());
  brightness(2.31);
  EXPECT_FALSE(PanelCenter::shared().item());
  EXPECT_EQ(PanelCenter::hostWindow(), nullptr);
}

TEST_F(SlotFixture, CheckMarkPopsInAfterTheFadeStartsAndOvershoots) {
  PanelCenter::shared().presentValidationToast("Saved");
  settle();
  const auto text = slotHost().windowFrame(*slotHost().findText("Saved"));
  // Steps back from the text over the gap of 12 and half of the 28 wide icon to reach the icon's
  // centre.
  const Point icon{text.minX() - 12 - 14, text.center().y};
  // The bounds must reject both neighbours of the check mark: the white card fails on red, and the
  // screen's grey of 40 fails on green.
  const auto isGreen = [](const Bitmap::RGBA& p) { return p.g > 150 && p.r < 150 && p.b < 100; };
  advance(0.04);
  EXPECT_FALSE(isGreen(driver.pixel(icon.x, icon.y + 10))) << "not grown yet";
  bool overshot = false;  // a point just outside the resting circle turns green at the spring's peak
  // Samples every 0.01 s and keeps any hit, because the peak is brief and its exact moment is not
  // fixed here. The resting radius is 14, so the point at 15.5 turns green only if the circle
  // grows by more than about a tenth.
  for (int i = 0; i < 30; ++i) {
    advance(0.01);
    overshot |= isGreen(driver.pixel(icon.x, icon.y + 15.5));
  }
  EXPECT_TRUE(overshot);
  advance(1.0);
  EXPECT_TRUE(isGreen(driver.pixel(icon.x, icon.y + 10)));
  EXPECT_FALSE(isGreen(driver.pixel(icon.x, icon.y + 15.5))) << "settled at full size";
}

TEST_F(SlotFixture, ToastsAskForTheirImpactWhateverTheSwitch) {
  const struct {
    bool haptics, error;
    std::vector<ImpactStyle> felt;
  } cases[] = {
      {true, false, {ImpactStyle::Medium}},
      {true, true, {ImpactStyle::Heavy}},
      {false, false, {}},
      {false, true, {}},
  };
  for (const auto& c : cases) {
    settings->setHaptics(c.haptics);
    // Drops whatever was recorded up to this point, so the list compared below holds the impacts
    // of this case's toast alone.
    impacts();
    const auto before = HapticsPlayer::shared().requestSequence();
    if (c.error)
      PanelCenter::shared().presentErrorToast("Failed");
    else
      PanelCenter::shared().presentValidationToast("Saved");
    settle();
    EXPECT_EQ(impacts(), c.felt);
    // The request is counted even with haptics off. The switch therefore decides whether an impact
    // is felt, not whether the toast asks for one.
    EXPECT_EQ(HapticsPlayer::shared().requestSequence(), before + 1);
    EXPECT_TRUE(log.empty()) << "no sound";
  }
}

TEST_F(SlotFixture, ErrorToastShowsItsSubtitleOnlyWhenThereIsOne) {
  // An absent subtitle and an empty one must look the same; only the third value adds a second
  // line.
  const std::optional<std::string> subtitles[] = {std::nullopt, std::string(), std::string("Try again later")};
  for (const auto& sub : subtitles) {
    PanelCenter::shared().presentErrorToast("Failed", sub);
    settle();
    EXPECT_TRUE(slotShowsText("Failed"));
    const bool shown = sub && !sub->empty();
    EXPECT_EQ(slotShowsText("Try again later"), shown);
    if (shown) {
      auto& h = slotHost();
      const auto title = h.windowFrame(*h.findText("Failed"));
      const auto subtitle = h.windowFrame(*h.findText("Try again later"));
      EXPECT_NEAR(subtitle.minY() - title.maxY(), 2, 0.01);
      EXPECT_NEAR(subtitle.center().x, title.center().x, 0.5);
    }
  }
}

TEST_F(SlotFixture, ALongToastWrapsInsideTheCard) {
  const std::string text = "Your drawing was saved to the gallery and shared with everyone who follows you";
  PanelCenter::shared().presentValidationToast(text);
  settle();
  const auto frame = slotHost().windowFrame(*slotHost().findText(text));
  // The width left for text is 375 - 48 - 44 - 28 - 12 = 243, with half a point of tolerance for
  // rounding.
  EXPECT_LE(frame.width(), 375 - 2 * 24 - 2 * 22 - 28 - 12 + 0.5);
  EXPECT_GT(frame.height(), 30) << "several lines";
}

TEST_F(SlotFixture, MiddleNotificationClosesItselfAfterTwoSeconds) {
  PanelCenter::shared().present(
      OverlayItem::make(true, MiddleNotificationView(NotifType::error, "Failed", std::nullopt, false, true)));
  settle();
  // Falls between the start of the close at 2 s and the dismissal at 2.2 s, so the item must still
  // be in the slot; the next step, to 2.25 s, goes past the dismissal.
  advance(2.1);
  EXPECT_EQ(slotText(), "Failed");
  advance(0.15);
  EXPECT_FALSE(PanelCenter::shared().item());
}

TEST_F(SlotFixture, AnAutoClosingNotificationLeavesItsSuccessorAlone) {
  PanelCenter::shared().present(
      OverlayItem::make(true, MiddleNotificationView(NotifType::error, "Failed", std::nullopt, false, true)));
  settle();
  advance(1.0);
  PanelCenter::shared().present(OverlayItem::make(true, panel("Panel")));
  settle();
  advance(2.0);  // the notification's close would have run at 2 s and dismissed at 2.2 s
  EXPECT_EQ(slotText(), "Panel");
}

TEST_F(SlotFixture, MiddleNotificationCloseButtonAndActionButton) {
  int actions = 0;
  PanelCenter::shared().present(OverlayItem::make(
      true,
      MiddleNotificationView(NotifType::success, "Saved", std::string("Other"), true, false, [&] { ++actions; })));
  settle();
  advance(0.5);
  tap(slotTextCenter("Other"));
  EXPECT_EQ(actions, 1) << "the action runs at once";
  EXPECT_EQ(slotText(), "Saved") << "while the card fades out";
  // Longer than the 0.2 s between the start of the close and the dismissal.
  advance(0.25);
  EXPECT_FALSE(PanelCenter::shared().item());

  // The close button (top-leading corner of the card) closes it, also during the appear spring.
  PanelCenter::shared().present(
      OverlayItem::make(true, MiddleNotificationView(NotifType::success, "Saved", std::nullopt, true, false)));
  settle();
  advance(0.1);
  auto& h = slotHost();
  const auto title = h.windowFrame(*h.findText("Saved"));
  // The card is 295 wide and centred; its close button is 44 square at the card's top-leading corner.
  const double cardLeft = (375 - 295) / 2.0;
  // The title is the only thing here that can be located by its text, so the card's top is worked
  // back from it: 15 + 40 + 82 = 137 above the title.
  const double cardTop = title.minY() - 15 - 40 - 82;
  tap({cardLeft + 22, cardTop + 22});
  advance(0.25);
  EXPECT_FALSE(PanelCenter::shared().item());
  // The list covers both notifications, since it was not read in between: one light impact in
  // total.
  EXPECT_EQ(impacts(), (std::vector<ImpactStyle>{ImpactStyle::Light}));
}

TEST_F(SlotFixture, CloseableNotificationLeavesRoomForItsCloseButton) {
  double titleTop[2] = {0, 0};
  for (int closeable = 0; closeable < 2; ++closeable) {
    PanelCenter::shared().present(OverlayItem::make(
        true, MiddleNotificationView(NotifType::error, "Failed", std::nullopt, closeable == 1, false)));
    settle();
    titleTop[closeable] = slotHost().windowFrame(*slotHost().findText("Failed")).minY();
  }
  // 24 more padding on top, and the card (centred) grows by 24: the title moves down by 12.
  EXPECT_NEAR(titleTop[1] - titleTop[0], 12, 0.01);
}

TEST_F(SlotFixture, ConfirmationRunsItsActionAtOnceAndClosesAfterTheSlide) {
  int confirmed = 0;
  PanelCenter::shared().present(
      OverlayItem::make(true, ConfirmationView("Delete?", "Delete", "Keep", ConfirmStyle::red, [&] { ++confirmed; })));
  settle();
  advance(0.6);
  tap(slotTextCenter("Delete"));
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(slotText(), "Delete?");
  advance(0.21);
  EXPECT_FALSE(PanelCenter::shared().item());

  // Without a cancel action the cancel button only closes the panel.
  PanelCenter::shared().present(
      OverlayItem::make(true, ConfirmationView("Delete?", "Delete", "Keep", ConfirmStyle::blue, [&] { ++confirmed; })));
  settle();
  advance(0.6);
  tap(slotTextCenter("Keep"));
  advance(0.21);
  EXPECT_FALSE(PanelCenter::shared().item());
  // Still 1 from the first panel, although the second was given the same confirm action:
  // cancelling must not run it.
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(screenTaps, 0);
}

// The confirm action fills the slot while the confirmation is still waiting to dismiss itself. The
// wait of 0.5 s outlasts that delay, so a dismissal not tied to its own item would remove the new
// panel.
TEST_F(SlotFixture, APanelPresentedByTheConfirmActionStaysUp) {
  PanelCenter::shared().present(OverlayItem::make(
      true, ConfirmationView("Delete?", "Delete", "Keep", ConfirmStyle::white,
                             [] { PanelCenter::shared().present(OverlayItem::make(true, panel("Panel"))); })));
  settle();
  advance(0.6);
  tap(slotTextCenter("Delete"));
  EXPECT_EQ(slotText(), "Panel");
  advance(0.5);
  EXPECT_EQ(slotText(), "Panel") << "the confirmation's delayed dismissal is its own";
}

TEST_F(SlotFixture, RetryEmptiesTheSlotAtOnceThenRetries) {
  int retries = 0;
  // Holding the first window keeps it allocated, so the second cannot be created at the same
  // address and compare equal to it by chance.
  std::shared_ptr<PanelHostWindow> first;
  // Declared as a std::function because the lambda refers to itself by name, which a variable
  // declared with auto could not do.
  std::function<void()> onRetry = [&] {
    ++retries;
    EXPECT_FALSE(PanelCenter::shared().item()) << "the slot is empty when the retry runs";
    // Only the first retry asks for another panel, so the second leaves the slot empty and the
    // test can end without a window.
    if (retries == 1) PanelCenter::shared().presentRetryPanel(onRetry);
  };
  PanelCenter::shared().presentRetryPanel(onRetry);
  settle();
  first = PanelCenter::hostWindow();
  advance(0.6);
  const std::string label = OverlayStrings::localized("no_internet_connection_retry");
  tap(slotTextCenter(label));
  EXPECT_EQ(retries, 1);
  ASSERT_NE(PanelCenter::hostWindow(), nullptr);
  EXPECT_NE(PanelCenter::hostWindow(), first) << "a fresh window for the new panel";
  EXPECT_TRUE(slotShowsText(OverlayStrings::localized("no_internet_connection_title")));
  advance(0.6);
  tap(slotTextCenter(label));
  EXPECT_EQ(retries, 2);
  EXPECT_EQ(PanelCenter::hostWindow(), nullptr);
}

}  // namespace
}  // namespace dotwell::test

namespace dotwell::test {
namespace {

// Runs without the fixture because it needs a device with insets of 47 at the top and 34 at the
// bottom. The samples at y 10 and 805 lie inside those insets, since the safe area ends at 812 -
// 34 = 778. White dimmed by a fifth gives 255 × 0.8 = 204.
TEST(PanelSafeAreaTest, BackdropsDimTheUnsafeEdgesToo) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({375, 812}, 1, {47, 0, 34, 0}));
  // The slot is shared by the whole process, so it is reset before and after the test to keep
  // items from crossing into other tests.
  PanelCenter::resetShared();
  // The white must reach under the insets as well, or the edge samples would have no known colour
  // to be dimmed from.
  driver.install(std::make_shared<decl::HostingView>(decl::AnyView(Color::whiteColor()).ignoresSafeArea()));
  PanelCenter::shared().present(
      OverlayItem::make(true, ConfirmationView("Delete?", "Delete", "Keep", ConfirmStyle::red, {})));
  driver.settle();
  PanelCenter::hostWindow()->hostingView()->updateNow();
  driver.advance(1.0);
  for (const double y : {10.0, 400.0, 805.0}) {  // top edge, middle, bottom edge
    EXPECT_NEAR(driver.pixel(5, y).g, 204, 2) << y;
  }
  PanelCenter::resetShared();
}

}  // namespace
}  // namespace dotwell::test
