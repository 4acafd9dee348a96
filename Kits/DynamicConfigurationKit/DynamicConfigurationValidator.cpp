/*
 * Checks a configuration against the app in both directions, comparing lists of strings, and
 * leaves by exception at the first mismatch; returning normally means it fits.
 */
#include <DynamicConfigurationKit/DynamicConfigurationValidator.h>

#include <DynamicScreenCore/DynamicScreenError.h>

#include <algorithm>

namespace orvik {

namespace {

// Order and repeats do not matter: {a, b} covers {b, b}. An empty `needed` is always covered.
bool containsAll(const std::vector<std::string>& offered, const std::vector<std::string>& needed) {
  return std::all_of(needed.begin(), needed.end(), [&](const std::string& text) {
    return std::find(offered.begin(), offered.end(), text) != offered.end();  // exact, case-sensitive
  });
}

[[noreturn]] void refuse(const char* reason) {
  throw DynamicScreenError(DynamicScreenError::ErrorType::invalidConfiguration, std::nullopt, std::string(reason));
}

}  // namespace

void DynamicConfigurationValidatorInteractor::validate(const AppManifest& manifest,
                                                       const DynamicConfiguration& configuration) const {
  for (const auto& [placementKey, requirements] : manifest.placementKeyToRequirements) {
    const auto graph = configuration.navigationGraph(placementKey);
    if (!graph || !containsAll(graph->capabilities(), requirements)) refuse(kAppRequirementsNotMet);
  }
  // Covers graphs no placement asked for as well, so one unused graph with an unknown requirement
  // refuses the whole configuration.
  for (const auto& graph : configuration.allNavigationGraphs()) {
    if (!containsAll(manifest.capabilities, graph->requirements())) refuse(kGraphRequirementsNotMet);
  }
}

}  // namespace orvik
