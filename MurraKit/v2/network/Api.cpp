#include <v2/network/Api.h>

#include <Platform/Core/Json.h>
#include <Platform/Net/URL.h>

#include <nlohmann/json.hpp>

#include <limits>

namespace murra::v2::network {

namespace {

class RethrowListener final : public ExceptionListener {
 public:
  void onUnexpectedError(std::exception_ptr error) override {
    if (error) std::rethrow_exception(error);
  }
};

}  // namespace

const std::shared_ptr<ExceptionListener>& ExceptionListener::RETHROW() {
  static const std::shared_ptr<ExceptionListener> listener = std::make_shared<RethrowListener>();
  return listener;
}

std::string unexpectedErrorMessage(const std::exception_ptr& error) {
  std::string message;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  return message.empty() ? std::string("error while parsing response.") : message;
}

platform::Task<Response<Nothing>> safeNothingResponse(std::shared_ptr<ExceptionListener> listener,
                                                      std::function<platform::Task<Response<std::string>>()> call) {
  std::function<std::optional<Nothing>(const std::string&)> parse = [](const std::string&) -> std::optional<Nothing> {
    return std::nullopt;
  };
  auto response = co_await safeResponse<Nothing>(std::move(listener), std::move(call), std::move(parse));
  co_return response;
}

nlohmann::json parseJsonText(const std::string& text) {
  try {
    return platform::json::parse(text);
  } catch (const std::exception& e) {
    throw DecodingError(std::string("answer is not JSON: ") + e.what());
  }
}

namespace detail {

namespace {

template <class Json>
PageHead decodePageOf(const Json& json, const std::function<void(const Json&)>& onItem) {
  if (!json.is_object()) throw DecodingError("page: not a JSON object");
  PageHead head;
  const auto cursor = json.find("next_page_cursor");
  if (cursor == json.end() || cursor->is_null()) throw DecodingError("page: member \"next_page_cursor\" is missing");
  if (!cursor->is_string()) throw DecodingError("page: member \"next_page_cursor\" is not a string");
  head.nextPageCursor = cursor->template get<std::string>();
  const auto total = json.find("total");
  if (total == json.end()) throw DecodingError("page: member \"total\" is missing");
  if (!total->is_number_integer()) throw DecodingError("page: member \"total\" is not an integer");
  const auto value = total->template get<std::int64_t>();
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    throw DecodingError("page: member \"total\" is out of range");
  head.totalItems = static_cast<std::int32_t>(value);
  const auto data = json.find("data");
  if (data == json.end() || data->is_null()) return head;
  if (!data->is_array()) throw DecodingError("page: member \"data\" is not an array");
  head.hasData = true;
  for (const auto& item : *data) onItem(item);
  return head;
}

}  // namespace

PageHead decodePage(const nlohmann::json& json, const std::function<void(const nlohmann::json&)>& onItem) {
  return decodePageOf<nlohmann::json>(json, onItem);
}

PageHead decodePage(const nlohmann::ordered_json& json,
                    const std::function<void(const nlohmann::ordered_json&)>& onItem) {
  return decodePageOf<nlohmann::ordered_json>(json, onItem);
}

}  // namespace detail

std::string endpointUrl(const std::string& baseUrl, const std::vector<std::string>& segments,
                        const std::vector<std::pair<std::string, std::string>>& query) {
  const auto base = platform::net::URL::parse(baseUrl);
  if (!base || !base->isHTTP()) throw std::invalid_argument("not an http(s) base URL");
  // The base URL followed directly by the path: a base ending in "/" gives "//" before it, as
  // plain text joined would.
  std::string url = baseUrl;
  for (const auto& segment : segments) url += "/" + platform::net::percentEncodePathSegment(segment);
  char separator = '?';
  for (const auto& [name, value] : query) {
    url += separator + platform::net::percentEncode(name) + "=" + platform::net::percentEncode(value);
    separator = '&';
  }
  return url;
}

std::string pageUrl(const std::string& baseUrl, const std::vector<std::string>& segments, std::int32_t size,
                    const std::optional<std::string>& cursor,
                    std::vector<std::pair<std::string, std::string>> extraQuery) {
  std::vector<std::pair<std::string, std::string>> query;
  query.emplace_back("size", std::to_string(size));
  if (cursor) query.emplace_back("page_cursor", *cursor);
  for (auto& item : extraQuery) query.push_back(std::move(item));
  return endpointUrl(baseUrl, segments, query);
}

std::function<platform::Task<Response<std::string>>()> httpCall(std::shared_ptr<MurraHttpClient> client,
                                                                std::string method, std::string url,
                                                                std::optional<std::string> body) {
  return [client = std::move(client), method = std::move(method), url = std::move(url), body = std::move(body)]() {
    if (method == "GET") return client->get(url, body);
    if (method == "PUT") return client->put(url, body);
    if (method == "DELETE") return client->del(url, body);
    return client->post(url, body);
  };
}

}  // namespace murra::v2::network
