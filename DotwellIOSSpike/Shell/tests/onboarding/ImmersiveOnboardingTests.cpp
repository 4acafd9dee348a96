// The embedded-element provider and its trigger, the onboarding centre and the host overlay.
#include "OnboardingFixture.h"

#include <Shell/Onboarding/PixelEmbeddedUIProvider.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Views/Window.h>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;

// Follows the onboarding from a slide's identifier to the screen: the provider makes a trigger
// view, the trigger's arrival in a window starts the centre with the slide's handler, and the host
// covers the window while the centre is active. Entering a window is what fires a trigger, so the
// helper points the view at the test's centre before any test attaches it. The last test leaves
// the provider out and drives the centre by hand.
class ImmersiveOnboardingTest : public OnboardingViewFixture {
 protected:
  /// The provider's view for `identifier`, with its centre pointed at the test's.
  std::shared_ptr<OnboardingTriggerView> trigger(const std::string& identifier,
                                                 std::shared_ptr<CountingSlideHandler> handler) {
    const auto element = PixelEmbeddedUIProvider::shared()->viewForIdentifier(identifier, handler);
    EXPECT_EQ(element.elementType(), orvik::sdk::OrvikEmbeddedUIElementType::view);
    // Another kind of element or another view class ends as a null return, which a caller can
    // assert on.
    const auto* view = std::get_if<std::shared_ptr<platform::ui::View>>(&element.embeddedUIElement());
    auto out = view ? std::dynamic_pointer_cast<OnboardingTriggerView>(*view) : nullptr;
    if (out) out->setCenter(center);
    return out;
  }
  /// A window on screen to move triggers into.
  platform::ui::Window& screenWindow() {
    // Installs an empty root only when there is no window yet, so later calls in a test return the
    // same window with its earlier subviews.
    if (!driver.window()) driver.install(platform::ui::View::make<platform::ui::View>());
    return *driver.window();
  }
};

TEST_F(ImmersiveOnboardingTest, OnlyTheOnboardingIdentifiersGiveATriggerThatStartsIt) {
  struct Case {
    std::string identifier;
    bool starts;
  };
  // Matching is exact, down to upper and lower case. An identifier that starts nothing still gets
  // a trigger view, one that stays quiet in a window.
  for (const auto& c : {Case{"immersive_onboarding", true}, Case{"embedded_ui_element_id_immersive_onboarding", true},
                        Case{"Immersive_Onboarding", false}, Case{"survey_widget", false}, Case{"", false}}) {
    // The cases share one centre, so it goes back to idle each time; otherwise the second case's
    // start would still show as active in the third.
    center->active.set(false);
    center->handler = nullptr;
    auto handler = std::make_shared<CountingSlideHandler>();
    auto view = trigger(c.identifier, handler);
    ASSERT_TRUE(view) << c.identifier;
    EXPECT_EQ(view->frame(), platform::ui::Rect{}) << c.identifier;
    EXPECT_FALSE(view->isUserInteractionEnabled()) << "touches pass through to the slide";
    screenWindow().addSubview(view);
    EXPECT_EQ(center->active.get(), c.starts) << c.identifier;
    EXPECT_EQ(center->handler == handler, c.starts) << c.identifier;
    EXPECT_EQ(view->fired(), c.starts) << c.identifier;
    view->removeFromSuperview();
  }
  EXPECT_EQ(PixelEmbeddedUIProvider::elementIds(),
            (std::vector<std::string>{"immersive_onboarding", "embedded_ui_element_id_immersive_onboarding"}));
}

TEST_F(ImmersiveOnboardingTest, ATriggerFiresOnceOnItsFirstWindowAndFinishMovesTheSlideOnOnce) {
  auto handler = std::make_shared<CountingSlideHandler>();
  auto view = trigger("immersive_onboarding", handler);
  auto detached = platform::ui::View::make<platform::ui::View>();
  // The parent is in no window, so this shows that having a superview is not enough to fire.
  detached->addSubview(view);
  EXPECT_FALSE(center->active.get()) << "no window yet: nothing fires";

  // The trigger enters the window through its parent, with no call made on the trigger itself.
  screenWindow().addSubview(detached);
  EXPECT_TRUE(center->active.get());
  EXPECT_EQ(center->handler, handler);

  // Finishing clears the active flag, lets go of the handler and moves its slide on by one.
  center->finish();
  EXPECT_FALSE(center->active.get());
  EXPECT_EQ(center->handler, nullptr);
  EXPECT_EQ(handler->nextSlides, 1);
  center->finish();
  EXPECT_EQ(handler->nextSlides, 1) << "a second finish sends nothing";

  detached->removeFromSuperview();
  screenWindow().addSubview(detached);
  EXPECT_FALSE(center->active.get()) << "leaving the window and coming back fires no more";

  // A slide built again asks for a new trigger, which fires; one that fires while showing
  // replaces the handler and the centre stays active.
  auto again = std::make_shared<CountingSlideHandler>();
  screenWindow().addSubview(trigger("embedded_ui_element_id_immersive_onboarding", again));
  auto replacing = std::make_shared<CountingSlideHandler>();
  // Both triggers are now in the window and the later one's handler has taken over, so the single
  // finish below counts 0 for the first and 1 for the second.
  screenWindow().addSubview(trigger("immersive_onboarding", replacing));
  EXPECT_TRUE(center->active.get());
  center->finish();
  EXPECT_EQ(again->nextSlides, 0);
  EXPECT_EQ(replacing->nextSlides, 1);
}

TEST_F(ImmersiveOnboardingTest, TheHostCoversTheWholeWindowOnlyWhileActive) {
  int tappedBeneath = 0;
  // The button fills the same 375 by 812 area that the host covers when active, so a tap that the
  // host lets through is counted.
  show(decl::ZStack({decl::Button([&] { ++tappedBeneath; }, decl::AnyView(platform::ui::Color::black()))
                         .frame(375, 812)
                         .accessibilityIdentifier("beneath"),
                     decl::AnyView(ImmersiveOnboardingHost(center))}));
  EXPECT_FALSE(host->findNode("onboarding.host")) << "idle: nothing shown";
  driver.tap(platform::ui::Point{187, 400});
  settle();
  EXPECT_EQ(tappedBeneath, 1) << "idle: the screen beneath keeps its touches";

  center->begin(std::make_shared<CountingSlideHandler>());
  settle();
  // Half a second passes before the frame is read, so that it is measured at rest.
  driver.advance(0.5);
  ASSERT_TRUE(host->findNode("onboarding.host"));
  EXPECT_EQ(frameOf("onboarding.host"), (platform::ui::Rect{0, 0, 375, 812}));
  EXPECT_TRUE(host->findNode("onboarding.pick"));
  driver.tap(platform::ui::Point{187, 700});
  settle();
  // The count is still the 1 from the idle tap; a touch leaking through the host would make it 2.
  EXPECT_EQ(tappedBeneath, 1) << "active: the screen beneath takes no touches";

  center->finish();
  settle();
  driver.advance(0.5);
  EXPECT_FALSE(host->findNode("onboarding.pick"));
}

}  // namespace
}  // namespace dotwell::test
