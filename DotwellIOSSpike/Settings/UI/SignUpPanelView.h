#pragma once
// The sign-up panel: a card over the dimmed screen inviting a user who is not signed in to sign
// in with Apple, Google or Facebook. It does no account work itself: the buttons start the
// account's provider flows (none while one is under way), the panel follows what the account
// publishes (it closes once signed in, gives a medium tap on every failure) and overlays the
// provider-conflict panel while a conflict waits for an answer, which it hands back to the
// account once. A tap on the dimmed area closes it; a sign-in under way goes on.
//
// Phones: the card slides up from below the bottom edge; tablets: centred, it fades in and grows
// from 0.92. Closing reverses that over 0.3 s, then dismisses. The panel never shows or logs a
// token: they go from the provider to the account manager only.
//
// Built and used on the main loop.
#include <Community/Account.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>

namespace dotwell {

struct SignUpPanelView : platform::ui::decl::View<SignUpPanelView> {
  static constexpr double refW = 375;
  static constexpr double sheetH = 460;
  static constexpr double kAnimationSeconds = 0.3;

  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismiss;
  platform::ui::decl::ObservedObject<Account> account{Account::sharedPointer()};
  platform::ui::decl::State<bool> up{false};
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;

  /// Hides the card over 0.3 s, then dismisses.
  void close() const;
  /// Hands the conflict's answer to the account; nothing when no conflict waits.
  void resolveConflict(bool choice) const;

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
