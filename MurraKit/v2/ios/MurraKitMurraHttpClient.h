#pragma once
// The library's HTTP client as the app sees it: one method per request kind, each answering the
// exchange's exported response through its completion handler, exactly once. The streamed upload
// stays inside the library. `MurraKitHttpClientWrapper` implements it over the library's client.
// Any thread.
#include <MurraKitExport.h>
#include <v2/ios/MurraNetworkResponse.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MURRAKIT_EXPORT MurraKitMurraHttpClient {
 public:
  using CompletionHandler = std::function<void(std::shared_ptr<const MurraNetworkResponse> response)>;
  using Body = std::optional<std::string>;

  virtual ~MurraKitMurraHttpClient();

  virtual void getUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) = 0;
  virtual void getBytesUrl(const std::string& url, CompletionHandler completionHandler) = 0;
  virtual void postUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) = 0;
  virtual void putUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) = 0;
  virtual void putBytesUrl(const std::string& url, murra::v2::network::Bytes body,
                           CompletionHandler completionHandler) = 0;
  virtual void deleteUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) = 0;

 protected:
  MurraKitMurraHttpClient() = default;
};
