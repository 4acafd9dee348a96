#pragma once
// A placement the app declares at start: a key, an orientation, the surveys it may show and its
// requirements. The SDK hands each one to the dynamic configuration in that kit's own terms.
#include <DynamicConfigurationKit/DynamicScreenPlacementRequest.h>

#include <string>
#include <vector>

namespace orvik {

/// The three orientations, in the same order as the dynamic configuration's.
enum class PlacementOrientation { portrait, landscape, all };

/// Pure value.
struct PlacementRequest {
  std::string placementKey;
  PlacementOrientation orientation = PlacementOrientation::portrait;
  std::vector<std::string> surveys;
  std::vector<std::string> requirements;
  bool operator==(const PlacementRequest&) const = default;

  /// The same key and requirements, the orientation case for case, one survey entry per id.
  DynamicScreenPlacementRequest dynamicScreenPlacementRequest() const;
};

}  // namespace orvik
