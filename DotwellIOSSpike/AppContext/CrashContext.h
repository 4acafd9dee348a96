#pragma once
// The context attached to crash reports: custom keys that always hold the latest value of a piece
// of app state, breadcrumb log lines, the report's user id, non-fatal errors, and the install and
// launch bookkeeping in the standard user defaults (with the launch counter the root view reads).
//
// Stateless operations over the crash-reporting service. Each that writes to the report first
// checks that the service is configured; when it is not, the operation does nothing at all
// (`recordLaunch` then also leaves the bookkeeping alone). Any thread.
#include <Platform/Vendors/CrashReporter.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

/// An error as the platform's error object shows it: a domain, a code, its texts and the error
/// underneath it (none at the bottom of the chain).
struct ReportedError {
  std::string domain;
  std::int64_t code = 0;
  std::string description;
  /// The localized failure reason; empty when there is none.
  std::string failureReason{};
  /// The user-info dictionary in text form.
  std::string userInfoText{};
  std::shared_ptr<const ReportedError> underlying{};

  /// The domain and code a thrown error stands for: a storage error with a system error is
  /// "NSPOSIXErrorDomain" and its errno; a thrown `ReportedErrorException` carries its own;
  /// anything else is "DotwellError" 0 with its text.
  static ReportedError from(const std::exception& error);
};

/// An error that carries its domain and code through a throw.
class ReportedErrorException : public std::runtime_error {
 public:
  explicit ReportedErrorException(ReportedError error)
      : std::runtime_error(error.description), error_(std::move(error)) {}
  const ReportedError& error() const { return error_; }

 private:
  ReportedError error_;
};

namespace CrashContext {

/// User-defaults keys of the bookkeeping.
inline constexpr std::string_view kInstallDateKey = "crashlytics_install_date";
inline constexpr std::string_view kInstallVersionKey = "crashlytics_install_version";
inline constexpr std::string_view kLastLaunchVersionKey = "crashlytics_last_launch_version";
inline constexpr std::string_view kLastLaunchDateKey = "crashlytics_last_launch_date";
inline constexpr std::string_view kLaunchCountKey = "app_launch_count";
inline constexpr std::string_view kGiftsInstallDateKey = "Gifts_InstallDate";

void recordLaunch(const std::optional<std::string>& userId);
void setUserId(std::string_view id);
void recordNavigation(std::string_view from, std::string_view to);
void recordInitialScreen(std::string_view name);
void recordPresenterVisibility(std::string_view name, bool visible);
void recordLifecycle(std::string_view state);
void recordMemoryWarning(std::int64_t count);
void recordKeyboard(bool visible);
void recordSystemSnapshot(std::string_view reason);
void recordStreaks(std::int64_t current, std::int64_t best);
void recordMurraAction(std::string_view action, std::string_view phase, const std::optional<ReportedError>& error,
                       bool force = false);
void setCurrentDrawing(std::string_view drawingId);
void recordError(const ReportedError& error, std::string_view component);
void recordError(const std::exception& error, std::string_view component);
void log(std::string_view message, std::string_view category);

/// Today as "yyyy-MM-dd" in the current time zone.
std::string dayStamp();
/// Free MiB on the volume of the app's data; none when it cannot be read.
std::optional<std::int64_t> freeDiskMegabytes();
/// Bytes to whole MiB, the fraction dropped; 0 for a negative count.
std::int64_t megabytesFromBytes(std::int64_t bytes);

}  // namespace CrashContext

}  // namespace dotwell
