#pragma once
// A user activity handed to the app when the system continues one in it (a universal link opened
// from the web, a handoff): its type and, for web browsing, the page's address. Pure value.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace platform {

struct UserActivity {
  /// The type of a universal link or a web page handed over.
  static constexpr const char* browsingWebType = "NSUserActivityTypeBrowsingWeb";

  std::string activityType;
  std::optional<std::string> webpageURL;
  nlohmann::json userInfo = nlohmann::json::object();
};

}  // namespace platform
