#pragma once
// The ledger client's configuration: the same runtime as the account client's, with its own
// instance (built once by the ledger facade and never changed) and its own name in the temporary
// file names of downloads. Read-only after construction; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>

#include <string>

namespace orvik::ledger {

class LedgerKitAPIConfiguration final : public account::AccountKitAPIConfiguration {
 public:
  using account::AccountKitAPIConfiguration::AccountKitAPIConfiguration;

  std::string clientName() const override { return "LedgerKit"; }
};

}  // namespace orvik::ledger
