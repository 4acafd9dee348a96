#pragma once
// The app-facing wrapper of the library's HTTP client and of its developer tool. Each request
// method starts the request on the calling thread and answers the exported response through its
// completion handler, exactly once (the client itself never fails by raising: failures arrive as
// MurraNetworkError): at once, before the method returns, when it ends without waiting (a URL
// that does not parse); else on the library thread that finished it (after its first wait it
// runs on the library's I/O dispatcher). Any thread.
// The wrapper owns its requests: destroying it cancels those still running and waits until they
// have ended, each answering its handler with an error.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitMurraHttpClient.h>

#include <core/DevTool.h>
#include <v2/network/MurraHttpClient.h>

#include <memory>
#include <string>

namespace platform {
class CoroutineScope;
}

class MURRAKIT_EXPORT MurraKitHttpClientWrapper final : public MurraKitMurraHttpClient {
 public:
  explicit MurraKitHttpClientWrapper(std::shared_ptr<murra::v2::network::MurraHttpClient> httpClient);
  ~MurraKitHttpClientWrapper() override;

  /// Without a body.
  void getUrl(const std::string& url, CompletionHandler completionHandler);
  void getUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) override;
  void getBytesUrl(const std::string& url, CompletionHandler completionHandler) override;
  void postUrl(const std::string& url, CompletionHandler completionHandler);
  void postUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) override;
  void putUrl(const std::string& url, CompletionHandler completionHandler);
  void putUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) override;
  void putBytesUrl(const std::string& url, murra::v2::network::Bytes body,
                   CompletionHandler completionHandler) override;
  void deleteUrl(const std::string& url, CompletionHandler completionHandler);
  void deleteUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) override;

 private:
  template <class T>
  void start(std::function<platform::Task<murra::v2::network::Response<T>>(murra::v2::network::MurraHttpClient&)> call,
             CompletionHandler completion);

  std::shared_ptr<murra::v2::network::MurraHttpClient> client_;
  std::unique_ptr<platform::CoroutineScope> requests_;
};

class MURRAKIT_EXPORT MurraKitDevToolWrapper {
 public:
  explicit MurraKitDevToolWrapper(std::shared_ptr<murra::core::DevTool> devTool);
  std::shared_ptr<murra::core::NetworkDevTool> networkTool() const;
  std::shared_ptr<murra::core::RepositoryDevTool> repositoryTool() const;

 private:
  std::shared_ptr<murra::core::DevTool> devTool_;
};
