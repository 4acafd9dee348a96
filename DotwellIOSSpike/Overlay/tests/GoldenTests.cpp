// Every kit component in its states, rendered headless and compared with the reference PNGs in
// tests/golden (text compared loosely). Each rendering is also written under the build folder.
#include "OverlayTestSupport.h"

#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/CompletedCheck.h>
#include <Overlay/ConfirmationView.h>
#include <Overlay/LoadingPanelView.h>
#include <Overlay/MiddleNotificationView.h>
#include <Overlay/NavBackButton.h>
#include <Theme/Palette.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PixelCustomButton.h>
#include <Overlay/PixelPressButton.h>
#include <Overlay/RhombusPattern.h>

namespace dotwell::test {
namespace {

using platform::ui::EdgeInsets;
// A 200 x 100 screen at scale 2 has 400 x 200 = 80,000 pixels, of which 1,600 may then differ by
// more than the tolerance.
constexpr double kTextShare = 0.02;  // text edges may move with the font's rasterisation

// The defaults give an untouched control at time zero, so render({}, view) is enough for a resting
// state. Callers fill the fields by position, so their order matters.
struct Shot {
  Size screen{200, 100};
  double scale = 2;
  // Where a finger goes down and stays down while the picture is taken; empty means no touch.
  std::optional<Point> pressAt;
  double after = 0;  // virtual seconds before the picture is taken
};

/// Renders `view` (or, with none, only what the overlays show) on a screen of its own.
Bitmap render(const Shot& shot, std::optional<decl::AnyView> view, const std::function<void()>& beforeSettle = {}) {
  // Declared first and so destroyed last: the driver is built on this loop and the host is
  // installed in the driver.
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice(shot.screen, shot.scale));
  std::shared_ptr<decl::HostingView> host;
  // Stays null when no view is given, which is why flush() checks it before asking for pending
  // updates.
  if (view) {
    host = std::make_shared<decl::HostingView>(*view);
    driver.install(host);
  }
  // Runs once the driver's screen exists but before the first settle. The toast, panel and loading
  // tests present their overlay here, so it goes to this screen and not to the one of an earlier
  // picture.
  if (beforeSettle) beforeSettle();
  // Settling can leave a view update pending, and an update can give the loop new work, so the two
  // alternate for three rounds. The panel window is looked up again in each round because it may
  // have appeared in the meantime.
  const auto flush = [&] {
    for (int i = 0; i < 3; ++i) {
      driver.settle();
      if (host && host->hasPendingUpdate()) host->updateNow();
      if (auto w = PanelCenter::hostWindow(); w && w->hostingView()->hasPendingUpdate()) w->hostingView()->updateNow();
    }
  };
  flush();
  // The press waits for the first flush so that the view is laid out when the touch looks for its
  // target. The second flush brings in the pressed look.
  if (shot.pressAt) {
    driver.touches().down(1, *shot.pressAt);
    flush();
  }
  // Time moves only after the press and the overlays are in place, so `after` counts from a
  // settled start. The flush that follows applies what the animations changed before the picture
  // is taken.
  if (shot.after > 0) driver.advance(shot.after);
  flush();
  Bitmap out = driver.render();
  // A cancel, not a lift, so the touch ends without counting as a tap. It comes after the
  // rendering, which needs the finger still down.
  if (shot.pressAt) driver.touches().cancel(1);
  // Both objects are shared by the whole process. Without the resets a toast or loading panel
  // would show up in the next picture, and they are done while the driver whose screen they used
  // is still alive.
  PanelCenter::resetShared();
  LoadingPanel::resetShared();
  return out;
}

// The ground is slightly darker than white: 246 against 255 is a difference of 9, more than the
// pixel tolerance of 2, so a pure white edge still counts in the comparison.
decl::AnyView onPaper(decl::AnyView content) {
  return decl::ZStack({decl::AnyView(Color::rgb(246, 246, 246)), std::move(content)});
}

decl::AnyView buttonLabel(const std::string& text) { return decl::Text(text).padding(EdgeInsets{10, 18, 10, 18}); }

TEST(OverlayGoldenTest, PixelButtonsByVariantAndState) {
  // Paired with `names` by index. The names become parts of the file names, so a change of order
  // in one list alone would compare a variant with another one's reference.
  const PixelButtonVariant variants[] = {PixelButtonVariant::main, PixelButtonVariant::secondary,
                                         PixelButtonVariant::white};
  const char* names[] = {"main", "secondary", "white"};
  for (int i = 0; i < 3; ++i) {
    // Builds a fresh button for each picture. These tests do not use the fixture that installs the
    // services, so the action is empty and both kinds of feedback are off; only the looks matter.
    const auto button = [&](bool enabled) {
      return decl::AnyView(
                 PixelButton(
                     {.variant = variants[i], .fontSize = 17, .radius = 12, .playsSFX = false, .playsHaptics = false},
                     {}, buttonLabel("Play")))
          .disabled(!enabled);
    };
    const std::string name = names[i];
    EXPECT_TRUE(matchesGolden(render({}, onPaper(button(true))), "button_" + name, kTextShare));
    // (100, 50) is the middle of the 200 x 100 screen, where the stack centres the button.
    EXPECT_TRUE(matchesGolden(render({{200, 100}, 2, Point{100, 50}, 0}, onPaper(button(true))),
                              "button_" + name + "_pressed", kTextShare));
    EXPECT_TRUE(matchesGolden(render({}, onPaper(button(false))), "button_" + name + "_disabled", kTextShare));
  }
}

TEST(OverlayGoldenTest, CustomIconAndBackgroundButtons) {
  // Six controls share one picture in a row with gaps of 8, so a change in the width of one also
  // moves its neighbours and shows up as differences there.
  const auto sheet = decl::HStack(
      {
          PixelCustomButton({.fill = palette::red(),
                             .lip = palette::redLip(),
                             .outline = Color::rgb(255, 220, 0),
                             .outlineWidth = 2,
                             .radius = 12,
                             .lipDrop = 4,
                             .pressOffset = 3,
                             .playsSFX = false,
                             .playsHaptics = false},
                            {}, buttonLabel("Go").foregroundColor(palette::white())),
          PixelIconButton({.width = 44,
                           .height = 44,
                           .radius = 12,
                           .fill = palette::white(),
                           .chrome = palette::borderGrey(),
                           .strokeWidth = 2,
                           .lipDrop = 4,
                           .pressOffset = 3},
                          {},
                          decl::Image::system("plus")
                              .font(platform::ui::Font::system(20, platform::ui::FontWeight::Bold))
                              .foregroundColor(palette::blue())),
          ThreeDButtonBackground({.fill = palette::blue(),
                                  .lip = Color::rgb(23, 152, 213),
                                  .outline = palette::white(),
                                  .radius = 12,
                                  .lipDrop = 4})
              .frame(60, 40),
          NavBackButton(palette::ink(), {}),
          NavCloseButton(palette::ink(), {}),
          PixelPressButton({.playsSFX = false, .playsHaptics = false}, {},
                           [](bool pressed) {
                             // The sheet is rendered without a touch, so the reference holds the
                             // blue circle; the green branch is not pictured.
                             return decl::Circle().fill(pressed ? palette::green() : palette::blue()).frame(30, 30);
                           }),
      },
      8);
  EXPECT_TRUE(matchesGolden(render({{360, 80}, 2, std::nullopt, 0}, onPaper(sheet)), "buttons_custom", kTextShare));
}

TEST(OverlayGoldenTest, Toasts) {
  // The picture is taken one virtual second after the toast was presented, and not at the first
  // frame of its entrance.
  const Shot shot{{375, 667}, 1, std::nullopt, 1.0};  // a phone shape: design scale 1
  EXPECT_TRUE(matchesGolden(
      render(shot, onPaper(decl::EmptyView()), [] { PanelCenter::shared().presentValidationToast("Drawing saved"); }),
      "toast_validation", kTextShare));
  EXPECT_TRUE(
      matchesGolden(render(shot, onPaper(decl::EmptyView()),
                           [] { PanelCenter::shared().presentErrorToast("Download failed", "Try again later"); }),
                    "toast_error", kTextShare));
}

TEST(OverlayGoldenTest, Panels) {
  const Shot shot{{375, 667}, 1, std::nullopt, 1.0};
  // Returns a function instead of presenting at once: the panel view is made in the test, but it
  // may be presented only when render() has its screen up. The view is captured by value to last
  // until then.
  const auto presenting = [](decl::AnyView panel) {
    return [panel] { PanelCenter::shared().present(OverlayItem::make(true, panel)); };
  };
  EXPECT_TRUE(matchesGolden(render(shot, onPaper(decl::EmptyView()),
                                   presenting(MiddleNotificationView(NotifType::success, "Profile saved",
                                                                     std::string("Open profile"), true, false))),
                            "middle_notification", kTextShare));
  const struct {
    ConfirmStyle style;
    const char* name;
  } styles[] = {{ConfirmStyle::red, "confirmation_red"},
                {ConfirmStyle::blue, "confirmation_blue"},
                {ConfirmStyle::white, "confirmation_white"}};
  // Each style gets a rendering of its own, and the reset at the end of render() keeps one
  // confirmation from staying up under the next.
  for (const auto& s : styles) {
    EXPECT_TRUE(matchesGolden(render(shot, onPaper(decl::EmptyView()),
                                     presenting(ConfirmationView("Leave the editor without saving your drawing?",
                                                                 "Leave", "Stay", s.style, {}))),
                              s.name, kTextShare));
  }
  EXPECT_TRUE(
      matchesGolden(render(shot, onPaper(decl::EmptyView()), [] { PanelCenter::shared().presentRetryPanel({}); }),
                    "retry_panel", kTextShare));
}

TEST(OverlayGoldenTest, LoadingPanel) {
  // The spinner's angle depends on time. Starting its clock anew makes the arc stand at the angle
  // for this picture's 0.4 seconds, whatever ran before.
  BufferingArc::resetReferenceInstant();
  // The large text lies under the panel so that the reference also records how the content behind
  // it is covered.
  EXPECT_TRUE(matchesGolden(
      render({{375, 667}, 1, std::nullopt, 0.4}, onPaper(decl::Text("Behind").font(platform::ui::Font::system(40))),
             [] { LoadingPanel::shared().show("golden"); }),
      "loading_panel", kTextShare));
}

TEST(OverlayGoldenTest, DecorAndPanelShapes) {
  const auto sheet = decl::HStack(
      {
          decl::ZStack({decl::AnyView(palette::blue()), RhombusPattern(5, 0.08, 0.6, 0.15)}).frame(120, 140),
          decl::VStack({CompletedCheck(36, 18, false), CompletedCheck(36, 18, true)}, 12),
          decl::VStack({AdaptivePanelShape(false, 18).fill(palette::green()).frame(90, 60),
                        AdaptivePanelShape(true, 18).fill(palette::green()).frame(90, 60)},
                       12),
      },
      16);
  // With no text on the sheet the loose share stays at its default of 0, so every pixel has to be
  // within the tolerance.
  EXPECT_TRUE(matchesGolden(render({{320, 160}, 2, std::nullopt, 0}, onPaper(sheet)), "decor"));
}

}  // namespace
}  // namespace dotwell::test
