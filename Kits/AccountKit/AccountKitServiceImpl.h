#pragma once
// The account service layer over the REST client: bodies built from the kit's fields ("device_type"
// "ios"), bearer calls carrying their own credentials' token, answers turned into credentials,
// state or a provider result, and every failure mapped by the operation's status rules, then by
// the common fallback. The only place where HTTP statuses and error bodies are read.
//
// Logs carry operation names, error descriptions and user ids; never a body, header, token,
// password or code. Immutable after construction; any thread.
#include <AccountKit/AccountKitError.h>
#include <AccountKit/AccountKitService.h>
#include <AccountKit/Authenticator.h>

#include <memory>
#include <string>
#include <string_view>

namespace orvik::account {

class AccountKitAPIConfiguration;
class ErrorResponse;
class RequestBuilderBase;

class AccountKitServiceImpl final : public AccountKitService, public AccountKitDebugService {
 public:
  AccountKitServiceImpl(std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration,
                        std::shared_ptr<Authenticator> authenticator, std::string appId, std::string languageCode,
                        std::string installationId);

  platform::Task<AccountState> getState(Credentials credentials) override;
  platform::Task<Credentials> anonymousRegister() override;
  platform::Task<Credentials> registerMail(std::string email, std::string password,
                                           std::optional<AccessToken> accessToken) override;
  platform::Task<Credentials> mailLogin(std::string email, std::string password) override;
  platform::Task<Credentials> refreshToken(RefreshToken refreshToken) override;
  platform::Task<AuthenticationProviderSignInResult> submitProviderToken(
      AuthenticationProvider provider, std::string token, std::optional<AccessToken> accessToken) override;
  platform::Task<Credentials> crossAuth(std::string partnerToken) override;
  platform::Task<Credentials> submitConnectionCode(std::string code) override;
  platform::Task<Credentials> postMigrate(V1Tokens v1Tokens) override;
  platform::Task<void> updateMailPassword(std::string oldPassword, std::string newPassword,
                                          Credentials credentials) override;
  platform::Task<void> requestMailResetPassword(std::string email) override;
  platform::Task<void> requestMailConfirmation(std::string email) override;
  platform::Task<void> requestMagicLink(std::string destinationUrl, std::string email) override;
  platform::Task<void> postMailOnetimecodeRequest(std::string email) override;
  platform::Task<Credentials> submitOneTimeCode(std::string code, std::string email) override;
  platform::Task<void> postPushtoken(std::string pushToken, Credentials credentials) override;
  platform::Task<void> logout(Credentials credentials) override;
  platform::Task<void> deleteAccount(Credentials credentials) override;

  /// The common fallback: logs "Request failed (operation: …, cause: …)" and maps 401, 410, 423,
  /// 500, lost or absent connectivity, else `unknown`.
  static AccountKitServiceError mapNetworkError(const ErrorResponse& error, std::string_view operation);

  const std::shared_ptr<AccountKitAPIConfiguration>& apiConfiguration() const { return apiConfiguration_; }
  const std::shared_ptr<Authenticator>& authenticator() const { return authenticator_; }

 private:
  /// Sets the authenticator's slot and gives the builder its call's token.
  void authorize(RequestBuilderBase& builder, const Credentials& credentials) const;

  std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration_;
  std::shared_ptr<Authenticator> authenticator_;
  std::string appId_;
  std::string languageCode_;
  std::string installationId_;
};

}  // namespace orvik::account
