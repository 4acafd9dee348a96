#pragma once
// The renderer's resource bundle ("OrvikPublishingSDK_DynamicViewResources.bundle"), registered by
// name so the renderer's texts find it. Call `registerClass()` once at start.
//
// The bundle is looked for once per process, in three places in turn: the app package's resource
// folder, the resource folder beside the binary that holds this kit's code, and the folder of the
// app's own executable. An app packaged without it stops with a fixed message. Any thread.
#include <DynamicView/L10n.h>

#include <filesystem>
#include <vector>

namespace orvik {

class DynamicViewResources : public DynamicViewResourcesProvider {
 public:
  static constexpr std::string_view kBundleName = "OrvikPublishingSDK_DynamicViewResources";
  static void registerClass();
  /// The bundle found by the first call; later calls hand out the same one without searching.
  std::shared_ptr<platform::Bundle> bundle() const override;

  /// The places to search, in order; one the platform cannot name is left out.
  static std::vector<std::filesystem::path> candidateDirectories();
  /// The bundle in the first of `candidates` that holds one; nullptr when none does.
  static std::shared_ptr<platform::Bundle> findBundle(const std::vector<std::filesystem::path>& candidates);
  /// Forgets the bundle found (tests that move the app package).
  static void resetForTesting();
};

}  // namespace orvik
