#pragma once
// Slideshow settings of an oriented page: automatic advance, looping and each page's timing.
#include <nlohmann/json_fwd.hpp>

namespace orvik {

struct SlideshowHolder {
  bool active = false;
  bool loop = false;
  double timing = 0;  // seconds

  static SlideshowHolder fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  friend bool operator==(const SlideshowHolder&, const SlideshowHolder&) = default;
};

}  // namespace orvik
