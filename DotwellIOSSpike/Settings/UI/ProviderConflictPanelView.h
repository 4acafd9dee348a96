#pragma once
// The provider-conflict panel: shown over the sign-up panel while the account holds a sign-in
// conflict the account service reported; a warning, the message and two buttons, confirm (go on
// with that sign-in) and cancel (reject it). A pure view: each button gives a light tap and hands
// the choice to its host, which removes the panel; the dimmed area takes no taps.
//
// Phones: the card sits at the bottom and fades in; tablets: centred, fading in and growing from
// 0.92. Built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>

namespace dotwell {

struct ProviderConflictPanelView : platform::ui::decl::View<ProviderConflictPanelView> {
  static constexpr double kCardHeight = 330.464;

  std::function<void()> onConfirm;
  std::function<void()> onCancel;
  platform::ui::decl::State<bool> shown{false};
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;

  ProviderConflictPanelView(std::function<void()> onConfirm, std::function<void()> onCancel)
      : onConfirm(std::move(onConfirm)), onCancel(std::move(onCancel)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
