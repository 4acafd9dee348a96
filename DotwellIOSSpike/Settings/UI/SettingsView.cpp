/*
 * Draws the settings screen from values read anew on every body pass and sends input back to the
 * settings store and the services slot. `SettingsView` works out a scale and a width and hands the
 * scale down through the environment; `SettingsContent` builds the rows from it. A switch writes
 * to the store, the store's publisher reaches the `ChangeWatch`, the body is built again with the
 * new value, and the `onChange` handlers then give the feedback. Baby mode and profile
 * completeness come in by the same path. The services must be installed before a `SettingsContent`
 * is constructed, since its constructor subscribes to them.
 */
#include <Settings/UI/SettingsView.h>
#include <Theme/Palette.h>

#include <Settings/UI/ManageDataPanelView.h>
#include <Settings/UI/SettingsUILog.h>
#include <Settings/UI/SettingsUIServices.h>

#include <Overlay/KitFeedback.h>
#include <Overlay/LayoutScale.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/OverlayStrings.h>
#include <Settings/SettingsStore.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/AttributedText.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Declarative/Toggle.h>

#include <memory>
#include <vector>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;
using platform::ui::Size;

namespace {

Color settingsBlue() { return palette::blue(); }
Color settingsGray() { return Color::rgb(177, 177, 177); }
Color settingsLabel() { return Color::rgb(75, 75, 75); }

void settingsClick() { KitFeedback::shared().playClick(); }

// Merges everything the body reads as a plain value into one observed object. A value the body
// reads without being watched here would go stale on screen, and its `onChange` would not see the
// change until something else caused a new pass. The two services are called right here, so
// replacing them later does not move an existing screen to the new publishers.
std::shared_ptr<ChangeWatch> settingsWatch() {
  auto watch = std::make_shared<ChangeWatch>();
  const auto& store = SettingsStore::shared();
  const auto& services = SettingsUIServices::shared();
  watch->watch(store.music().publisher())
      .watch(store.sfx().publisher())
      .watch(store.haptics().publisher())
      .watch(store.drawingAnimations().publisher())
      .watch(services.babyModeChanges())
      .watch(services.profileCompleteChanges());
  return watch;
}

decl::AnyView switchRow(std::string_view key, bool on, std::function<void(bool)> set, double ds, std::string id) {
  auto label = decl::Text(OverlayStrings::localized(key))
                   .font(AppFont::appRounded(17 * ds, FontWeight::Bold))
                   .foregroundColor(settingsLabel());
  // The getter returns the value captured when the row was built, while the setter goes straight
  // to the store. The store stays the one source of truth: the binding reports a new value only
  // after the store has published it and the body has built a new row.
  auto binding = decl::Binding<bool>([on] { return on; }, std::move(set));
  return decl::Toggle(label, binding, {.tint = settingsBlue(), .size = decl::ControlSize::Regular})
      .frame(std::nullopt, 32 * ds)
      .accessibilityIdentifier(std::move(id));
}

// The label is widened to the full row before the rectangular content shape is set, so the empty
// space to the right of a short text also takes taps. With the shape set before the frames, only
// the text's own area would count.
decl::AnyView linkRow(std::string_view key, std::function<void()> action, double ds, std::string id) {
  auto label = decl::UnderlinedText(OverlayStrings::localized(key))
                   .font(AppFont::appRounded(17 * ds, FontWeight::Bold))
                   .foregroundColor(settingsBlue())
                   .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .alignment = decl::Alignment::leading()})
                   .frame(std::nullopt, 32 * ds)
                   .contentShape(decl::AnyShape(decl::Rectangle()));
  return decl::Button(std::move(action), label)
      .buttonStyle(decl::plainButtonStyle())
      .accessibilityIdentifier(std::move(id));
}

}  // namespace

// Chooses between tablet and phone by height over width. A screen of 390 by 844 gives 2.16 and one
// of 768 by 1024 gives 1.33; ratios under `kPhoneAspect` take the tablet branch.
SettingsLayout settingsLayout(Size screen) {
  const double w = screen.width, h = screen.height;
  // A width of 1 or less is not used as a divisor, so a screen not yet measured cannot cause a
  // division by zero.
  const double aspect = w <= 1 ? h : h / w;
  if (aspect < kPhoneAspect) {
    const double ds = h / kReferenceHeight;
    // The 168 design points are the two side margins together, 84 on each side of the centred
    // column.
    return {ds, w - 168 * ds};
  }
  return {w / kReferenceWidth, w};
}

decl::AnyView SettingsView::body() const {
  const auto& device = platform::DeviceProfile::current();
  const Size screen{device.screenWidth, device.screenHeight};
  const auto layout = settingsLayout(screen);
  auto content = decl::AnyView(SettingsContent(onClose))
                     .environment<decl::DesignScaleKey>(layout.ds)
                     .environment<decl::ScreenSizeKey>(screen)
                     .frame(layout.contentWidth, std::nullopt);
  // The white layer fills the whole window because the content has a fixed width and on tablets
  // leaves the sides uncovered.
  return decl::ZStack({decl::AnyView(Color::whiteColor()).ignoresSafeArea(), content})
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity})
      .accessibilityIdentifier("settings.screen");
}

// Each construction makes a fresh set of subscriptions, which the view's copies then share through
// the `watch` member.
SettingsContent::SettingsContent(std::function<void()> onClose) : onClose(std::move(onClose)), watch(settingsWatch()) {}

