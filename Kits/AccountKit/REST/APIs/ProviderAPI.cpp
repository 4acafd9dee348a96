#include <AccountKit/REST/APIs/ProviderAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseProviderResponse>> ProviderAPI::redirectProviderWithRequestBuilder(
    std::string installationId, std::string appKey, std::string deviceType, std::string deviceLanguage,
    std::string redirectUrl, Provider_redirectProvider provider, std::optional<std::string> webview,
    std::optional<std::string> accessToken, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseProviderResponse>(
      {.method = HTTPMethod::get,
       .path = "/provider/{provider}/redirect",
       .pathValues = {{"{provider}", std::string(toString(provider))}},
       .query =
           {{"installation_id", QueryParameter{ParameterValue(ParameterScalar(installationId)), true}},
            {"app_key", QueryParameter{ParameterValue(ParameterScalar(appKey)), true}},
            {"device_type", QueryParameter{ParameterValue(ParameterScalar(deviceType)), true}},
            {"device_language", QueryParameter{ParameterValue(ParameterScalar(deviceLanguage)), true}},
            {"redirect_url", QueryParameter{ParameterValue(ParameterScalar(redirectUrl)), true}},
            {"webview",
             QueryParameter{webview ? std::optional<ParameterValue>(ParameterScalar(*webview)) : std::nullopt, true}},
            {"access_token",
             QueryParameter{accessToken ? std::optional<ParameterValue>(ParameterScalar(*accessToken)) : std::nullopt,
                            true}}}},
      apiConfiguration);
}

platform::Task<ResponseProviderResponse> ProviderAPI::redirectProvider(
    std::string installationId, std::string appKey, std::string deviceType, std::string deviceLanguage,
    std::string redirectUrl, Provider_redirectProvider provider, std::optional<std::string> webview,
    std::optional<std::string> accessToken, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = redirectProviderWithRequestBuilder(
      std::move(installationId), std::move(appKey), std::move(deviceType), std::move(deviceLanguage),
      std::move(redirectUrl), provider, std::move(webview), std::move(accessToken), std::move(apiConfiguration));
  Response<ResponseProviderResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<ResponseProviderResponse>> ProviderAPI::submitAppleCodeWithRequestBuilder(
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseProviderResponse>({.method = HTTPMethod::post, .path = "/provider/apple/code"},
                                                      apiConfiguration);
}

platform::Task<ResponseProviderResponse> ProviderAPI::submitAppleCode(
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = submitAppleCodeWithRequestBuilder(std::move(apiConfiguration));
  Response<ResponseProviderResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<ResponseProviderResponse>> ProviderAPI::submitProviderCodeWithRequestBuilder(
    std::string state, std::string code, Provider_submitProviderCode provider,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseProviderResponse>(
      {.method = HTTPMethod::get,
       .path = "/provider/{provider}/code",
       .pathValues = {{"{provider}", std::string(toString(provider))}},
       .query = {{"state", QueryParameter{ParameterValue(ParameterScalar(state)), true}},
                 {"code", QueryParameter{ParameterValue(ParameterScalar(code)), true}}}},
      apiConfiguration);
}

platform::Task<ResponseProviderResponse> ProviderAPI::submitProviderCode(
    std::string state, std::string code, Provider_submitProviderCode provider,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = submitProviderCodeWithRequestBuilder(std::move(state), std::move(code), provider,
                                                      std::move(apiConfiguration));
  Response<ResponseProviderResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<ResponseProviderResponse>> ProviderAPI::submitProviderTokenWithRequestBuilder(
    std::string provider, std::optional<ProviderTokenProviderBody> providerTokenProviderBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseProviderResponse>(
      {.method = HTTPMethod::post,
       .path = "/provider/{provider}/token",
       .pathValues = {{"{provider}", APIHelper::mapValueToPathItem(ParameterScalar(provider))}},
       .hasBodyArgument = true,
       .body = jsonBody(providerTokenProviderBody, *apiConfiguration)},
      apiConfiguration);
}

platform::Task<ResponseProviderResponse> ProviderAPI::submitProviderToken(
    std::string provider, std::optional<ProviderTokenProviderBody> providerTokenProviderBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = submitProviderTokenWithRequestBuilder(std::move(provider), std::move(providerTokenProviderBody),
                                                       std::move(apiConfiguration));
  Response<ResponseProviderResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

namespace {
template <typename E>
std::string_view providerText(E provider) {
  switch (provider) {
    case E::google:
      return "google";
    case E::apple:
      return "apple";
    case E::facebook:
      return "facebook";
  }
  return {};
}
template <typename E>
std::optional<E> providerFromText(std::string_view text) {
  if (text == "google") return E::google;
  if (text == "apple") return E::apple;
  if (text == "facebook") return E::facebook;
  return std::nullopt;
}
}  // namespace

std::string_view toString(ProviderAPI::Provider_redirectProvider provider) { return providerText(provider); }
std::string_view toString(ProviderAPI::Provider_submitProviderCode provider) { return providerText(provider); }
std::optional<ProviderAPI::Provider_redirectProvider> providerRedirectProviderFromString(std::string_view text) {
  return providerFromText<ProviderAPI::Provider_redirectProvider>(text);
}
std::optional<ProviderAPI::Provider_submitProviderCode> providerSubmitProviderCodeFromString(std::string_view text) {
  return providerFromText<ProviderAPI::Provider_submitProviderCode>(text);
}

}  // namespace orvik::account
