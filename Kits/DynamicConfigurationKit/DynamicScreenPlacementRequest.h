#pragma once
// A placement the host declares at start, in the dynamic configuration's own terms: its key, the
// orientations its screen must support, the survey questions it may ask and its further
// requirements. The manifest provider reads it once; nothing checks or changes it afterwards.
#include <string>
#include <vector>

namespace orvik {

enum class DynamicScreenOrientation { portrait, landscape, both };

/// One survey question whose answer the placement's screen may ask for.
struct DynamicScreenSurvey {
  std::string questionId;
  bool operator==(const DynamicScreenSurvey&) const = default;
};

/// Stored as given: an empty key, empty lists and repeated entries pass through unchanged.
struct DynamicScreenPlacementRequest {
  std::string placementKey;
  DynamicScreenOrientation orientation = DynamicScreenOrientation::portrait;
  std::vector<DynamicScreenSurvey> surveys;  // in the host's order
  std::vector<std::string> requirements;     // in the host's order
  bool operator==(const DynamicScreenPlacementRequest&) const = default;
};

}  // namespace orvik
