/*
 * Lets tests send requests through the real transport while steering and observing the
 * interceptor. A test builds a configuration around a BearerInterceptor, sets its token and retry
 * budget, runs a request and then reads the counters. For requests meant to fail, expectError
 * extracts the ErrorResponse and underlyingIs checks the type of the exception inside it.
 */
#pragma once
// A client configuration for tests: a fresh HTTP client, the runtime's transport and a bearer
// interceptor that behaves like the account kit's (a token only on requests that need one).
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/ErrorResponse.h>
#include <AccountKit/REST/RequestBuilderBase.h>
#include <AccountKit/REST/URLSessionImplementations.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orvik::account::test {

/// Adds "Authorization: Bearer <token>" to requests whose builder requires authentication.
class BearerInterceptor : public OpenAPIInterceptor {
 public:
  // Applies to requests intercepted from now on; no token or an empty one means no header is
  // added.
  void setToken(std::optional<std::string> token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
  }

  platform::Task<platform::net::URLRequest> intercept(platform::net::URLRequest urlRequest,
                                                      const RequestBuilderBase& requestBuilder) override {
    // Copied under the lock, so a concurrent setToken cannot change the token between the test and
    // its use.
    std::optional<std::string> token;
    {
      std::lock_guard lock(mutex_);
      token = token_;
    }
    if (requestBuilder.requiresAuthentication() && token && !token->empty()) {
      urlRequest.headers.set("Authorization", "Bearer " + *token);
    }
    co_return urlRequest;
  }

  platform::Task<OpenAPIInterceptorRetry> retry(const platform::net::URLRequest&, const RequestBuilderBase&,
                                                const ErrorResponse&) override {
    ++retryQuestions;
    // With retriesLeft at 1 the first question gets retry and the second dontRetry. The count
    // keeps falling below zero on refusals, so set it afresh rather than adding to it.
    co_return retriesLeft-- > 0 ? OpenAPIInterceptorRetry::retry : OpenAPIInterceptorRetry::dontRetry;
  }

  void didComplete(const platform::net::URLRequest&, const RequestBuilderBase&, const std::optional<std::string>&,
                   const std::optional<platform::net::HTTPURLResponse>&, std::exception_ptr failure) override {
    ++completions;
    if (failure) ++failures;
  }

  // Set by the test before the request; the other three are counts to read afterwards. They are
  // atomic because requests may run on pool threads.
  std::atomic<int> retriesLeft{0};
  std::atomic<int> retryQuestions{0};
  std::atomic<int> completions{0};
  std::atomic<int> failures{0};

 private:
  std::mutex mutex_;
  std::optional<std::string> token_;
};

// An empty `caches` sends downloads to the container's caches folder, so a test that downloads
// should pass its own.
inline std::shared_ptr<AccountKitAPIConfiguration> makeConfiguration(std::string basePath,
                                                                     std::shared_ptr<OpenAPIInterceptor> interceptor,
                                                                     std::filesystem::path caches = {}) {
  return std::make_shared<AccountKitAPIConfiguration>(
      std::move(basePath), std::map<std::string, std::string>{}, std::nullopt,
      std::make_shared<URLSessionRequestBuilderFactory>(std::make_shared<platform::net::HTTPClient>(),
                                                        std::move(caches)),
      platform::ioPool(), std::make_shared<CodableHelper>(), StatusCodeRange{200, 300}, std::move(interceptor));
}

/// Runs `task` and returns the ErrorResponse it failed with (fails the test if it succeeded).
template <typename T>
ErrorResponse expectError(platform::test::TestLoop& loop, platform::Task<T> task) {
  // An exception of another type is not caught and passes on to the test.
  try {
    loop.await(std::move(task));
  } catch (const ErrorResponse& error) {
    return error;
  }
  ADD_FAILURE() << "the request succeeded";
  // ADD_FAILURE does not leave the function, so a placeholder with status 0 and no underlying
  // error is returned.
  return ErrorResponse(0, std::nullopt, std::nullopt, nullptr);
}

// Rethrows the stored exception to learn its type, so classes derived from E match too. Without a
// stored exception the answer is false; rethrowing a null pointer is not allowed.
template <typename E>
bool underlyingIs(const ErrorResponse& error) {
  try {
    if (error.error()) std::rethrow_exception(error.error());
  } catch (const E&) {
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace orvik::account::test
