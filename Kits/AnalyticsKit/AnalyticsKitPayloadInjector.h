#pragma once
// Supplies extra top-level fields for every event while it is stamped.
#include <nlohmann/json_fwd.hpp>

namespace orvik::analytics {

/// Called on the analytics manager's queue, never on the main run loop.
class AnalyticsKitPayloadInjector {
 public:
  virtual ~AnalyticsKitPayloadInjector() = default;
  /// A JSON object; its members are merged into the event's supplementary fields. Anything but an
  /// object contributes nothing.
  virtual nlohmann::json supplementaryPayload() = 0;
};

}  // namespace orvik::analytics
