#pragma once
// The app-facing wrapper of the library's HTTP client and of its developer tool. Each request
// method answers the client's Response through its completion handler, exactly once, on the
// library thread that finished it (the client itself never fails by raising). Any thread.
#include <MurraKitExport.h>

#include <core/DevTool.h>
#include <v2/network/MurraHttpClient.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MURRAKIT_EXPORT MurraKitHttpClientWrapper {
 public:
  using TextCompletion = std::function<void(murra::v2::network::Response<std::string>)>;
  using BytesCompletion = std::function<void(murra::v2::network::Response<murra::v2::network::Bytes>)>;

  explicit MurraKitHttpClientWrapper(std::shared_ptr<murra::v2::network::MurraHttpClient> httpClient);

  void get(const std::string& url, TextCompletion completionHandler);
  void get(const std::string& url, const std::optional<std::string>& body, TextCompletion completionHandler);
  void post(const std::string& url, TextCompletion completionHandler);
  void post(const std::string& url, const std::optional<std::string>& body, TextCompletion completionHandler);
  void put(const std::string& url, TextCompletion completionHandler);
  void put(const std::string& url, const std::optional<std::string>& body, TextCompletion completionHandler);
  void del(const std::string& url, TextCompletion completionHandler);
  void del(const std::string& url, const std::optional<std::string>& body, TextCompletion completionHandler);
  void getBytes(const std::string& url, BytesCompletion completionHandler);
  void putBytes(const std::string& url, murra::v2::network::Bytes body, TextCompletion completionHandler);

 private:
  std::shared_ptr<murra::v2::network::MurraHttpClient> client_;
};

class MURRAKIT_EXPORT MurraKitDevToolWrapper {
 public:
  explicit MurraKitDevToolWrapper(std::shared_ptr<murra::core::DevTool> devTool);
  std::shared_ptr<murra::core::NetworkDevTool> networkTool() const;
  std::shared_ptr<murra::core::RepositoryDevTool> repositoryTool() const;

 private:
  std::shared_ptr<murra::core::DevTool> devTool_;
};
