#include <AccountKit/AuthenticationProvider.h>

#include <array>
#include <utility>

namespace orvik::account {

std::string_view toString(AuthenticationProvider provider) {
  switch (provider) {
    case AuthenticationProvider::facebook:
      return "facebook";
    case AuthenticationProvider::google:
      return "google";
    case AuthenticationProvider::apple:
      return "apple";
  }
  return "facebook";
}

namespace {
constexpr std::array<std::pair<AuthProviderEventId, std::string_view>, 7> kEventIds{{
    {AuthProviderEventId::facebook, "facebook"},
    {AuthProviderEventId::apple, "apple"},
    {AuthProviderEventId::google, "google"},
    {AuthProviderEventId::orvik, "orvik"},
    {AuthProviderEventId::orvikConnectionCode, "orvik-connection-code"},
    {AuthProviderEventId::orvikOneTimeCode, "orvik-one-time-code"},
    {AuthProviderEventId::crossAuth, "cross_auth"},
}};
}  // namespace

std::string_view rawValue(AuthProviderEventId id) {
  for (const auto& [value, raw] : kEventIds) {
    if (value == id) return raw;
  }
  return "orvik";
}

std::optional<AuthProviderEventId> authProviderEventId(std::string_view raw) {
  for (const auto& [value, text] : kEventIds) {
    if (text == raw) return value;
  }
  return std::nullopt;
}

AuthProviderEventId eventId(AuthenticationProvider provider) {
  switch (provider) {
    case AuthenticationProvider::facebook:
      return AuthProviderEventId::facebook;
    case AuthenticationProvider::google:
      return AuthProviderEventId::google;
    case AuthenticationProvider::apple:
      return AuthProviderEventId::apple;
  }
  return AuthProviderEventId::facebook;
}

std::string_view rawValue(ConflictResolutionStrategy strategy) {
  return strategy == ConflictResolutionStrategy::continue_ ? "continue" : "abort";
}

std::optional<ConflictResolutionStrategy> conflictResolutionStrategy(std::string_view raw) {
  if (raw == "continue") return ConflictResolutionStrategy::continue_;
  if (raw == "abort") return ConflictResolutionStrategy::abort;
  return std::nullopt;
}

}  // namespace orvik::account
