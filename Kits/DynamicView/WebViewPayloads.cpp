#include <DynamicView/WebViewPayloads.h>

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace orvik {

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
  return webViewNamedValue(kProviders, text);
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
  return webViewNamedValue(kPermissions, text);
}

}  // namespace orvik
