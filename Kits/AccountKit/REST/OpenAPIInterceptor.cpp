/*
 * Coroutine bodies of the default interceptor, which hands the request back as it came and answers
 * dontRetry to every failure.
 */
#include <AccountKit/REST/OpenAPIInterceptor.h>

namespace orvik::account {

platform::Task<platform::net::URLRequest> DefaultOpenAPIInterceptor::intercept(platform::net::URLRequest urlRequest,
                                                                               const RequestBuilderBase&) {
  co_return urlRequest;
}

platform::Task<OpenAPIInterceptorRetry> DefaultOpenAPIInterceptor::retry(const platform::net::URLRequest&,
                                                                         const RequestBuilderBase&,
                                                                         const ErrorResponse&) {
  // With this answer the transport's retry loop ends after its first pass, and the caller gets the
  // error.
  co_return OpenAPIInterceptorRetry::dontRetry;
}

}  // namespace orvik::account
