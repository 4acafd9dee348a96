#include <OrvikPublishingSDK/PlacementRequest.h>

namespace orvik {

namespace {

DynamicScreenPlacementOrientation convert(PlacementOrientation orientation) {
  switch (orientation) {
    case PlacementOrientation::portrait:
      return DynamicScreenPlacementOrientation::portrait;
    case PlacementOrientation::landscape:
      return DynamicScreenPlacementOrientation::landscape;
    case PlacementOrientation::all:
      return DynamicScreenPlacementOrientation::all;
  }
  return DynamicScreenPlacementOrientation::portrait;
}

}  // namespace

DynamicScreenPlacementRequest PlacementRequest::dynamicScreenPlacementRequest() const {
  DynamicScreenPlacementRequest request{placementKey, convert(orientation), {}, requirements};
  request.surveys.reserve(surveys.size());
  for (const auto& id : surveys) request.surveys.push_back(DynamicScreenSurvey{id});
  return request;
}

}  // namespace orvik
