#pragma once
// What the complete-profile card and the edit-profile screen share: haptic taps, sounds, the
// failure notification, the user-name field with its error outline, and label texts.
// Main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

/// A light or heavy tap through the app's haptics player (counted, felt only with haptics on).
void profileLightTap();
void profileHeavyTap();
/// The app-wide error notification "generic_fail_toast": blocking, closing by itself.
void showProfileFailureNotification();
/// The translation of `key`.
std::string profileText(std::string_view key);
/// The translation of `key` in upper case, by the rules of the language it is in.
std::string profileUpperText(std::string_view key);

/// The centred user-name field, 44 high and as wide as offered, outlined in red while there is
/// an error, then the error text under it.
platform::ui::decl::AnyView profileUsernameField(platform::ui::decl::Binding<std::string> text,
                                                 const std::optional<std::string>& error, double ds, std::string id);

}  // namespace dotwell
