#pragma once
// Hooks around every request of a client: `intercept` may change the request (the kits add the
// bearer token there) or refuse it, `retry` decides whether a failed request is sent again, and
// three observation hooks see the request go out, the answer come in and the outcome.
//
// Implementations are called from the task that executes a request, on that task's executor;
// several requests may call one interceptor at once.
#include <Platform/Core/Task.h>
#include <Platform/Net/HTTPURLResponse.h>
#include <Platform/Net/URLRequest.h>

#include <exception>
#include <optional>
#include <string>

namespace orvik::account {

class RequestBuilderBase;
class ErrorResponse;

enum class OpenAPIInterceptorRetry { retry, dontRetry };

class OpenAPIInterceptor {
 public:
  virtual ~OpenAPIInterceptor() = default;

  /// The request to send; throwing fails the request (code 415).
  virtual platform::Task<platform::net::URLRequest> intercept(platform::net::URLRequest urlRequest,
                                                              const RequestBuilderBase& requestBuilder) = 0;
  /// Whether to send a failed request again; `error` is what the caller would otherwise get.
  virtual platform::Task<OpenAPIInterceptorRetry> retry(const platform::net::URLRequest& urlRequest,
                                                        const RequestBuilderBase& requestBuilder,
                                                        const ErrorResponse& error) = 0;

  virtual void willSendRequest(const platform::net::URLRequest& /*urlRequest*/,
                               const RequestBuilderBase& /*requestBuilder*/) {}
  /// `error` is null when an HTTP answer arrived (whatever its status).
  virtual void didReceiveResponse(const platform::net::URLRequest& /*urlRequest*/,
                                  const RequestBuilderBase& /*requestBuilder*/,
                                  const std::optional<std::string>& /*data*/,
                                  const std::optional<platform::net::HTTPURLResponse>& /*response*/,
                                  std::exception_ptr /*error*/) {}
  /// `failure` is null for a request that succeeded.
  virtual void didComplete(const platform::net::URLRequest& /*urlRequest*/,
                           const RequestBuilderBase& /*requestBuilder*/, const std::optional<std::string>& /*data*/,
                           const std::optional<platform::net::HTTPURLResponse>& /*response*/,
                           std::exception_ptr /*failure*/) {}
};

/// Sends every request unchanged and never retries. Stateless; any thread.
class DefaultOpenAPIInterceptor final : public OpenAPIInterceptor {
 public:
  platform::Task<platform::net::URLRequest> intercept(platform::net::URLRequest urlRequest,
                                                      const RequestBuilderBase& requestBuilder) override;
  platform::Task<OpenAPIInterceptorRetry> retry(const platform::net::URLRequest& urlRequest,
                                                const RequestBuilderBase& requestBuilder,
                                                const ErrorResponse& error) override;
};

}  // namespace orvik::account
