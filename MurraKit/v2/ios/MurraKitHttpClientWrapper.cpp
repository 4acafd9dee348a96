#include <v2/ios/MurraKitHttpClientWrapper.h>

#include <core/Dispatchers.h>

namespace {

using murra::v2::network::Bytes;
using murra::v2::network::MurraHttpClient;
using murra::v2::network::Response;

template <class T>
platform::Task<void> deliver(std::shared_ptr<MurraHttpClient> client,
                             std::function<platform::Task<Response<T>>(MurraHttpClient&)> call,
                             std::function<void(Response<T>)> completion) {
  // The client answers every failure as an Error value, so the completion always gets a Response.
  auto response = co_await call(*client);
  completion(std::move(response));
}

template <class T>
void start(const std::shared_ptr<MurraHttpClient>& client, std::function<platform::Task<Response<T>>(MurraHttpClient&)> call,
           std::function<void(Response<T>)> completion) {
  platform::spawn(murra::core::MurraDispatchers::shared().provider()->io(),
                  deliver<T>(client, std::move(call), std::move(completion)));
}

}  // namespace

MurraKitHttpClientWrapper::MurraKitHttpClientWrapper(std::shared_ptr<MurraHttpClient> httpClient)
    : client_(std::move(httpClient)) {}

void MurraKitHttpClientWrapper::get(const std::string& url, TextCompletion completionHandler) {
  get(url, std::nullopt, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::get(const std::string& url, const std::optional<std::string>& body,
                                    TextCompletion completionHandler) {
  start<std::string>(client_, [url, body](MurraHttpClient& c) { return c.get(url, body); }, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::post(const std::string& url, TextCompletion completionHandler) {
  post(url, std::nullopt, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::post(const std::string& url, const std::optional<std::string>& body,
                                     TextCompletion completionHandler) {
  start<std::string>(client_, [url, body](MurraHttpClient& c) { return c.post(url, body); }, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::put(const std::string& url, TextCompletion completionHandler) {
  put(url, std::nullopt, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::put(const std::string& url, const std::optional<std::string>& body,
                                    TextCompletion completionHandler) {
  start<std::string>(client_, [url, body](MurraHttpClient& c) { return c.put(url, body); }, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::del(const std::string& url, TextCompletion completionHandler) {
  del(url, std::nullopt, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::del(const std::string& url, const std::optional<std::string>& body,
                                    TextCompletion completionHandler) {
  start<std::string>(client_, [url, body](MurraHttpClient& c) { return c.del(url, body); }, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::getBytes(const std::string& url, BytesCompletion completionHandler) {
  start<Bytes>(client_, [url](MurraHttpClient& c) { return c.getBytes(url); }, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::putBytes(const std::string& url, Bytes body, TextCompletion completionHandler) {
  start<std::string>(client_, [url, body = std::move(body)](MurraHttpClient& c) { return c.putBytes(url, body); },
                     std::move(completionHandler));
}

MurraKitDevToolWrapper::MurraKitDevToolWrapper(std::shared_ptr<murra::core::DevTool> devTool)
    : devTool_(std::move(devTool)) {}

std::shared_ptr<murra::core::NetworkDevTool> MurraKitDevToolWrapper::networkTool() const {
  return devTool_->networkTool();
}

std::shared_ptr<murra::core::RepositoryDevTool> MurraKitDevToolWrapper::repositoryTool() const {
  return devTool_->repositoryTool();
}
