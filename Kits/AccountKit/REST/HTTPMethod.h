#pragma once
// The HTTP methods the runtime sends, by their exact (case-sensitive) names. Pure value.
#include <optional>
#include <string_view>

namespace orvik::account {

enum class HTTPMethod { options, get, head, post, put, patch, delete_, trace, connect };

std::string_view toString(HTTPMethod method);
/// Exact match with "GET", "POST", ...; "get" gives nullopt.
std::optional<HTTPMethod> httpMethodFromString(std::string_view text);

}  // namespace orvik::account
