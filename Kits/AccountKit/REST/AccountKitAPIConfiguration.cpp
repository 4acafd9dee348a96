/*
 * Stores the settings that requests of one client share and provides a process-wide default set.
 * The constructor only moves its arguments into the fields and fills in a missing interceptor.
 */
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/OpenAPIInterceptor.h>

#include <AccountKit/REST/URLSessionImplementations.h>

namespace orvik::account {

// Parameters and fields have the same names; inside the parentheses the name means the parameter.
// Only the interceptor has a fallback, so the other pointers are stored as given, null included.
AccountKitAPIConfiguration::AccountKitAPIConfiguration(
    std::string basePath, std::map<std::string, std::string> customHeaders, std::optional<URLCredential> credential,
    std::shared_ptr<RequestBuilderFactory> requestBuilderFactory, platform::Executor apiResponseQueue,
    std::shared_ptr<CodableHelper> codableHelper, StatusCodeRange successfulStatusCodeRange,
    std::shared_ptr<OpenAPIInterceptor> interceptor)
    : basePath(std::move(basePath)),
      customHeaders(std::move(customHeaders)),
      credential(std::move(credential)),
      requestBuilderFactory(std::move(requestBuilderFactory)),
      apiResponseQueue(std::move(apiResponseQueue)),
      codableHelper(std::move(codableHelper)),
      successfulStatusCodeRange(successfulStatusCodeRange),
      // The transport calls the interceptor on every request; none given means the default one.
      interceptor(interceptor ? std::move(interceptor) : std::make_shared<DefaultOpenAPIInterceptor>()) {}

// The static local is initialised once even when threads race for it. Callers all get the same
// object, so a field changed through one pointer shows through the others.
std::shared_ptr<AccountKitAPIConfiguration> AccountKitAPIConfiguration::shared() {
  static const std::shared_ptr<AccountKitAPIConfiguration> instance = std::make_shared<AccountKitAPIConfiguration>(
      "http://localhost", std::map<std::string, std::string>{}, std::nullopt,
      std::make_shared<URLSessionRequestBuilderFactory>(), platform::mainExecutor(), std::make_shared<CodableHelper>(),
      StatusCodeRange{200, 300}, std::make_shared<DefaultOpenAPIInterceptor>());
  return instance;
}

}  // namespace orvik::account
