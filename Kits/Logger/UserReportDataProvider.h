#pragma once
// Where the user report reads who the user is and what they hold: the SDK's account service
// implements it over the account kit (user id) and the coin ledger (wallet balances).
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace orvik {

/// Called from the report's task, off the main run loop: implementations are thread-safe.
class UserReportDataProvider {
 public:
  virtual ~UserReportDataProvider() = default;
  /// The signed-in user's id, if any.
  virtual std::optional<std::string> userId() = 0;
  /// The coin ledger's wallet: currency identifier to balance (empty when nothing is stored).
  virtual std::map<std::string, std::int64_t> walletBalance() = 0;
};

}  // namespace orvik
