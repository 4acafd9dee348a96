#include <AccountKit/REST/HTTPMethod.h>

#include <array>
#include <utility>

namespace orvik::account {

namespace {
constexpr std::array<std::pair<HTTPMethod, std::string_view>, 9> kNames{{
    {HTTPMethod::options, "OPTIONS"},
    {HTTPMethod::get, "GET"},
    {HTTPMethod::head, "HEAD"},
    {HTTPMethod::post, "POST"},
    {HTTPMethod::put, "PUT"},
    {HTTPMethod::patch, "PATCH"},
    {HTTPMethod::delete_, "DELETE"},
    {HTTPMethod::trace, "TRACE"},
    {HTTPMethod::connect, "CONNECT"},
}};
}  // namespace

std::string_view toString(HTTPMethod method) {
  for (const auto& [m, text] : kNames) {
    if (m == method) return text;
  }
  return "GET";
}

std::optional<HTTPMethod> httpMethodFromString(std::string_view text) {
  for (const auto& [m, name] : kNames) {
    if (name == text) return m;
  }
  return std::nullopt;
}

}  // namespace orvik::account
