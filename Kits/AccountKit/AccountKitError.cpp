#include <AccountKit/AccountKitError.h>

#include <Platform/Core/Task.h>

#include <utility>

namespace orvik::account {

namespace {

constexpr std::string_view kLocalizedDescriptionKey = "NSLocalizedDescription";

}  // namespace

// AccountKitError

AccountKitError::AccountKitError(Case kase, std::string code, std::exception_ptr error)
    : case_(kase), code_(std::move(code)), error_(std::move(error)) {
  eventDescription_ = eventDescription();
}

AccountKitError AccountKitError::submitConnectionCodeFailed(std::string code, std::exception_ptr error) {
  return AccountKitError(Case::submitConnectionCodeFailed, std::move(code), std::move(error));
}

AccountKitError AccountKitError::submitOneTimeCodeFailed(std::string code, std::exception_ptr error) {
  return AccountKitError(Case::submitOneTimeCodeFailed, std::move(code), std::move(error));
}

int AccountKitError::errorCode() const {
  switch (case_) {
    case Case::submitConnectionCodeFailed:
    case Case::submitOneTimeCodeFailed:
      return 1015;
    case Case::userNotSignedIn:
      return 1012;
    case Case::userNotSignedOut:
      return 1013;
    case Case::conflictResolutionCancelled:
      return 1014;
  }
  return 0;
}

std::string AccountKitError::message() const {
  switch (case_) {
    case Case::submitConnectionCodeFailed:
      return "Sign-in failed for connection-code " + code_ + ". Error: " + localizedDescription(error_);
    case Case::submitOneTimeCodeFailed:
      return "Sign-in failed for one-time-code " + code_ + ". Error: " + localizedDescription(error_);
    case Case::userNotSignedIn:
      return "User is not signed in";
    case Case::userNotSignedOut:
      return "User already signed in";
    case Case::conflictResolutionCancelled:
      return "Sign-with-third-party aborted. Continued";
  }
  return {};
}

std::string AccountKitError::eventDescription() const {
  switch (case_) {
    case Case::submitConnectionCodeFailed:
      return "Sign-in failed for connection-code. Error: " + localizedDescription(error_);
    case Case::submitOneTimeCodeFailed:
      return "Sign-in failed for one-time-code. Error: " + localizedDescription(error_);
    case Case::userNotSignedIn:
      return "userNotSignedIn";
    case Case::userNotSignedOut:
      return "userNotSignedOut";
    case Case::conflictResolutionCancelled:
      return message();
  }
  return {};
}

std::map<std::string, std::string> AccountKitError::errorUserInfo() const {
  return {{std::string(kLocalizedDescriptionKey), message()}};
}

// AccountKitServiceError

AccountKitServiceError::AccountKitServiceError(Case kase) : case_(kase) { finish(); }

AccountKitServiceError AccountKitServiceError::internalServerError(std::optional<std::string> details) {
  AccountKitServiceError error(Case::internalServerError);
  error.details_ = std::move(details);
  error.finish();
  return error;
}

AccountKitServiceError AccountKitServiceError::badPasswordFormat(std::string code, std::string description) {
  AccountKitServiceError error(Case::badPasswordFormat);
  error.code_ = std::move(code);
  error.description_ = std::move(description);
  error.finish();
  return error;
}

AccountKitServiceError AccountKitServiceError::partnerTokenValidationFailure(std::string code,
                                                                             std::string description) {
  AccountKitServiceError error(Case::partnerTokenValidationFailure);
  error.code_ = std::move(code);
  error.description_ = std::move(description);
  error.finish();
  return error;
}

AccountKitServiceError AccountKitServiceError::unknown(int statusCode, std::string operation, std::string cause) {
  AccountKitServiceError error(Case::unknown);
  error.statusCode_ = statusCode;
  error.operation_ = std::move(operation);
  error.cause_ = std::move(cause);
  error.finish();
  return error;
}

void AccountKitServiceError::finish() { eventDescription_ = eventDescription(); }

int AccountKitServiceError::errorCode() const {
  switch (case_) {
    case Case::internalServerError:
      return 1001;
    case Case::badPasswordFormat:
      return 1004;
    case Case::partnerTokenValidationFailure:
      return 1018;
    case Case::unknown:
      return 1999;
    case Case::connectivity:
      return 1002;
    case Case::unauthorized:
      return 1011;
    case Case::badEmailFormat:
      return 1003;
    case Case::accountAlreadyExists:
      return 1005;
    case Case::invalidCredentials:
      return 1006;
    case Case::emailNotVerified:
      return 1007;
    case Case::userNotFound:
      return 1008;
    case Case::userDeleted:
      return 1009;
    case Case::userSignedOut:
      return 1010;
    case Case::invalidCode:
      return 1015;
    case Case::invalidRefreshToken:
      return 1016;
    case Case::crossAuthNotSupported:
      return 1017;
  }
  return 0;
}

std::string AccountKitServiceError::message() const {
  switch (case_) {
    case Case::internalServerError:
      return details_ ? "Internal server error (reason: " + *details_ + ")" : "Internal server error";
    case Case::badPasswordFormat:
      return "Invalid password format [" + code_ + "]: " + description_;
    case Case::partnerTokenValidationFailure:
      return "Cannot validate the provided token [" + code_ + "]. Reason: " + description_ + ".";
    case Case::unknown:
      return operation_ + ": an unknown error occured [" + std::to_string(statusCode_) + "]. Reason: " + cause_;
    case Case::connectivity:
      return "Cannot connect to network";
    case Case::unauthorized:
      return "User seems logged out";
    case Case::badEmailFormat:
      return "Invalid email format";
    case Case::accountAlreadyExists:
      return "An account already exists with the same email";
    case Case::invalidCredentials:
      return "Incorrect email or password";
    case Case::emailNotVerified:
      return "Account email is not verified";
    case Case::userNotFound:
      return "Unknown email";
    case Case::userDeleted:
      return "User has been deleted";
    case Case::userSignedOut:
      return "User connection has been revoked";
    case Case::invalidCode:
      return "Invalid code (not found, expired or already used)";
    case Case::invalidRefreshToken:
      return "Invalid refresh token";
    case Case::crossAuthNotSupported:
      return "Sign-In with cross auth is not supported for this app.";
  }
  return {};
}

std::string AccountKitServiceError::eventDescription() const {
  switch (case_) {
    case Case::partnerTokenValidationFailure:
      return "partnerTokenValidationFailure, " + code_ + ", " + description_;
    case Case::unknown:
      return "unknown " + std::to_string(statusCode_) + ", " + operation_ + ", " + cause_;
    default:
      return std::string(toString(case_));
  }
}

std::map<std::string, std::string> AccountKitServiceError::errorUserInfo() const {
  return {{std::string(kLocalizedDescriptionKey), message()}};
}

std::string_view toString(AccountKitServiceError::Case kase) {
  using C = AccountKitServiceError::Case;
  switch (kase) {
    case C::internalServerError:
      return "internalServerError";
    case C::badPasswordFormat:
      return "badPasswordFormat";
    case C::partnerTokenValidationFailure:
      return "partnerTokenValidationFailure";
    case C::unknown:
      return "unknown";
    case C::connectivity:
      return "connectivity";
    case C::unauthorized:
      return "unauthorized";
    case C::badEmailFormat:
      return "badEmailFormat";
    case C::accountAlreadyExists:
      return "accountAlreadyExists";
    case C::invalidCredentials:
      return "invalidCredentials";
    case C::emailNotVerified:
      return "emailNotVerified";
    case C::userNotFound:
      return "userNotFound";
    case C::userDeleted:
      return "userDeleted";
    case C::userSignedOut:
      return "userSignedOut";
    case C::invalidCode:
      return "invalidCode";
    case C::invalidRefreshToken:
      return "invalidRefreshToken";
    case C::crossAuthNotSupported:
      return "crossAuthNotSupported";
  }
  return "unknown";
}

std::string localizedDescription(const std::exception_ptr& error) {
  if (!error) return "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const AccountKitError& e) {
    return e.message();
  } catch (const AccountKitServiceError& e) {
    return e.message();
  } catch (...) {
    return platform::describeError(error);
  }
}

std::string eventDescription(const std::exception_ptr& error) {
  if (!error) return "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const AccountKitError& e) {
    return e.eventDescription();
  } catch (const AccountKitServiceError& e) {
    return e.eventDescription();
  } catch (...) {
    return platform::describeError(error);
  }
}

std::optional<AccountKitServiceError::Case> serviceErrorCase(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const AccountKitServiceError& e) {
    return e.kase();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace orvik::account
