/*
 * Wraps the runs parsed from colour markup in a value and joins their texts back without the tags.
 */
#include <Overlay/AttributedString.h>

#include <Overlay/ColorMarkup.h>

namespace dotwell {

AttributedString AttributedString::fromColorMarkup(std::string_view text) { return {textRunsFromColorMarkup(text)}; }

std::string AttributedString::plainText() const {
  std::string out;
  for (const auto& run : runs) out += run.text;
  return out;
}

}  // namespace dotwell
