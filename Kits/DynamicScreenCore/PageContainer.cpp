#include "DynamicScreenCore/PageContainer.h"

#include <stdexcept>

namespace orvik {

std::string_view toString(PageContainerType type) {
  return type == PageContainerType::singlePageContainer ? "single_page_container" : "horizontal_multi_page_container";
}

std::optional<PageContainerType> pageContainerTypeFromString(std::string_view text) {
  if (text == "single_page_container") return PageContainerType::singlePageContainer;
  if (text == "horizontal_multi_page_container") return PageContainerType::horizontalMultiPageContainer;
  return std::nullopt;
}

std::string_view toString(Orientation orientation) {
  switch (orientation) {
    case Orientation::portrait:
      return "portrait";
    case Orientation::landscape:
      return "landscape";
    case Orientation::both:
      return "both";
  }
  return {};
}

std::optional<Orientation> orientationFromString(std::string_view text) {
  if (text == "portrait") return Orientation::portrait;
  if (text == "landscape") return Orientation::landscape;
  if (text == "both") return Orientation::both;
  return std::nullopt;
}

std::string_view requirementValue(Orientation orientation) {
  switch (orientation) {
    case Orientation::portrait:
      return "orientation_portrait";
    case Orientation::landscape:
      return "orientation_landscape";
    case Orientation::both:
      break;
  }
  throw std::logic_error("Can't get a requirement value for both orientation");
}

std::optional<Orientation> orientationFromRequirementValue(std::string_view text) {
  if (text == "orientation_portrait") return Orientation::portrait;
  if (text == "orientation_landscape") return Orientation::landscape;
  return std::nullopt;
}

std::string_view toString(StatusBarStyle style) {
  switch (style) {
    case StatusBarStyle::undefined:
      return "undefined";
    case StatusBarStyle::light:
      return "light";
    case StatusBarStyle::dark:
      return "dark";
  }
  return {};
}

StatusBarStyle statusBarStyleFromString(const std::optional<std::string>& text) {
  if (text == "light") return StatusBarStyle::light;
  if (text == "dark") return StatusBarStyle::dark;
  return StatusBarStyle::undefined;
}

}  // namespace orvik
