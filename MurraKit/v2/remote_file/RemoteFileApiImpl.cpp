#include <v2/remote_file/RemoteFileApi.h>

#include <Platform/Core/Json.h>
#include <Platform/Net/URL.h>

#include <nlohmann/json.hpp>

namespace murra::v2::remote_file {

namespace {

using network::DecodingError;
using network::Error;
using network::Response;
using network::Success;

std::string requireFileText(const nlohmann::json& json, const char* key) {
  if (!json.is_object()) throw DecodingError("answer is not a JSON object");
  const auto it = json.find(key);
  if (it == json.end()) throw DecodingError(std::string("member \"") + key + "\" is missing");
  if (!it->is_string()) throw DecodingError(std::string("member \"") + key + "\" is not a string");
  return it->get<std::string>();
}

std::string requireHttpUrl(const nlohmann::json& json, const char* key) {
  std::string text = requireFileText(json, key);
  const auto url = platform::net::URL::parse(text);
  if (!url || !url->isHTTP()) throw DecodingError(std::string("member \"") + key + "\" is not an http(s) URL");
  return text;
}

}  // namespace

RemoteFileApiImpl::RemoteFileApiImpl(std::shared_ptr<network::MurraHttpClient> client, std::string baseUrl)
    : client_(std::move(client)), baseUrl_(std::move(baseUrl)) {}

void RemoteFileApiImpl::setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) {
  listener_ = std::move(listener);
}

std::string RemoteFileApiImpl::createFileBody(const std::string& name, const std::string& mimeType, std::int64_t size) {
  nlohmann::ordered_json body;
  body["mime_type"] = mimeType;
  body["name"] = name;
  body["size"] = size;
  body["expire_in"] = 0;
  return platform::json::write(body, {.escapeSlashes = false});
}

CreateFileResponseBody RemoteFileApiImpl::decodeCreateFile(const std::string& text) {
  const auto json = network::parseJsonText(text);
  CreateFileResponseBody body;
  body.id = requireFileText(json, "id");
  if (body.id.empty()) throw DecodingError("member \"id\" is empty");
  body.uploadUrl = requireHttpUrl(json, "upload_url");
  return body;
}

GetDownloadUrlResponseBody RemoteFileApiImpl::decodeDownloadUrl(const std::string& text) {
  return GetDownloadUrlResponseBody{requireHttpUrl(network::parseJsonText(text), "download_url")};
}

platform::Task<Response<std::string>> RemoteFileApiImpl::upload(std::shared_ptr<network::ByteSource> source,
                                                                std::int64_t size, std::string name,
                                                                std::string mimeType) {
  auto client = client_;
  std::string createUrl;
  try {
    createUrl = network::endpointUrl(baseUrl_, {"file"});
  } catch (const std::exception& e) {
    if (source) source->close();
    co_return Error{network::Status::UNKNOWN, Error::UNKNOWN_KIND, e.what()};
  }
  const std::string body = createFileBody(name, mimeType, size);
  // Named, not temporaries of the co_await expressions: GCC 12 can destroy those twice.
  std::function<platform::Task<Response<std::string>>()> createCall = [client, createUrl, body]() {
    return client->post(createUrl, body);
  };
  std::function<std::optional<CreateFileResponseBody>(const std::string&)> parseCreated =
      [](const std::string& text) -> std::optional<CreateFileResponseBody> { return decodeCreateFile(text); };
  auto created = co_await network::safeResponse<CreateFileResponseBody>(listener_, std::move(createCall),
                                                                        std::move(parseCreated));
  if (auto* error = std::get_if<Error>(&created)) {
    if (source) source->close();
    co_return *error;
  }
  const CreateFileResponseBody file = *std::get<Success<CreateFileResponseBody>>(created).data;

  std::function<platform::Task<Response<std::string>>()> sendCall = [client, url = file.uploadUrl, source, size]() {
    return client->putSource(url, source, size);
  };
  std::function<std::optional<std::string>(const std::string&)> keepText =
      [](const std::string& text) -> std::optional<std::string> { return text; };
  auto sent = co_await network::safeResponse<std::string>(listener_, std::move(sendCall), std::move(keepText));
  if (auto* error = std::get_if<Error>(&sent)) co_return *error;
  const auto status = std::get<Success<std::string>>(sent).status;
  if (status == network::Status::SUCCESS) co_return Success<std::string>{status, file.id};
  co_return Error{status, Error::UNKNOWN_KIND, "error while uploading file."};
}

platform::Task<Response<network::Bytes>> RemoteFileApiImpl::download(models::RemoteId remoteId) {
  auto client = client_;
  std::string url;
  try {
    url = network::endpointUrl(baseUrl_, {"file", remoteId.value});
  } catch (const std::exception& e) {
    co_return Error{network::Status::UNKNOWN, Error::UNKNOWN_KIND, e.what()};
  }
  std::function<platform::Task<Response<std::string>>()> locateCall = [client, url]() {
    return client->get(url, std::nullopt);
  };
  std::function<std::optional<GetDownloadUrlResponseBody>(const std::string&)> parseLocation =
      [](const std::string& text) -> std::optional<GetDownloadUrlResponseBody> { return decodeDownloadUrl(text); };
  auto located = co_await network::safeResponse<GetDownloadUrlResponseBody>(listener_, std::move(locateCall),
                                                                            std::move(parseLocation));
  if (auto* error = std::get_if<Error>(&located)) co_return *error;
  const std::string downloadUrl = std::get<Success<GetDownloadUrlResponseBody>>(located).data->downloadUrl;
  auto bytes = co_await client->getBytes(downloadUrl);
  co_return bytes;
}

}  // namespace murra::v2::remote_file
