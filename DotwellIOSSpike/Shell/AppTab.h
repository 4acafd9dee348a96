#pragma once
// The root tabs of the app, in the order the navigation bar and the tab switch compare them.
#include <array>
#include <optional>
#include <string_view>

namespace dotwell {

enum class AppTab : int {
  catalog = 1,
  daily = 2,
  create = 3,
  profile = 5,
};

/// Declaration order (`allCases`).
inline constexpr std::array<AppTab, 4> kAllAppTabs = {AppTab::catalog, AppTab::daily, AppTab::create, AppTab::profile};

constexpr int rawValue(AppTab tab) { return static_cast<int>(tab); }

/// The tab of a raw value; none for any value but 1, 2, 3 and 5.
std::optional<AppTab> appTabFromRawValue(int raw);

/// The text that stands for a tab in navigation breadcrumbs.
std::string_view screenName(AppTab tab);

/// Position in declaration order (0 for catalog).
int declarationIndex(AppTab tab);

}  // namespace dotwell
