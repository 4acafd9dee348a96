/*
 * Merges what the registered injectors return into one JSON object, and gathers their test
 * variations in a separate array that is added last as text.
 */
#include <Logger/EventPayloadInjectorForwarder.h>
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace orvik {

EventPayloadInjectorForwarder::EventPayloadInjectorForwarder(std::shared_ptr<OrvikEventPayloadInjector> defaultInjector)
    : defaultInjector_(std::move(defaultInjector)) {
  // The table holds it weakly; defaultInjector_ keeps it alive.
  injectors_.add(defaultInjector_);
}

nlohmann::json EventPayloadInjectorForwarder::supplementaryPayload() {
  nlohmann::json result = nlohmann::json::object();
  nlohmann::json abtests = nlohmann::json::array();
  auto merge = [&result](nlohmann::json& payload) {
    if (!payload.is_object()) return;
    // On a duplicate key the value merged later wins.
    for (auto it = payload.begin(); it != payload.end(); ++it) result[it.key()] = std::move(it.value());
  };
  for (const auto& injector : injectors_.allObjects()) {
    if (auto values = injector->getABTestValues()) {
      for (const auto& [key, variation] : *values) abtests.push_back({{"abtest_key", key}, {"variation", variation}});
    }
    nlohmann::json payload;
    if (injector->getAdditionalEventPayload(payload)) merge(payload);
    nlohmann::json fields;
    if (injector->getEventPayloadAdditionalFields(fields)) merge(fields);
  }
  if (!abtests.empty()) {
    try {
      // Written after the merge, so this text replaces an "abtests" field that an injector
      // supplied.
      result["abtests"] = platform::json::write(abtests);
    } catch (...) {
      // A key or variation that is not valid text: the event goes without "abtests".
    }
  }
  return result;
}

}  // namespace orvik
