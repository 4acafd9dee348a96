#include <OrvikPublishingSDK/FacadeLog.h>

#include <Logger/PSDKLogger.h>

namespace orvik {

void facadeLog(logger::LogLevel level, std::string_view category, std::string_view message, std::string_view function,
               int line, std::exception_ptr error) {
  // The logger is stateless apart from its process-wide cache, so one instance serves every line.
  static PSDKLogger facadeLogger;
  facadeLogger.log(level, message, std::move(error), PSDKLogger::kSDKSubsystem, category, function, __FILE__, line);
}

}  // namespace orvik
