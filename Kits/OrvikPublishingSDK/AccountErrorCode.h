#pragma once
// The codes of the account error domain "AccountKit" as the SDK hands them to the app, and the
// error object the SDK itself raises where it has no kit error to pass on (a domain, a code and a
// localized description). Pure values; any thread.
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvik {

inline constexpr std::string_view kAccountErrorDomain = "AccountKit";

enum class AccountErrorCode : int {
  internalServerError = 1001,
  connectivity = 1002,
  badEmailFormat = 1003,
  badPasswordFormat = 1004,
  accountAlreadyExists = 1005,
  invalidCredentials = 1006,
  emailNotVerified = 1007,
  userNotFound = 1008,
  userDeleted = 1009,
  userSignedOut = 1010,
  unauthorized = 1011,
  userNotSignedIn = 1012,
  userNotSignedOut = 1013,
  conflictResolutionCancelled = 1014,
  invalidCode = 1015,
  invalidRefreshToken = 1016,
  crossAuthNotSupported = 1017,
  partnerTokenValidationFailure = 1018,
  unknown = 1999,
};

/// 1001 to 1018 and 1999; nothing for any other value.
std::optional<AccountErrorCode> accountErrorCodeFromRawValue(int raw);

/// An error of a domain with a code, as the platform's error objects carry them.
class OrvikError : public std::runtime_error {
 public:
  OrvikError(std::string domain, int code, std::string localizedDescription);

  const std::string& domain() const { return domain_; }
  int code() const { return code_; }
  const std::string& localizedDescription() const { return localizedDescription_; }

 private:
  std::string domain_;
  int code_;
  std::string localizedDescription_;
};

/// The account code of an error of the "AccountKit" domain (the account kit's own errors and
/// OrvikError of that domain); nothing for any other error.
std::optional<AccountErrorCode> accountErrorCode(const std::exception_ptr& error);

/// The text the app shows for an error: the kit's localized description, the OrvikError's, else
/// the error's own text.
std::string errorLocalizedDescription(const std::exception_ptr& error);

}  // namespace orvik
