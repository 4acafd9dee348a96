#pragma once
// Static helpers that turn an endpoint's loosely typed header, path and query values into text
// and query items. No state; any thread.
#include <AccountKit/REST/Parameters.h>

#include <Platform/Net/URL.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvik::account {

/// One query value and whether a list value becomes one item per element.
struct QueryParameter {
  std::optional<ParameterValue> wrappedValue;
  bool isExplode = true;
};

class APIHelper {
 public:
  APIHelper() = delete;

  /// Keeps the present entries; nullopt (not an empty map) when none remains.
  static std::optional<Parameters> rejectNil(const OptionalParameters& source);
  /// Present values as text (lists joined with ","); absent entries are dropped.
  static std::map<std::string, std::string> rejectNilHeaders(const OptionalParameters& source);
  /// Booleans become "true"/"false"; everything else stays.
  static std::optional<Parameters> convertBoolToString(const std::optional<Parameters>& source);
  /// A value's text: strings unchanged, booleans "true"/"false", integers in decimal.
  static std::optional<std::string> convertAnyToString(const std::optional<ParameterScalar>& value);
  /// A path value's text: a list's present elements joined with ",", a scalar's text.
  static std::string mapValueToPathItem(const ParameterValue& value);
  /// Query items sorted by name (stable, so exploded lists keep their order); nullopt when no
  /// item results.
  static std::optional<std::vector<platform::net::QueryItem>> mapValuesToQueryItems(
      const std::map<std::string, QueryParameter>& source);
  /// As above with every list exploded.
  static std::optional<std::vector<platform::net::QueryItem>> mapValuesToQueryItems(const OptionalParameters& source);
};

}  // namespace orvik::account
