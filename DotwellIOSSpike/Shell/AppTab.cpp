/*
 * Maps tabs to raw values, breadcrumb names and positions; both lookups scan kAllAppTabs, so its
 * order decides the indices.
 */
#include <Shell/AppTab.h>

namespace dotwell {

std::optional<AppTab> appTabFromRawValue(int raw) {
  for (const auto tab : kAllAppTabs)
    if (rawValue(tab) == raw) return tab;
  return std::nullopt;
}

std::string_view screenName(AppTab tab) {
  switch (tab) {
    case AppTab::catalog:
      return "catalog";
    case AppTab::daily:
      return "daily_drawings";
    case AppTab::create:
      return "create_selection";
    case AppTab::profile:
      return "profile";
  }
  return "catalog";
}

// For profile this gives 3, not its raw value 5, because raw values skip 4.
int declarationIndex(AppTab tab) {
  for (std::size_t i = 0; i < kAllAppTabs.size(); ++i)
    if (kAllAppTabs[i] == tab) return static_cast<int>(i);
  return 0;
}

}  // namespace dotwell
