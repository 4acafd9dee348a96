/*
 * Turns raw numbers and stored exceptions into account error codes and display texts, rethrowing
 * the exception to find its type.
 */
#include <OrvikPublishingSDK/AccountErrorCode.h>

#include <AccountKit/AccountKitError.h>

namespace orvik {

std::optional<AccountErrorCode> accountErrorCodeFromRawValue(int raw) {
  // The range test keeps the cast to numbers the enumeration names: 1018 passes, 1019 gives
  // nothing.
  if ((raw >= 1001 && raw <= 1018) || raw == 1999) return static_cast<AccountErrorCode>(raw);
  return std::nullopt;
}

// The base class copies the text before the member initializer moves it, as bases are built first.
OrvikError::OrvikError(std::string domain, int code, std::string localizedDescription)
    : std::runtime_error(localizedDescription),
      domain_(std::move(domain)),
      code_(code),
      localizedDescription_(std::move(localizedDescription)) {}

std::optional<AccountErrorCode> accountErrorCode(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const account::AccountKitError& e) {
    return accountErrorCodeFromRawValue(e.errorCode());
  } catch (const account::AccountKitServiceError& e) {
    return accountErrorCodeFromRawValue(e.errorCode());
  } catch (const OrvikError& e) {
    // A code from another domain falls through to the last return, so an unrelated 1006 is not
    // read as invalidCredentials.
    if (e.domain() == kAccountErrorDomain) return accountErrorCodeFromRawValue(e.code());
  } catch (...) {
  }
  return std::nullopt;
}

std::string errorLocalizedDescription(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const OrvikError& e) {
    return e.localizedDescription();
  } catch (...) {
  }
  return account::localizedDescription(error);
}

}  // namespace orvik
