#pragma once
// What every request builder holds, whatever its body type: method, full URL, parameters,
// headers, whether the endpoint needs the user's authentication, the configuration, the
// credential and the cancellation handle.
//
// A builder describes one request; an endpoint makes a new one per call. It is set up on one
// thread and then executed once; the transport reads it from the executing task.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/HTTPMethod.h>
#include <AccountKit/REST/Parameters.h>
#include <AccountKit/REST/RequestTask.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace orvik::account {

class RequestBuilderBase : public std::enable_shared_from_this<RequestBuilderBase> {
 public:
  /// Stores the values, then applies the configuration's custom headers (replacing endpoint
  /// headers of the same name) and its credential.
  RequestBuilderBase(HTTPMethod method, std::string URLString, std::optional<Parameters> parameters,
                     std::map<std::string, std::string> headers, bool requiresAuthentication,
                     std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  virtual ~RequestBuilderBase() = default;
  RequestBuilderBase(const RequestBuilderBase&) = delete;
  RequestBuilderBase& operator=(const RequestBuilderBase&) = delete;

  HTTPMethod method() const { return method_; }
  const std::string& URLString() const { return URLString_; }
  const std::optional<Parameters>& parameters() const { return parameters_; }
  const std::map<std::string, std::string>& headers() const { return headers_; }
  bool requiresAuthentication() const { return requiresAuthentication_; }
  const std::shared_ptr<AccountKitAPIConfiguration>& apiConfiguration() const { return apiConfiguration_; }
  const std::shared_ptr<RequestTask>& requestTask() const { return requestTask_; }
  const std::optional<URLCredential>& credential() const { return credential_; }
  /// The bearer token of the call that made this builder, for the client's interceptor to send
  /// (so concurrent calls never send each other's token). Set before `execute()`.
  const std::optional<std::string>& bearerToken() const { return bearerToken_; }
  void setBearerToken(std::optional<std::string> token) { bearerToken_ = std::move(token); }

  /// Sets each header, replacing one of the same name.
  void addHeaders(const std::map<std::string, std::string>& headers);
  /// Sets the header unless `value` is empty (then nothing changes).
  RequestBuilderBase& addHeader(const std::string& name, const std::string& value);
  /// The builder's credential becomes the configuration's.
  void addCredential();
  /// What the request carries: the configuration's custom headers, then the builder's (which
  /// win a clash).
  std::map<std::string, std::string> buildHeaders() const;

 private:
  HTTPMethod method_;
  std::string URLString_;
  std::optional<Parameters> parameters_;
  std::map<std::string, std::string> headers_;
  bool requiresAuthentication_;
  std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration_;
  std::shared_ptr<RequestTask> requestTask_ = std::make_shared<RequestTask>();
  std::optional<URLCredential> credential_;
  std::optional<std::string> bearerToken_;
};

}  // namespace orvik::account
