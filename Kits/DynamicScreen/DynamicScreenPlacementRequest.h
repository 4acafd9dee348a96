#pragma once
// A placement the dynamic configuration may fill with a server-driven screen: where it shows, in
// which orientation, the surveys it may carry and what it requires. Pure value.
#include <string>
#include <vector>

namespace orvik {

enum class DynamicScreenPlacementOrientation { portrait, landscape, all };

struct DynamicScreenSurvey {
  std::string identifier;
  bool operator==(const DynamicScreenSurvey&) const = default;
};

struct DynamicScreenPlacementRequest {
  std::string placementKey;
  DynamicScreenPlacementOrientation orientation = DynamicScreenPlacementOrientation::portrait;
  std::vector<DynamicScreenSurvey> surveys;
  std::vector<std::string> requirements;
  bool operator==(const DynamicScreenPlacementRequest&) const = default;
};

}  // namespace orvik
