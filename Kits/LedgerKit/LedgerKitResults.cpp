/*
 * Translates refresh origins to their texts and back by searching one table, so the two directions
 * can't drift apart.
 */
#include <LedgerKit/LedgerKitResults.h>

#include <array>
#include <utility>

namespace orvik::ledger {

namespace {
// The size is written out: raise it with each new origin, or the extra entry won't compile.
constexpr std::array<std::pair<RefreshInventoryOrigin, std::string_view>, 6> kOrigins{{
    {RefreshInventoryOrigin::appStart, "app-start"},
    {RefreshInventoryOrigin::appState, "app-state"},
    {RefreshInventoryOrigin::clientApp, "client-app"},
    {RefreshInventoryOrigin::account, "account"},
    {RefreshInventoryOrigin::restore, "restore"},
    {RefreshInventoryOrigin::unknown, "unknown"},
}};
}  // namespace

std::string_view toString(RefreshInventoryOrigin origin) {
  for (const auto& [value, text] : kOrigins) {
    if (value == origin) return text;
  }
  // Covers an origin that has no table entry.
  return "unknown";
}

// The empty text matches no entry and gives none.
std::optional<RefreshInventoryOrigin> refreshInventoryOriginFromString(std::string_view text) {
  for (const auto& [value, name] : kOrigins) {
    if (name == text) return value;
  }
  return std::nullopt;
}

}  // namespace orvik::ledger
