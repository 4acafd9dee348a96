#pragma once
// The value text of an SDK event made from an optional JSON value, the way the typed event
// senders build it: no value gives ""; with `textPassesThrough`, a string value is sent as it is
// (no quotes); otherwise only an object or an array serialises (compact), and anything else
// fails, as the phone's JSON serialisation refuses other top-level values.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvik {

/// Thrown by eventValueText for a value that cannot become a value text.
class EventValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string eventValueText(const std::optional<nlohmann::json>& value, bool textPassesThrough);

}  // namespace orvik