void SettingsContent::close() const {
  if (onClose) {
    onClose();
  } else {
    (*dismiss)();
  }
}

// Reads the origin at the moment of the tap, so one installed after the screen was built is still
// used. When the address is refused the screen stays as it is and only the log tells. Being
// static, it lets the link rows call it without holding a copy of the view.
void SettingsContent::openPage(std::string_view path) {
  const auto& services = SettingsUIServices::shared();
  const auto url = checkedPageURL(services.pagesOrigin, path);
  if (!url) {
    // Pages open only over https, or http on this machine: never as plain text across a network.
    settingsUILog().warning("[Settings] page not opened: its origin is neither https nor http on loopback");
    return;
  }
  services.openPage(*url);
}

decl::AnyView SettingsContent::body() const {
  const double s = *ds;
  auto& store = SettingsStore::shared();
  const auto& services = SettingsUIServices::shared();
  // The handlers below run long after this call has returned, so they hold a copy of the view
  // instead of `this`.
  const auto screen = *this;

  auto header = decl::ZStack({decl::Text(OverlayStrings::localized("settings_title"))
                                  .font(AppFont::appRounded(20 * s, FontWeight::Bold))
                                  .foregroundColor(settingsLabel()),
                              decl::HStack({decl::AnyView(NavCloseButton(settingsLabel(), [screen] { screen.close(); }))
                                                .padding(decl::Edges::only(decl::Edge::Leading), 8 * s)
                                                .accessibilityIdentifier("settings.close"),
                                            decl::Spacer()})})
                    .frame(std::nullopt, 56 * s)
                    .background(Color::whiteColor());

  // Read once per pass, so that the rows and the `onChange` handlers compare the same values.
  const bool music = store.music(), sfx = store.sfx(), haptics = store.haptics(),
             animations = store.drawingAnimations();
  std::vector<decl::AnyView> rows{
      switchRow(
          "settings_music", music, [](bool on) { SettingsStore::shared().setMusic(on); }, s, "settings.music"),
      switchRow(
          "settings_sounds", sfx, [](bool on) { SettingsStore::shared().setSfx(on); }, s, "settings.sounds"),
      switchRow(
          "settings_vibrations_text", haptics, [](bool on) { SettingsStore::shared().setHaptics(on); }, s,
          "settings.vibrations"),
      switchRow(
          "settings_enable_drawing_animations", animations,
          [](bool on) { SettingsStore::shared().setDrawingAnimations(on); }, s, "settings.animations"),
      decl::Text(OverlayStrings::localized("settings_confidentiality"))
          .font(AppFont::appRounded(15 * s, FontWeight::Bold))
          .foregroundColor(settingsGray())
          .padding(decl::Edges::only(decl::Edge::Top), 8 * s),
  };
  // The row comes and goes with the watched profile state. An open sheet does not depend on it:
  // the sheet follows `showManageData` alone, so losing the row in the middle of a deletion does
  // not close the panel.
  if (services.profileComplete()) {
    rows.push_back(linkRow(
        "settings_manage_data", [show = showManageData] { show.set(true); }, s, "settings.manageData"));
  }
  rows.push_back(linkRow(
      "privacy_policy", [] { openPage(kPrivacyPolicyPath); }, s, "settings.privacy"));
  rows.push_back(linkRow(
      "settings_tos", [] { openPage(kTermsOfUsePath); }, s, "settings.terms"));

  auto list = decl::ScrollView(
      decl::VStack(std::move(rows), 20 * s, decl::HorizontalAlignment::Leading)
          .padding(platform::ui::EdgeInsets{.top = 8 * s, .left = 16 * s, .bottom = 24 * s, .right = 16 * s})
          .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .alignment = decl::Alignment::topLeading()}),
      {.vertical = true,
       .horizontal = false,
       .showsIndicators = true,
       .offset = std::nullopt,
       .onPhaseChange = nullptr});

  const bool babyMode = services.babyMode();
  return decl::VStack({header, list}, 0)
      .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea())
      .onAppear([screen] {
        // `onChange` reports only changes, so a screen opened while baby mode is already on has to
        // be caught here.
        if (SettingsUIServices::shared().babyMode()) screen.close();
      })
      .onChange<bool>(babyMode,
                      [screen](const bool&, const bool& on) {
                        if (!on) return;
                        // The sheet's flag is cleared first, so that the manage-data sheet is not
                        // left presented by a screen that is closing.
                        screen.showManageData.set(false);
                        screen.close();
                      })
      .sheet(showManageData.binding(),
             [screen] {
               return decl::AnyView(ManageDataPanelView([screen] {
                 // Runs when the panel reports a successful deletion. The panel also calls its own
                 // dismiss action, so the sheet's flag is not touched here; this screen closes
                 // first and the tab changes after it.
                 screen.close();
                 SettingsUIServices::shared().selectCatalog();
               }));
             })
      .onChange<bool>(music, [](const bool&, const bool&) { settingsClick(); })
      .onChange<bool>(sfx, [](const bool&, const bool&) { settingsClick(); })
      .onChange<bool>(haptics,
                      [](const bool&, const bool& on) {
                        if (on) KitFeedback::shared().impact(platform::media::ImpactStyle::Light);
                        // The feedback hangs on the value and not on the tap, so a setting changed
                        // elsewhere while this screen is shown clicks too. Turning haptics off
                        // gives the click without the tap.
                        settingsClick();
                      })
      .onChange<bool>(animations, [](const bool&, const bool&) { settingsClick(); });
}

}  // namespace dotwell
