/*
 * Reads and writes the slideshow settings, with all three keys required.
 */
#include "DynamicScreenCore/SlideshowHolder.h"

#include "DynamicScreenCore/ModelCoding.h"

namespace orvik {

// The header's defaults serve only objects built in code; a missing key fails the read, and the
// timing's range is not checked.
SlideshowHolder SlideshowHolder::fromJson(const nlohmann::json& value) {
  const ObjectReader reader(value);
  SlideshowHolder out;
  out.active = reader.requireBool("active");
  out.loop = reader.requireBool("loop");
  out.timing = reader.requireReal("timing");
  return out;
}

nlohmann::ordered_json SlideshowHolder::toJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  putMember(out, "active", active);
  putMember(out, "loop", loop);
  putMember(out, "timing", timing);
  return out;
}

}  // namespace orvik
