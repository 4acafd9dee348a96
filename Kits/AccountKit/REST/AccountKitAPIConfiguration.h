#pragma once
// Everything a request of one client needs besides its own method, URL, headers and parameters:
// the base path, headers added to every request, the credential for authentication challenges,
// the transport that runs requests, the executor that callback completions run on, the JSON
// coding, the successful status range and the interceptor.
//
// One instance per client, built once by its kit and shared by all its requests; fields are set
// before the first request and only read afterwards, from any thread.
#include <AccountKit/REST/CodableHelper.h>
#include <AccountKit/REST/OpenAPIInterceptor.h>

#include <Platform/Core/Executor.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class RequestBuilderFactory;

/// A user name and password answering the server's Basic challenge.
struct URLCredential {
  std::string user;
  std::string password;
  bool operator==(const URLCredential&) const = default;
};

/// Status codes [lower, upper) that count as success.
struct StatusCodeRange {
  int lower = 200;
  int upper = 300;
  bool contains(int status) const { return status >= lower && status < upper; }
};

class AccountKitAPIConfiguration {
 public:
  /// A null `interceptor` stands for the default one.
  AccountKitAPIConfiguration(std::string basePath, std::map<std::string, std::string> customHeaders,
                             std::optional<URLCredential> credential,
                             std::shared_ptr<RequestBuilderFactory> requestBuilderFactory,
                             platform::Executor apiResponseQueue, std::shared_ptr<CodableHelper> codableHelper,
                             StatusCodeRange successfulStatusCodeRange,
                             std::shared_ptr<OpenAPIInterceptor> interceptor);
  virtual ~AccountKitAPIConfiguration() = default;

  /// The runtime's defaults: a placeholder loopback base path, no headers or credential, the
  /// shared transport, completions on the main run loop, 200..<300 and the default interceptor.
  /// Created on first use.
  static std::shared_ptr<AccountKitAPIConfiguration> shared();

  /// The client's name in the temporary file names of downloads ("tmp.AccountKit.<uuid>").
  virtual std::string clientName() const { return "AccountKit"; }

  std::string basePath;
  std::map<std::string, std::string> customHeaders;
  std::optional<URLCredential> credential;
  /// Runs the requests (the runtime's URL-session transport unless a test puts another).
  std::shared_ptr<RequestBuilderFactory> requestBuilderFactory;
  /// Where the completions of callback-style `execute` run.
  platform::Executor apiResponseQueue;
  std::shared_ptr<CodableHelper> codableHelper;
  StatusCodeRange successfulStatusCodeRange;
  std::shared_ptr<OpenAPIInterceptor> interceptor;
};

}  // namespace orvik::account
