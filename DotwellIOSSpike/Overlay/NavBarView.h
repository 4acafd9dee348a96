#pragma once
// The bottom tab bar: one square icon button per root tab, the current tab highlighted, a red dot
// on a tab that asks for attention, and on tap a light haptic, the click and the switch.
//
// The bar sizes itself from the screen height alone (k = height / 812) and hands k down as the
// design scale of its buttons. It knows tabs only as items (the shell maps its router onto them),
// so the kit stays below the screens that own the tabs. Its white background reaches through the
// bottom safe area behind the home indicator.
//
// Descriptions are built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/SafeArea.h>
#include <Platform/UI/Declarative/State.h>

#include <Overlay/LayoutScale.h>

#include <functional>
#include <string>
#include <vector>

namespace dotwell {

struct NavBarItem {
  /// What `onSelect` gets back (the tab's raw value).
  int id;
  /// The icon asset, drawn in its own colours; a missing asset draws nothing and keeps the size.
  std::string iconAsset;
  bool selected;
  bool showDot;
};

inline constexpr double kNavBarHeight = 70;
inline constexpr double kNavBarButtonSide = 46;

struct NavBarView : platform::ui::decl::View<NavBarView> {
  std::vector<NavBarItem> items;
  std::function<void(int id)> onSelect;
  platform::ui::decl::Environment<ScreenSizeKey> screen;
  platform::ui::decl::Environment<platform::ui::decl::SafeAreaInsetsKey> safeArea;

  NavBarView(std::vector<NavBarItem> items, std::function<void(int id)> onSelect)
      : items(std::move(items)), onSelect(std::move(onSelect)) {}
  platform::ui::decl::AnyView body() const;
};

/// The bar's height for a screen: 70 × height / 812.
double navBarHeight(platform::ui::Size screen);

}  // namespace dotwell
