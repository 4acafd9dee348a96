#pragma once
// The small values that cross between a web page and its slide: the result of an account
// operation, the account info, and the two request kinds a page names by text (sign-in provider
// and permission). A result turns itself into the JSON object the page receives; booleans stay
// JSON booleans. Pure values, any thread.
#include <DynamicView/DynamicViewError.h>
#include <DynamicView/EmbeddedUIElement.h>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace orvik {

/// A value the script bridge sends to a page as a reply's result object.
class JSONObjectSerializable {
 public:
  virtual ~JSONObjectSerializable() = default;
  virtual nlohmann::json jsonObject() const = 0;
};

/// How an account operation asked for by a page ended. {"ok": true} on success (an error that
/// comes with a success is not reported), else {"ok": false, "errorMessage": the error's
/// description, or "" without one}.
class WebViewAccountResult final : public JSONObjectSerializable {
 public:
  WebViewAccountResult(bool success, DynamicViewErrorRef error) : success_(success), error_(std::move(error)) {}
  bool success() const { return success_; }
  const DynamicViewErrorRef& error() const { return error_; }
  nlohmann::json jsonObject() const override;

 private:
  bool success_;
  DynamicViewErrorRef error_;
};

/// Whether the user's account has a sign-in method: {"hasAuthProvider": flag}.
class WebViewAccountInfo final : public JSONObjectSerializable {
 public:
  explicit WebViewAccountInfo(bool hasAuthProvider) : hasAuthProvider_(hasAuthProvider) {}
  bool hasAuthProvider() const { return hasAuthProvider_; }
  nlohmann::json jsonObject() const override;

 private:
  bool hasAuthProvider_;
};

/// The sign-in providers a page may name; the numbers reach the page's handler unchanged.
enum class WebViewThirdPartyProvider : std::int64_t { apple = 0, google = 1, facebook = 2 };

/// The permissions a page may ask for: the screen's own permission kinds, whose numbers reach
/// the page's handler unchanged.
using WebViewPermissionRequestType = DynamicViewPermissionRequestType;

/// The value whose name equals `text` exactly (case-sensitive); none when no name does. The
/// texts pages send are matched this way.
template <typename Value, std::size_t N>
std::optional<Value> webViewNamedValue(const std::array<std::pair<std::string_view, Value>, N>& names,
                                       std::string_view text) {
  for (const auto& [name, value] : names) {
    if (name == text) return value;
  }
  return std::nullopt;
}

/// "apple", "google" or "facebook", matched exactly (case-sensitive); any other text: none.
std::optional<WebViewThirdPartyProvider> webViewThirdPartyProviderFromString(std::string_view text);

/// "notification", "readPhotoLibrary", "camera", "microphone", "location" or
/// "speechRecognition", matched exactly; any other text: none.
std::optional<WebViewPermissionRequestType> webViewPermissionRequestTypeFromString(std::string_view text);

}  // namespace orvik
