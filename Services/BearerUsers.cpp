/*
 * Extracts the bearer token from a request's Authorization header and resolves it to a user
 * through a lookup the caller supplies.
 */
#include <Services/BearerUsers.h>

#include <Services/Request.h>

namespace dotwell::services {

std::optional<std::string> bearerTokenOf(const Request& request) {
  auto header = request.header("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  // The prefix match is case-sensitive and something must follow it: "Bearer abc" gives "abc",
  // while "Bearer " alone gives no token.
  if (!header || header->size() <= kBearer.size() || header->compare(0, kBearer.size(), kBearer) != 0) {
    return std::nullopt;
  }
  return header->substr(kBearer.size());
}

std::optional<std::string> bearerUserOf(const Request& request, const BearerUserLookup& lookup) {
  auto token = bearerTokenOf(request);
  if (!token || !lookup) return std::nullopt;
  return lookup(*token);
}

}  // namespace dotwell::services
