#pragma once
// The ledger kit's own inventory model and its stored document:
//   {"wallet": {"balance": {"<currency id>": <integer>, ...}}}
// Other members are ignored on read (earlier versions wrote more); the writer emits exactly these.
// No inventory is stored as the JSON literal null. Pure values.
#include <LedgerKit/Models/LedgerModels.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvik::ledger {

/// Which service the kit talks to; it selects the stored document.
enum class LedgerKitEnvironment { prod, dev };

namespace Internal {

struct Wallet {
  Balance balance;
  bool operator==(const Wallet&) const = default;

  /// The wallet without any currency, standing in for a missing one.
  static const Wallet& empty();
};

struct Inventory {
  Wallet wallet;
  bool operator==(const Inventory&) const = default;
};

/// The stored document of an optional inventory (none: "null").
std::string encodeDocument(const std::optional<Inventory>& inventory);
/// The inventory of a stored document; none when it is null, malformed, misses "wallet" or
/// "balance", or holds a balance that is not a 64-bit integer.
std::optional<Inventory> decodeDocument(std::string_view document);

}  // namespace Internal
}  // namespace orvik::ledger
