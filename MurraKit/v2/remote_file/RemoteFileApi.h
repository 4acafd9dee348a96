#pragma once
// The client of the community file storage service:
//
//   upload:   POST <base>/file {"mime_type","name","size","expire_in":0} -> {"id","upload_url"},
//             then a streamed PUT of the bytes to the upload URL; the data of the Success is the
//             new remote file id.
//   download: GET <base>/file/<remote id> -> {"download_url"}, then GET of the bytes there.
//
// The remote id goes into the path percent-encoded. Upload and download URLs come from the
// service's answers: they must be http(s) URLs, and the HTTP client never sends the access token
// to them unless they are on a configured service origin. The base URL is fixed per
// environment (a setting of the library, overridable for tests and local services).
//
// Any thread; keeps no state between calls but the listener, set once while the graph is built.
#include <v2/models/RemoteId.h>
#include <v2/network/Api.h>
#include <v2/network/ByteSource.h>
#include <v2/network/MurraHttpClient.h>

#include <cstdint>
#include <memory>
#include <string>

namespace murra::v2::remote_file {

class RemoteFileApi {
 public:
  virtual ~RemoteFileApi() = default;
  virtual platform::Task<network::Response<network::Bytes>> download(models::RemoteId remoteId) = 0;
  virtual platform::Task<network::Response<std::string>> upload(std::shared_ptr<network::ByteSource> source,
                                                                std::int64_t size, std::string name,
                                                                std::string mimeType) = 0;
};

struct CreateFileResponseBody {
  std::string id;
  std::string uploadUrl;
  bool operator==(const CreateFileResponseBody&) const = default;
};

struct GetDownloadUrlResponseBody {
  std::string downloadUrl;
  bool operator==(const GetDownloadUrlResponseBody&) const = default;
};

class RemoteFileApiImpl final : public RemoteFileApi, public network::Api {
 public:
  static constexpr const char* kProductionBaseUrl = "https://files.murra.orvik.com";

  RemoteFileApiImpl(std::shared_ptr<network::MurraHttpClient> client, std::string baseUrl);

  platform::Task<network::Response<network::Bytes>> download(models::RemoteId remoteId) override;
  platform::Task<network::Response<std::string>> upload(std::shared_ptr<network::ByteSource> source, std::int64_t size,
                                                        std::string name, std::string mimeType) override;
  void setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) override;

  const std::string& baseUrl() const { return baseUrl_; }

  /// The create-file request body, members in wire order.
  static std::string createFileBody(const std::string& name, const std::string& mimeType, std::int64_t size);
  /// Throw network::DecodingError for a missing member, a non-string, or a URL that is not http(s).
  static CreateFileResponseBody decodeCreateFile(const std::string& text);
  static GetDownloadUrlResponseBody decodeDownloadUrl(const std::string& text);

 private:
  std::shared_ptr<network::MurraHttpClient> client_;
  std::string baseUrl_;
  std::shared_ptr<network::ExceptionListener> listener_;
};

}  // namespace murra::v2::remote_file
