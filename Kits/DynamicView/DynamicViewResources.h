#pragma once
// The renderer's resource bundle in the app package
// ("OrvikPublishingSDK_DynamicViewResources.bundle"), registered by name so the renderer's texts
// find it. Call `registerClass()` once at start.
#include <DynamicView/L10n.h>

namespace orvik {

class DynamicViewResources : public DynamicViewResourcesProvider {
 public:
  static constexpr std::string_view kBundleName = "OrvikPublishingSDK_DynamicViewResources";
  static void registerClass();
  std::shared_ptr<platform::Bundle> bundle() const override;
};

}  // namespace orvik
