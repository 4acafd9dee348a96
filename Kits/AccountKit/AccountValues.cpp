#include <AccountKit/AccountValues.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace orvik::account {

std::string encodeAccountState(const AccountState& state) {
  nlohmann::json json = nlohmann::json::object();
  json["isVerified"] = state.isVerified;
  json["hasProvider"] = state.hasProvider;
  if (state.email) json["email"] = *state.email;
  json["isDeleted"] = state.isDeleted;
  if (state.userId) json["userId"] = state.userId->rawValue;
  return json.dump();
}

std::optional<AccountState> decodeAccountState(std::string_view text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  try {
    AccountState state;
    state.isVerified = platform::json::requireBool(json, "isVerified");
    state.hasProvider = platform::json::requireBool(json, "hasProvider");
    state.email = platform::json::optionalString(json, "email");
    state.isDeleted = platform::json::optionalBool(json, "isDeleted").value_or(false);
    if (auto userId = platform::json::optionalString(json, "userId")) state.userId = UserId{std::move(*userId)};
    return state;
  } catch (const platform::json::JsonError&) {
    return std::nullopt;
  }
}

std::string_view toString(AuthenticationLevel level) {
  switch (level) {
    case AuthenticationLevel::unknown:
      return "unknown";
    case AuthenticationLevel::anonymous:
      return "anonymous";
    case AuthenticationLevel::authentified:
      return "authentified";
    case AuthenticationLevel::verified:
      return "verified";
  }
  return "unknown";
}

}  // namespace orvik::account
