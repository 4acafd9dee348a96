#pragma once
// The account kit's two error types, both of domain "AccountKit" with one integer code per case.
//
// Each error has two texts: `message()`, the localized description (what the platform error
// object would show), and `eventDescription()`, the short text analytics events carry. `what()`
// gives the event description, so an error that reaches a generic log never shows a submitted
// connection or one-time code (the wrapping cases' message holds that code, for the caller that
// asked for it). Immutable values; any thread.
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::account {

inline constexpr std::string_view kAccountKitErrorDomain = "AccountKit";

/// The kit's own failures.
class AccountKitError : public std::exception {
 public:
  enum class Case {
    submitConnectionCodeFailed,
    submitOneTimeCodeFailed,
    userNotSignedIn,
    userNotSignedOut,
    conflictResolutionCancelled
  };

  static AccountKitError submitConnectionCodeFailed(std::string code, std::exception_ptr error);
  static AccountKitError submitOneTimeCodeFailed(std::string code, std::exception_ptr error);
  static AccountKitError userNotSignedIn() { return AccountKitError(Case::userNotSignedIn); }
  static AccountKitError userNotSignedOut() { return AccountKitError(Case::userNotSignedOut); }
  static AccountKitError conflictResolutionCancelled() { return AccountKitError(Case::conflictResolutionCancelled); }

  Case kase() const { return case_; }
  /// The submitted code of the two wrapping cases (a secret: empty for the others).
  const std::string& code() const { return code_; }
  /// The wrapped error of the two wrapping cases.
  std::exception_ptr error() const { return error_; }

  static std::string_view errorDomain() { return kAccountKitErrorDomain; }
  int errorCode() const;
  std::string message() const;
  std::string eventDescription() const;
  /// One entry: "NSLocalizedDescription" -> message().
  std::map<std::string, std::string> errorUserInfo() const;
  const char* what() const noexcept override { return eventDescription_.c_str(); }

  /// Same case; the wrapping cases also need equal codes (the wrapped errors are not compared).
  bool operator==(const AccountKitError& other) const { return case_ == other.case_ && code_ == other.code_; }

 private:
  explicit AccountKitError(Case kase, std::string code = {}, std::exception_ptr error = nullptr);

  Case case_;
  std::string code_;
  std::exception_ptr error_;
  std::string eventDescription_;
};

/// What the service layer makes of an HTTP answer or a transport failure.
class AccountKitServiceError : public std::exception {
 public:
  enum class Case {
    internalServerError,
    badPasswordFormat,
    partnerTokenValidationFailure,
    unknown,
    connectivity,
    unauthorized,
    badEmailFormat,
    accountAlreadyExists,
    invalidCredentials,
    emailNotVerified,
    userNotFound,
    userDeleted,
    userSignedOut,
    invalidCode,
    invalidRefreshToken,
    crossAuthNotSupported,
  };

  /// A case without values.
  explicit AccountKitServiceError(Case kase);
  static AccountKitServiceError internalServerError(std::optional<std::string> details);
  static AccountKitServiceError badPasswordFormat(std::string code, std::string description);
  static AccountKitServiceError partnerTokenValidationFailure(std::string code, std::string description);
  static AccountKitServiceError unknown(int statusCode, std::string operation, std::string cause);

  Case kase() const { return case_; }
  const std::optional<std::string>& details() const { return details_; }
  /// The error body's kind of the two format cases.
  const std::string& code() const { return code_; }
  const std::string& description() const { return description_; }
  int statusCode() const { return statusCode_; }
  const std::string& operation() const { return operation_; }
  const std::string& cause() const { return cause_; }

  static std::string_view errorDomain() { return kAccountKitErrorDomain; }
  int errorCode() const;
  std::string message() const;
  std::string eventDescription() const;
  std::map<std::string, std::string> errorUserInfo() const;
  const char* what() const noexcept override { return eventDescription_.c_str(); }

 private:
  void finish();

  Case case_;
  std::optional<std::string> details_;
  std::string code_;
  std::string description_;
  int statusCode_ = 0;
  std::string operation_;
  std::string cause_;
  std::string eventDescription_;
};

std::string_view toString(AccountKitServiceError::Case kase);

/// The platform localized description of any error: the message of the kit's errors, else the
/// error's own text ("unknown error" for a non-standard one).
std::string localizedDescription(const std::exception_ptr& error);
/// The text an event carries for an error: the kit errors' event description, else the
/// localized description.
std::string eventDescription(const std::exception_ptr& error);

/// The service error case of `error`, if it is one.
std::optional<AccountKitServiceError::Case> serviceErrorCase(const std::exception_ptr& error);

}  // namespace orvik::account
