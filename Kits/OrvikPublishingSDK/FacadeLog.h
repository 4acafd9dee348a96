#pragma once
// The facade's own log lines: "[com.orvik.OrvikPublishingSDK - <category>] <message>" to the app's
// logs handler when one is installed, else to the system log under that subsystem and category.
// Any thread. Callers never pass a secret.
#include <Logger/LoggerLogLevel.h>

#include <exception>
#include <string_view>

namespace orvik {

inline constexpr std::string_view kFacadeCategory = "OrvikPublishingSDK";
inline constexpr std::string_view kDynamicScreenCategory = "DynamicScreen";

void facadeLog(logger::LogLevel level, std::string_view category, std::string_view message, std::string_view function,
               int line, std::exception_ptr error = nullptr);

}  // namespace orvik
