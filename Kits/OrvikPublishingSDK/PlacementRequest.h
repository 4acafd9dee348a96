#pragma once
// A placement the app declares at start: a key, an orientation, the surveys it may show and its
// requirements. Immutable once made. The SDK hands each one to the dynamic configuration in that
// kit's own terms.
#include <DynamicConfigurationKit/DynamicScreenPlacementRequest.h>

#include <string>
#include <vector>

namespace orvik {

/// Raw values 0 to 3. Values come from outside as plain integers, so any integer may arrive; the
/// conversion treats every value but 0 and 1 as `both`.
enum class PlacementOrientation : int { portrait = 0, landscape = 1, both = 2, unspecified = 3 };

/// Pure value.
class PlacementRequest {
 public:
  PlacementRequest(std::string placementKey, PlacementOrientation orientation, std::vector<std::string> surveys,
                   std::vector<std::string> requirements)
      : placementKey_(std::move(placementKey)),
        orientation_(orientation),
        surveys_(std::move(surveys)),
        requirements_(std::move(requirements)) {}

  const std::string& placementKey() const { return placementKey_; }
  PlacementOrientation orientation() const { return orientation_; }
  const std::vector<std::string>& surveys() const { return surveys_; }
  const std::vector<std::string>& requirements() const { return requirements_; }
  bool operator==(const PlacementRequest&) const = default;

  /// The same key and requirements, portrait and landscape kept, every other orientation value
  /// `both`, one survey entry per id (order and repeats kept).
  DynamicScreenPlacementRequest dynamicScreenPlacementRequest() const;

 private:
  std::string placementKey_;
  PlacementOrientation orientation_;
  std::vector<std::string> surveys_;
  std::vector<std::string> requirements_;
};

}  // namespace orvik
