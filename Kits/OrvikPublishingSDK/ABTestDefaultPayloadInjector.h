#pragma once
// The analytics payload forwarder's built-in injector: every A/B variation the service decided
// (never the local defaults) goes into each event's "abtests". Stateless; any thread.
#include <Logger/OrvikEventPayloadInjector.h>

namespace orvik::sdk {

class ABTestDefaultPayloadInjector final : public OrvikEventPayloadInjector {
 public:
  /// Reads the shared engine; stops the program before it is set up.
  std::optional<ABTestValues> getABTestValues() override;
};

}  // namespace orvik::sdk
