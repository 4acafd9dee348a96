#pragma once
// The JSON coding of one client configuration: the wire's date format and the writer and reader
// of request and response bodies. Models carry their own to_json/from_json; this object adds
// what is common to all of them. Immutable after construction; any thread.
#include <Platform/Core/DateTime.h>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace orvik::account {

/// Dates on the wire: written as "yyyy-MM-dd'T'HH:mm:ss.SSS" at offset zero with the suffix Z;
/// read from that form, from the form without a fraction of a second (Z or a "+hh:mm" offset),
/// or from a bare "yyyy-MM-dd" (midnight at offset zero). Pure value.
class OpenISO8601DateFormatter {
 public:
  std::string string(platform::Date date) const;
  std::optional<platform::Date> date(std::string_view text) const;
};

class CodableHelper {
 public:
  CodableHelper() = default;
  explicit CodableHelper(OpenISO8601DateFormatter dateFormatter) : dateFormatter_(dateFormatter) {}

  const OpenISO8601DateFormatter& dateFormatter() const { return dateFormatter_; }

  /// The body text of `value`: pretty-printed, "/" escaped as the phone's encoder writes it.
  /// Throws platform::json::JsonError for a value JSON cannot carry (invalid UTF-8, say).
  std::string encode(const nlohmann::json& value) const;
  /// Parses a body. Throws platform::json::JsonError whose message never quotes the body.
  nlohmann::json parse(std::string_view bytes) const;

 private:
  OpenISO8601DateFormatter dateFormatter_;
};

}  // namespace orvik::account
