#pragma once
// Whether a configuration fits the app that asks for it: every requested placement has a graph
// that offers what the placement requires, and every graph requires only what the app can do.
#include <DynamicScreenCore/AppManifest.h>
#include <DynamicScreenCore/DynamicConfiguration.h>

namespace orvik {

class DynamicConfigurationValidator {
 public:
  virtual ~DynamicConfigurationValidator() = default;
  /// Throws DynamicScreenError (invalidConfiguration) at the first violation.
  virtual void validate(const AppManifest& manifest, const DynamicConfiguration& configuration) const = 0;
};

/// Stateless; any thread.
class DynamicConfigurationValidatorInteractor final : public DynamicConfigurationValidator {
 public:
  static constexpr const char* kAppRequirementsNotMet = "App requirements are not met";
  static constexpr const char* kGraphRequirementsNotMet = "NavigationGrapg requirements are not met";

  void validate(const AppManifest& manifest, const DynamicConfiguration& configuration) const override;
};

}  // namespace orvik
