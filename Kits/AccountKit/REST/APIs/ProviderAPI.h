#pragma once
// The account service's endpoints for sign-in with an external identity provider (Google, Apple, Facebook).
// Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder
// form that returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>
#include <AccountKit/REST/Models/ProviderTokenProviderBody.h>
#include <AccountKit/REST/Models/ResponseProviderResponse.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::account {

class ProviderAPI {
 public:
  ProviderAPI() = delete;
  /// The providers of `redirectProvider` and `submitProviderCode`, by their raw texts.
  enum class Provider_redirectProvider { google, apple, facebook };
  enum class Provider_submitProviderCode { google, apple, facebook };

  /// GET "/provider/{provider}/redirect".
  static platform::Task<ResponseProviderResponse> redirectProvider(
      std::string installationId, std::string appKey, std::string deviceType, std::string deviceLanguage,
      std::string redirectUrl, Provider_redirectProvider provider, std::optional<std::string> webview,
      std::optional<std::string> accessToken, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseProviderResponse>> redirectProviderWithRequestBuilder(
      std::string installationId, std::string appKey, std::string deviceType, std::string deviceLanguage,
      std::string redirectUrl, Provider_redirectProvider provider, std::optional<std::string> webview,
      std::optional<std::string> accessToken, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/provider/apple/code".
  static platform::Task<ResponseProviderResponse> submitAppleCode(
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseProviderResponse>> submitAppleCodeWithRequestBuilder(
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// GET "/provider/{provider}/code".
  static platform::Task<ResponseProviderResponse> submitProviderCode(
      std::string state, std::string code, Provider_submitProviderCode provider,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseProviderResponse>> submitProviderCodeWithRequestBuilder(
      std::string state, std::string code, Provider_submitProviderCode provider,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/provider/{provider}/token".
  static platform::Task<ResponseProviderResponse> submitProviderToken(
      std::string provider, std::optional<ProviderTokenProviderBody> providerTokenProviderBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseProviderResponse>> submitProviderTokenWithRequestBuilder(
      std::string provider, std::optional<ProviderTokenProviderBody> providerTokenProviderBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

std::string_view toString(ProviderAPI::Provider_redirectProvider provider);
std::string_view toString(ProviderAPI::Provider_submitProviderCode provider);
/// Exact, case-sensitive match with "google", "apple", "facebook".
std::optional<ProviderAPI::Provider_redirectProvider> providerRedirectProviderFromString(std::string_view text);
std::optional<ProviderAPI::Provider_submitProviderCode> providerSubmitProviderCodeFromString(std::string_view text);

}  // namespace orvik::account
