#pragma once
// The ledger service's one error type: domain "LedgerKit", a code per case (2001 internal server
// error, 2002 connectivity, 2003 unauthorized, 2004 bad request, 2999 unknown) and two texts:
// `what()` the user text (the localized description) and `eventText()` the text analytics events
// carry. Neither ever holds a body, a header or a token. Pure value.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvik::ledger {

class LedgerKitServiceError : public std::runtime_error {
 public:
  enum class Case { internalServerError, connectivity, unauthorized, badRequest, unknown };
  static constexpr const char* kDomain = "LedgerKit";

  static LedgerKitServiceError internalServerError() { return LedgerKitServiceError(Case::internalServerError); }
  static LedgerKitServiceError connectivity() { return LedgerKitServiceError(Case::connectivity); }
  static LedgerKitServiceError unauthorized() { return LedgerKitServiceError(Case::unauthorized); }
  static LedgerKitServiceError badRequest() { return LedgerKitServiceError(Case::badRequest); }
  static LedgerKitServiceError unknown(std::int64_t statusCode, std::string operation, std::string cause);

  Case kase() const { return case_; }
  int code() const;
  /// For `unknown` only (0 and empty otherwise).
  std::int64_t statusCode() const { return statusCode_; }
  const std::string& operation() const { return operation_; }
  const std::string& cause() const { return cause_; }
  std::string eventText() const;

  bool operator==(const LedgerKitServiceError& other) const {
    return case_ == other.case_ && statusCode_ == other.statusCode_ && operation_ == other.operation_ &&
           cause_ == other.cause_;
  }

 private:
  explicit LedgerKitServiceError(Case kase, std::int64_t statusCode = 0, std::string operation = {},
                                 std::string cause = {});

  Case case_;
  std::int64_t statusCode_;
  std::string operation_;
  std::string cause_;
};

}  // namespace orvik::ledger
