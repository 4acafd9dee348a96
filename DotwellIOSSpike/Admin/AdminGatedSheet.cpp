/*
 * Shows a code pad until the right code is entered, then the admin panel in its place. Each edit
 * of the field is stored and compared at once, so there is no confirm button; a match travels
 * through the `unlocked` binding to the sheet, which rebuilds with the panel and sets a flag for
 * the whole process.
 */
#include <Admin/AdminGatedSheet.h>

#include <Admin/AdminPanelView.h>

#include <Shell/AdminEntryInstaller.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Input/TextField.h>

namespace dotwell::admin {

namespace decl = platform::ui::decl;
using platform::ui::FontWeight;

PinCheck checkCode(std::string_view typed, std::string_view accessCode) {
  // Equality comes first, or a full-length correct code would be cleared. Against "1234", "123" is
  // kept and "1235" is cleared.
  if (typed == accessCode) return PinCheck::Unlock;
  // Counted in bytes: a code is digits, and anything longer than them is wrong anyway.
  if (typed.size() >= 4) return PinCheck::Clear;
  return PinCheck::Keep;
}

void AdminPinPad::checkCode() const {
  switch (admin::checkCode(*code, dotwell::AdminEntryInstaller::adminAccessCode())) {
    case PinCheck::Unlock:
      unlocked.set(true);
      break;
    case PinCheck::Clear:
      // Set on the state directly, not through the field's binding, so emptying does not run the
      // check again.
      code.set(std::string());
      break;
    case PinCheck::Keep:
      break;
  }
}

decl::AnyView AdminPinPad::body() const {
  auto self = *this;
  decl::Binding<std::string> field([c = code] { return *c; },
                                   [self](std::string text) {
                                     // Stored first, because `checkCode` reads the state and not
                                     // the text passed in.
                                     self.code.set(std::move(text));
                                     self.checkCode();
                                   });
  return decl::VStack({decl::Text("Enter code")
                           .font(AppFont::appRounded(17, FontWeight::Bold))
                           .padding(decl::Edges::only(decl::Edge::Top), 32),
                       decl::SecureField("Code", std::move(field), platform::ui::KeyboardType::NumberPad)
                           .font(AppFont::appRounded(28, FontWeight::Bold))
                           .frame(160, std::nullopt)
                           .accessibilityIdentifier("admin.code"),
                       decl::Spacer()},
                      16)
      .accessibilityIdentifier("admin.pinPad");
}

bool& AdminGatedSheet::sessionUnlocked() {
  static bool unlocked = false;
  return unlocked;
}

decl::AnyView AdminGatedSheet::body() const {
  if (*unlocked) return decl::AnyView(AdminPanelView());
  decl::Binding<bool> gate([u = unlocked] { return *u; },
                           [u = unlocked](bool value) {
                             // The state swaps this sheet's content now; the static flag outlives
                             // the sheet.
                             u.set(value);
                             sessionUnlocked() = value;
                           });
  return decl::AnyView(AdminPinPad(std::move(gate)));
}

}  // namespace dotwell::admin
