/*
 * Small helpers for feedback and text on the profile screens. Taps go to the shared haptics
 * player, the failure notification goes through the shared panel centre, and texts come from the
 * overlay strings, whose language also decides the upper-casing. The user-name field is built from
 * the caller's binding and error, so the caller owns both and has to clear the error itself.
 */
#include <Profile/ProfileFeedback.h>

#include <Overlay/MiddleNotificationView.h>
#include <Overlay/OverlayItem.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>
#include <Settings/HapticsPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/LocaleText.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

void profileLightTap() { HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light); }
void profileHeavyTap() { HapticsPlayer::shared().impact(platform::media::ImpactStyle::Heavy); }

void showProfileFailureNotification() {
  // The item is set before the host window is shown, so the window already has its notification
  // when it comes up.
  auto& center = PanelCenter::shared();
  center.setItem(
      OverlayItem::make(true, decl::AnyView(MiddleNotificationView(NotifType::error, profileText("generic_fail_toast"),
                                                                   std::nullopt, false, true))));
  PanelCenter::showHostWindow();
}

std::string profileText(std::string_view key) { return OverlayStrings::localized(key); }

std::string profileUpperText(std::string_view key) {
  // By the rules of the language the text is in, which can differ from the device's.
  return platform::upperCased(profileText(key), OverlayStrings::languageCode());
}

decl::AnyView profileUsernameField(decl::Binding<std::string> text, const std::optional<std::string>& error, double ds,
                                   std::string id) {
  // The presence of an error decides the look, not its text: an empty error string still turns the
  // outline red and adds the second row.
  const Color outline = error ? Color::rgb(0xFC, 0x48, 0x48) : Color::rgb(0xE3, 0xE3, 0xE3);
  std::vector<decl::AnyView> rows;
  // Equal minimum and maximum heights fix the field at 44 * ds, while the infinite maximum width
  // lets it fill what it is offered. At ds = 1.5 it is 66 high.
  rows.push_back(decl::TextField("", std::move(text))
                     .font(AppFont::appRounded(16 * ds, FontWeight::Semibold))
                     .foregroundColor(Color::rgb(0x4B, 0x4B, 0x4B))
                     .multilineTextAlignment(platform::ui::TextAlignment::Center)
                     .padding(decl::Edges::horizontal(), 12 * ds)
                     .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 44 * ds, .maxHeight = 44 * ds})
                     .background(decl::RoundedRectangle(12 * ds).strokeBorder(outline, 2 * ds))
                     .accessibilityIdentifier(std::move(id)));
  if (error) {
    rows.push_back(decl::Text(*error)
                       .font(AppFont::appRounded(13 * ds, FontWeight::Bold))
                       .foregroundColor(Color::rgb(0xFC, 0x48, 0x48))
                       .multilineTextAlignment(platform::ui::TextAlignment::Center)
                       .accessibilityIdentifier("profile.usernameError"));
  }
  return decl::VStack(std::move(rows), 6 * ds);
}

}  // namespace dotwell
