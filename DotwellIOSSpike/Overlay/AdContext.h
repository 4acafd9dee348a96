#pragma once
// The ad context of crash reports: at every ad phase the six keys "ad_format", "ad_phase",
// "ad_placement", "ad_origin", "ad_error_domain" and "ad_error_code" are set together, and most
// phases also append the "[Ads]" line to the report's log. Nothing is recorded while the
// crash-reporting service is not configured. Any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

/// An error as the ad context records it.
struct AdContextError {
  std::string domain;
  std::int64_t code = 0;
};

struct AdContext {
  std::string format;
  std::string phase;
  std::string placement{};
  std::string origin{};
  std::optional<AdContextError> error{};

  /// "[Ads] format=… phase=… placement=… origin=… error=none|<domain>:<code>".
  std::string logLine() const;
  /// Sets the six keys.
  void record() const;
  /// Sets the six keys and appends the log line.
  void recordAndLog() const;
};

}  // namespace dotwell
