#include <DynamicView/WebViewPayloads.h>

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace orvik {
namespace {

template <typename Value, std::size_t N>
std::optional<Value> webViewPayloadLookup(const std::array<std::pair<std::string_view, Value>, N>& names,
                                          std::string_view text) {
  for (const auto& [name, value] : names) {
    if (name == text) return value;
  }
  return std::nullopt;
}

}  // namespace

nlohmann::json WebViewAccountResult::jsonObject() const {
  if (success_) return nlohmann::json{{"ok", true}};
  return nlohmann::json{{"ok", false}, {"errorMessage", error_ ? describeError(error_) : std::string()}};
}

nlohmann::json WebViewAccountInfo::jsonObject() const { return nlohmann::json{{"hasAuthProvider", hasAuthProvider_}}; }

std::optional<WebViewThirdPartyProvider> webViewThirdPartyProviderFromString(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, WebViewThirdPartyProvider>, 3> kProviders{{
      {"apple", WebViewThirdPartyProvider::apple},
      {"google", WebViewThirdPartyProvider::google},
      {"facebook", WebViewThirdPartyProvider::facebook},
  }};
  return webViewPayloadLookup(kProviders, text);
}

std::optional<WebViewPermissionRequestType> webViewPermissionRequestTypeFromString(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, WebViewPermissionRequestType>, 6> kPermissions{{
      {"notification", WebViewPermissionRequestType::notification},
      {"readPhotoLibrary", WebViewPermissionRequestType::readPhotoLibrary},
      {"camera", WebViewPermissionRequestType::camera},
      {"microphone", WebViewPermissionRequestType::microphone},
      {"location", WebViewPermissionRequestType::location},
      {"speechRecognition", WebViewPermissionRequestType::speechRecognition},
  }};
  return webViewPayloadLookup(kPermissions, text);
}

}  // namespace orvik
