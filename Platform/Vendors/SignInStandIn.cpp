#include <Platform/Vendors/SignInStandIn.h>

#include <algorithm>

namespace platform::vendors {

std::string localIdentityToken(std::string_view provider, std::string_view subject) {
  const bool valid = !subject.empty() && subject.size() <= 128 &&
                     std::all_of(subject.begin(), subject.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                              c == '_' || c == '-';
                     });
  if (!valid) throw std::invalid_argument("a sign-in subject is 1 to 128 letters, digits, '.', '_' or '-'");
  return "local." + std::string(provider) + "." + std::string(subject);
}

std::string identityTokenOf(const SignInStandInConfiguration& configuration, std::string_view provider) {
  return configuration.identityToken ? *configuration.identityToken
                                     : localIdentityToken(provider, configuration.subject);
}

std::string identityTokenWithNonce(std::string_view token, std::string_view nonce) {
  return std::string(token) + "~" + std::string(nonce);
}

std::optional<std::string> identityTokenNonce(std::string_view token) {
  const auto mark = token.rfind('~');
  if (mark == std::string_view::npos) return std::nullopt;
  return std::string(token.substr(mark + 1));
}

}  // namespace platform::vendors
