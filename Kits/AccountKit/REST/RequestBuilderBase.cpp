/*
 * Collects a request's headers and credential from the endpoint's values and the configuration.
 * The constructor dereferences the configuration, so it must not be null.
 */
#include <AccountKit/REST/RequestBuilderBase.h>

namespace orvik::account {

RequestBuilderBase::RequestBuilderBase(HTTPMethod method, std::string URLString, std::optional<Parameters> parameters,
                                       std::map<std::string, std::string> headers, bool requiresAuthentication,
                                       std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration)
    : method_(method),
      URLString_(std::move(URLString)),
      parameters_(std::move(parameters)),
      headers_(std::move(headers)),
      requiresAuthentication_(requiresAuthentication),
      apiConfiguration_(std::move(apiConfiguration)) {
  addHeaders(apiConfiguration_->customHeaders);
  addCredential();
}

void RequestBuilderBase::addHeaders(const std::map<std::string, std::string>& headers) {
  for (const auto& [name, value] : headers) headers_[name] = value;
}

RequestBuilderBase& RequestBuilderBase::addHeader(const std::string& name, const std::string& value) {
  // An empty value does not remove a header set earlier.
  if (!value.empty()) headers_[name] = value;
  return *this;
}

void RequestBuilderBase::addCredential() { credential_ = apiConfiguration_->credential; }

std::map<std::string, std::string> RequestBuilderBase::buildHeaders() const {
  // The custom headers are read again here, so one added to the configuration after construction
  // is still sent. One that the constructor already copied into headers_ keeps the value it had
  // then.
  std::map<std::string, std::string> out = apiConfiguration_->customHeaders;
  for (const auto& [name, value] : headers_) out[name] = value;
  return out;
}

}  // namespace orvik::account
