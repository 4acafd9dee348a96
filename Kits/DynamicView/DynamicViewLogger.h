#pragma once
// The renderer's logger: every line goes to a process-wide delegate (held weakly) with the
// subsystem "com.orvik.OrvikPublishingSDK.DynamicView" and the category "DynamicView"; without a
// delegate nothing is logged. Callers never pass a password in a message. Any thread; the
// delegate is called on the caller's thread.
#include <DynamicView/DynamicViewError.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvik {

class DynamicViewLoggerDelegate {
 public:
  virtual ~DynamicViewLoggerDelegate() = default;
  virtual void log(std::int64_t level, const std::string& message, DynamicViewErrorRef error,
                   const std::string& subsystem, const std::string& category, const std::string& function,
                   const std::string& file, std::int64_t line) = 0;
};

class DynamicViewLogger {
 public:
  static constexpr std::int64_t kInfoLevel = 2;
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.DynamicView";
  static constexpr std::string_view kCategory = "DynamicView";

  static void setDelegate(std::weak_ptr<DynamicViewLoggerDelegate> delegate);
  static void info(std::string_view message, std::string_view function, std::string_view file, std::int64_t line);
  static void log(std::int64_t level, std::string_view message, DynamicViewErrorRef error, std::string_view function,
                  std::string_view file, std::int64_t line);
};

}  // namespace orvik

/// Logs one info line naming the calling function, this file's name and the line.
#define DYNAMIC_VIEW_LOG_INFO(message) ::orvik::DynamicViewLogger::info((message), __func__, __FILE__, __LINE__)
