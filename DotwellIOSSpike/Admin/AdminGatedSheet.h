#pragma once
// The access gate of the admin sheet in the production environment: a pad that asks for the
// admin access code and, once the right one is typed, swaps itself for the panel in place. The
// first correct code opens the gate for the rest of the process (never stored). A wrong code of
// four or more characters is emptied without a word; attempts are not limited.
//
// The code is a setting of the build beside the admin region (`AdminEntryInstaller::
// adminAccessCode`); what is typed is never logged or stored.
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <string>
#include <string_view>

namespace dotwell::admin {

/// What the pad does with what the field holds now.
enum class PinCheck { Unlock, Clear, Keep };
/// `typed` equal to the code unlocks; else four or more characters are cleared; else kept.
PinCheck checkCode(std::string_view typed, std::string_view accessCode);

struct AdminPinPad : platform::ui::decl::View<AdminPinPad> {
  platform::ui::decl::Binding<bool> unlocked;
  platform::ui::decl::State<std::string> code{std::string()};

  explicit AdminPinPad(platform::ui::decl::Binding<bool> unlocked) : unlocked(std::move(unlocked)) {}
  platform::ui::decl::AnyView body() const;
  /// Runs after every change of the field.
  void checkCode() const;
};

struct AdminGatedSheet : platform::ui::decl::View<AdminGatedSheet> {
  platform::ui::decl::State<bool> unlocked;

  explicit AdminGatedSheet(bool startUnlocked) : unlocked(startUnlocked) {}
  platform::ui::decl::AnyView body() const;

  /// True from the first correct code to the end of the process.
  static bool& sessionUnlocked();
};

}  // namespace dotwell::admin
