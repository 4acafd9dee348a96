#pragma once
// The app's answer to the community library's question "which requests take the service from
// this project data to that one": one patch per drawing whose completion changed by at least
// 1e-5 (or that had no save before), matched by index, in drawing order. A patch is
// {"data": {"pixel_drawing_id", "progression_matrix" (empty when none), "completion",
// "completion_status"}}.
//
// Called on the library's worker threads; keeps no state, never waits for the main loop, never
// throws.
#include <v2/ios/MurraKitMurraConfigData.h>
#include <v2/project/PatchGenerators.h>

#include <string>
#include <vector>

namespace dotwell {

class PixelProjectUpdatePatchGenerator final : public MurraKitMurraConfigData::UpdatePatchGenerator {
 public:
  std::vector<std::string> generateUpdatePatches(const std::string& type, const std::string& oldData,
                                                 const std::string& newData) override;
};

}  // namespace dotwell
