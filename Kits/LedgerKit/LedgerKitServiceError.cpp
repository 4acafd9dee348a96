/*
 * Builds a ledger error's user text once, at construction, and works out its numeric code and
 * event text on demand from the stored case. The user text goes to the std::runtime_error base, so
 * what() needs no override and keeps returning the same words. All three switches follow one
 * pattern: the unknown case breaks out to the return after the switch, which alone uses the
 * catch-all wording or code.
 */
#include <LedgerKit/LedgerKitServiceError.h>

#include <utility>

namespace orvik::ledger {

namespace {

std::string userText(LedgerKitServiceError::Case kase, std::int64_t statusCode, const std::string& operation,
                     const std::string& cause) {
  switch (kase) {
    case LedgerKitServiceError::Case::internalServerError:
      return "Internal server error";
    case LedgerKitServiceError::Case::connectivity:
      return "Cannot connect to network";
    case LedgerKitServiceError::Case::unauthorized:
      return "User seems logged out";
    case LedgerKitServiceError::Case::badRequest:
      return "Inappropriate validation request";
    case LedgerKitServiceError::Case::unknown:
      break;
  }
  // With operation "purchase", status 418 and cause "teapot", the text starts with "purchase:",
  // carries [418] and ends in "Reason: teapot".
  return operation + ": an unknown error occured [" + std::to_string(statusCode) + "]. Reason: " + cause;
}

}  // namespace

// The base is initialized before the members, so userText reads both strings while they are still
// intact; only then are they moved into the fields.
LedgerKitServiceError::LedgerKitServiceError(Case kase, std::int64_t statusCode, std::string operation,
                                             std::string cause)
    : std::runtime_error(userText(kase, statusCode, operation, cause)),
      case_(kase),
      statusCode_(statusCode),
      operation_(std::move(operation)),
      cause_(std::move(cause)) {}

LedgerKitServiceError LedgerKitServiceError::unknown(std::int64_t statusCode, std::string operation,
                                                     std::string cause) {
  return LedgerKitServiceError(Case::unknown, statusCode, std::move(operation), std::move(cause));
}

int LedgerKitServiceError::code() const {
  switch (case_) {
    case Case::internalServerError:
      return 2001;
    case Case::connectivity:
      return 2002;
    case Case::unauthorized:
      return 2003;
    case Case::badRequest:
      return 2004;
    case Case::unknown:
      break;
  }
  return 2999;
}

std::string LedgerKitServiceError::eventText() const {
  switch (case_) {
    case Case::internalServerError:
      return "internalServerError";
    case Case::connectivity:
      return "connectivity";
    case Case::unauthorized:
      return "unauthorized";
    case Case::badRequest:
      return "badRequest";
    case Case::unknown:
      break;
  }
  // Only this case carries details, for example "unknown 418, purchase, teapot"; the others were
  // built with status 0 and empty strings, so their name says it all.
  return "unknown " + std::to_string(statusCode_) + ", " + operation_ + ", " + cause_;
}

}  // namespace orvik::ledger
