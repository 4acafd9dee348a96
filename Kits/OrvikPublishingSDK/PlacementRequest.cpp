#include <OrvikPublishingSDK/PlacementRequest.h>

namespace orvik {

namespace {

DynamicScreenOrientation convert(PlacementOrientation orientation) {
  switch (orientation) {
    case PlacementOrientation::portrait:
      return DynamicScreenOrientation::portrait;
    case PlacementOrientation::landscape:
      return DynamicScreenOrientation::landscape;
    case PlacementOrientation::all:
      return DynamicScreenOrientation::both;
  }
  return DynamicScreenOrientation::portrait;
}

}  // namespace

DynamicScreenPlacementRequest PlacementRequest::dynamicScreenPlacementRequest() const {
  DynamicScreenPlacementRequest request{placementKey, convert(orientation), {}, requirements};
  request.surveys.reserve(surveys.size());
  for (const auto& id : surveys) request.surveys.push_back(DynamicScreenSurvey{id});
  return request;
}

}  // namespace orvik
