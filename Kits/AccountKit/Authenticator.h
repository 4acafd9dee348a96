#pragma once
// The account client's request interceptor: a request whose endpoint needs authentication goes
// out with "Authorization: Bearer <token>". The token is the one its own call gave its request
// builder, so concurrent calls never send each other's token; the shared slot
// holds the token of the most recent bearer call and serves only builders that carry none; a
// request that needs no authentication gets no token. Never fails a request, never asks for a
// retry. Any thread; the slot is guarded by a plain lock.
#include <AccountKit/AccountValues.h>

#include <AccountKit/REST/OpenAPIInterceptor.h>

#include <mutex>
#include <optional>

namespace orvik::account {

class Authenticator final : public OpenAPIInterceptor {
 public:
  std::optional<AccessToken> accessToken() const;
  void setAccessToken(std::optional<AccessToken> token);

  platform::Task<platform::net::URLRequest> intercept(platform::net::URLRequest urlRequest,
                                                      const RequestBuilderBase& requestBuilder) override;
  platform::Task<OpenAPIInterceptorRetry> retry(const platform::net::URLRequest& urlRequest,
                                                const RequestBuilderBase& requestBuilder,
                                                const ErrorResponse& error) override;

 private:
  mutable std::mutex lock_;
  std::optional<AccessToken> accessToken_;
};

}  // namespace orvik::account
