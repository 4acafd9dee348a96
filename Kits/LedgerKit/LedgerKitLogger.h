#pragma once
// The ledger kit's logger holder: one process-wide delegate, held strongly, none until a ledger
// facade is built (a later facade replaces it). Every line carries the subsystem
// "com.orvik.OrvikPublishingSDK.LedgerKit" and the category "LedgerKit". Lines never carry a token
// or any other credential. Any thread.
#include <LedgerKit/LedgerKitLoggerDelegate.h>
#include <Primitives/KitLogger.h>

#include <exception>
#include <string_view>

namespace orvik::ledger {

struct LedgerKitLoggerTag {
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.LedgerKit";
};

class LedgerKitLogger {
 public:
  static constexpr std::string_view kCategory = "LedgerKit";
  using Holder = KitLogger<LedgerKitLoggerDelegate, LedgerKitLoggerTag>;

  static std::shared_ptr<LedgerKitLoggerDelegate> delegate() { return Holder::delegate(); }
  static void setDelegate(std::shared_ptr<LedgerKitLoggerDelegate> delegate) {
    Holder::setDelegate(std::move(delegate));
  }

  static void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view function,
                  platform::SourceLocation location = platform::SourceLocation::current()) {
    Holder::log(level, message, kCategory, function, std::move(error), location);
  }
};

}  // namespace orvik::ledger
