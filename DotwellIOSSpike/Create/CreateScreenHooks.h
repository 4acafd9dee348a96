#pragma once
// What the create tab's screens ask of the shell, installed at start-up; unset members read as
// the key itself (texts) and do nothing (the rest).
//
// Main loop.
#include <functional>
#include <string>
#include <string_view>

namespace dotwell {

struct CreateScreenHooks {
  /// The app's string tables.
  std::function<std::string(std::string_view key)> localized;
  /// The platform's settings page for the app (the camera permission card's link).
  std::function<void()> openAppSettings;
};

void setCreateScreenHooks(CreateScreenHooks hooks);
const CreateScreenHooks& createScreenHooks();

/// The localized text of `key` through the installed lookup, else the key.
std::string createLocalized(std::string_view key);

}  // namespace dotwell
