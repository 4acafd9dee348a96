/*
 * Copies the shared engine's variations into key and variation pairs; with no variations the
 * result is an empty list, not an empty optional.
 */
#include <OrvikPublishingSDK/ABTestDefaultPayloadInjector.h>

#include <OrvikPublishingSDK/ABTestFacade.h>

#include <ABTestKit/ABTestEngine.h>

namespace orvik::sdk {

std::optional<OrvikEventPayloadInjector::ABTestValues> ABTestDefaultPayloadInjector::getABTestValues() {
  ABTestValues values;
  for (auto& [key, variation] : ABTestEngine::shared().engine()->allVariations()) values.emplace_back(key, variation);
  return values;
}

}  // namespace orvik::sdk
