/*
 * Translates a declared placement into the dynamic configuration kit's request type, mapping the
 * orientation through `convert` and wrapping the survey ids one by one.
 */
#include <OrvikPublishingSDK/PlacementRequest.h>

namespace orvik {

namespace {

// Switches on the plain integer so that a value outside the enumerators, such as 7, also lands in
// `default`.
DynamicScreenOrientation convert(PlacementOrientation orientation) {
  switch (static_cast<int>(orientation)) {
    case static_cast<int>(PlacementOrientation::portrait):
      return DynamicScreenOrientation::portrait;
    case static_cast<int>(PlacementOrientation::landscape):
      return DynamicScreenOrientation::landscape;
    default:
      return DynamicScreenOrientation::both;
  }
}

}  // namespace

DynamicScreenPlacementRequest PlacementRequest::dynamicScreenPlacementRequest() const {
  DynamicScreenPlacementRequest request{placementKey_, convert(orientation_), {}, requirements_};
  request.surveys.reserve(surveys_.size());
  for (const auto& id : surveys_) request.surveys.push_back(DynamicScreenSurvey{id});
  return request;
}

}  // namespace orvik
