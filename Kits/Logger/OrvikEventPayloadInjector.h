#pragma once
// What an app-side payload injector adopts. Each of the three methods is optional: the defaults
// answer "not implemented" (false / nothing), and such a method contributes nothing.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvik {

/// Called on the analytics manager's queue, never on the main run loop: implementations are
/// thread-safe.
class OrvikEventPayloadInjector {
 public:
  using ABTestValues = std::vector<std::pair<std::string, std::string>>;  // test key, variation

  virtual ~OrvikEventPayloadInjector() = default;
  /// Fills `payload` with a JSON object and returns true when implemented.
  virtual bool getAdditionalEventPayload(nlohmann::json& /*payload*/) { return false; }
  virtual std::optional<ABTestValues> getABTestValues() { return std::nullopt; }
  /// As getAdditionalEventPayload; merged after it.
  virtual bool getEventPayloadAdditionalFields(nlohmann::json& /*payload*/) { return false; }
};

}  // namespace orvik
