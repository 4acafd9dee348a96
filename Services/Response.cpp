#include <Services/Response.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace dotwell::services {

namespace {
// Slashes stay readable: every JSON reader takes them either way.
constexpr platform::json::WriteOptions kWriteOptions{
    .prettyPrinted = false, .sortedKeys = false, .escapeSlashes = false};
}  // namespace

Response Response::json(const nlohmann::json& value, int status) {
  Response response;
  response.status = status;
  response.body = platform::json::write(value, kWriteOptions);
  return response;
}

Response Response::error(int status, std::string_view message) {
  // A message can quote the request (a parser's "last read" excerpt), and a request can hold
  // bytes that are not UTF-8: they become U+FFFD, so the refusal itself is always valid JSON.
  Response response;
  response.status = status;
  response.body = nlohmann::json{{"error", std::string(message)}}.dump(-1, ' ', false,
                                                                       nlohmann::json::error_handler_t::replace);
  return response;
}

Response Response::failure(int status, std::string_view kind, std::string_view message) {
  Response response;
  response.status = status;
  response.body = nlohmann::json{{"message", std::string(message)}, {"kind", std::string(kind)}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

Response Response::bytes(std::string body, std::string contentType, int status) {
  Response response;
  response.status = status;
  response.contentType = std::move(contentType);
  response.body = std::move(body);
  return response;
}

}  // namespace dotwell::services
