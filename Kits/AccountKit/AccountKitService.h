#pragma once
// The account service as the kit sees it: each operation is one REST call whose answer becomes
// the kit's values and whose failure becomes an AccountKitServiceError. Stores nothing, refreshes
// nothing, retries nothing. Any thread.
#include <AccountKit/AccountValues.h>
#include <AccountKit/AuthenticationProvider.h>

#include <Platform/Core/Task.h>

#include <optional>
#include <string>

namespace orvik::account {

class AccountKitService {
 public:
  virtual ~AccountKitService() = default;

  virtual platform::Task<AccountState> getState(Credentials credentials) = 0;
  virtual platform::Task<Credentials> anonymousRegister() = 0;
  virtual platform::Task<Credentials> registerMail(std::string email, std::string password,
                                                   std::optional<AccessToken> accessToken) = 0;
  virtual platform::Task<Credentials> mailLogin(std::string email, std::string password) = 0;
  virtual platform::Task<Credentials> refreshToken(RefreshToken refreshToken) = 0;
  virtual platform::Task<AuthenticationProviderSignInResult> submitProviderToken(
      AuthenticationProvider provider, std::string token, std::optional<AccessToken> accessToken) = 0;
  virtual platform::Task<Credentials> crossAuth(std::string partnerToken) = 0;
  virtual platform::Task<Credentials> submitConnectionCode(std::string code) = 0;
  virtual platform::Task<Credentials> postMigrate(V1Tokens v1Tokens) = 0;
  virtual platform::Task<void> updateMailPassword(std::string oldPassword, std::string newPassword,
                                                  Credentials credentials) = 0;
  virtual platform::Task<void> requestMailResetPassword(std::string email) = 0;
  virtual platform::Task<void> requestMailConfirmation(std::string email) = 0;
  virtual platform::Task<void> requestMagicLink(std::string destinationUrl, std::string email) = 0;
  virtual platform::Task<void> postMailOnetimecodeRequest(std::string email) = 0;
  virtual platform::Task<Credentials> submitOneTimeCode(std::string code, std::string email) = 0;
  virtual platform::Task<void> postPushtoken(std::string pushToken, Credentials credentials) = 0;
  virtual platform::Task<void> logout(Credentials credentials) = 0;
  virtual platform::Task<void> deleteAccount(Credentials credentials) = 0;
};

/// A second, requirement-free view of the service (kept by the facade; nothing calls through it).
class AccountKitDebugService {
 public:
  virtual ~AccountKitDebugService() = default;
};

}  // namespace orvik::account
