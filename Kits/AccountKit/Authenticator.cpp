#include <AccountKit/Authenticator.h>

#include <AccountKit/REST/RequestBuilderBase.h>

namespace orvik::account {

std::optional<AccessToken> Authenticator::accessToken() const {
  std::lock_guard guard(lock_);
  return accessToken_;
}

void Authenticator::setAccessToken(std::optional<AccessToken> token) {
  std::lock_guard guard(lock_);
  accessToken_ = std::move(token);
}

platform::Task<platform::net::URLRequest> Authenticator::intercept(platform::net::URLRequest urlRequest,
                                                                   const RequestBuilderBase& requestBuilder) {
  if (requestBuilder.requiresAuthentication()) {
    std::optional<std::string> token = requestBuilder.bearerToken();
    if (!token) {
      if (auto slot = accessToken()) token = std::move(slot->token);
    }
    if (token && !token->empty()) urlRequest.headers.set("Authorization", "Bearer " + *token);
  }
  co_return urlRequest;
}

platform::Task<OpenAPIInterceptorRetry> Authenticator::retry(const platform::net::URLRequest&,
                                                             const RequestBuilderBase&, const ErrorResponse&) {
  co_return OpenAPIInterceptorRetry::dontRetry;
}

}  // namespace orvik::account
