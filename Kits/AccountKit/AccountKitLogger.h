#pragma once
// The account kit's logger: one process-wide delegate (the SDK logger), none until the kit is
// built; with none, nothing is logged. Lines never carry a token, password or code.
#include <Primitives/KitLogger.h>
#include <Primitives/LogLevel.h>

#include <exception>
#include <string_view>

namespace orvik::account {

/// Called on whichever thread logs.
class AccountKitLoggerDelegate {
 public:
  virtual ~AccountKitLoggerDelegate() = default;
  virtual void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
                   std::string_view category, std::string_view function, std::string_view file, int line) = 0;
};

struct AccountKitLoggerTag {
  static constexpr std::string_view kSubsystem = "com.orvik.OrvikPublishingSDK.AccountKit";
};

using AccountKitLogger = KitLogger<AccountKitLoggerDelegate, AccountKitLoggerTag>;

inline constexpr std::string_view kAccountKitLogCategory = "AccountKit";

}  // namespace orvik::account
