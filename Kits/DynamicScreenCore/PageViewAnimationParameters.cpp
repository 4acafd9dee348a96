/*
 * Converts animation parameters to and from JSON, with one table tying each style to its text.
 * Both lookups and the list of all styles run over that table, so a style is added there once,
 * with the array sizes raised to match. Reading is strict about the style, and only the multiplier
 * may be absent.
 */
#include "DynamicScreenCore/PageViewAnimationParameters.h"

#include "DynamicScreenCore/ModelCoding.h"

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

struct StyleRow {
  PageViewAnimationStyle style;
  std::string_view text;
};

// The texts are not always the enumerators' names: slideTop is written "slideUp" and slideBottom
// "slideDown". Stored pages depend on these texts, so they must not be derived from the names.
constexpr std::array<StyleRow, 11> kStyleRows{{
    {PageViewAnimationStyle::slideRight, "slideRight"},
    {PageViewAnimationStyle::slideLeft, "slideLeft"},
    {PageViewAnimationStyle::slideTop, "slideUp"},
    {PageViewAnimationStyle::slideBottom, "slideDown"},
    {PageViewAnimationStyle::fadeIn, "fadeIn"},
    {PageViewAnimationStyle::fadeOut, "fadeOut"},
    {PageViewAnimationStyle::zoom, "zoom"},
    {PageViewAnimationStyle::shake, "shake"},
    {PageViewAnimationStyle::blink, "blink"},
    {PageViewAnimationStyle::bounce, "bounce"},
    {PageViewAnimationStyle::shinyStripes, "shinyStripes"},
}};

}  // namespace

const std::array<PageViewAnimationStyle, 11>& allPageViewAnimationStyles() {
  // Filled from the table on the first call and shared afterwards, so the returned reference stays
  // valid and the order is that of the table.
  static const std::array<PageViewAnimationStyle, 11> all = [] {
    std::array<PageViewAnimationStyle, 11> out{};
    for (std::size_t i = 0; i < kStyleRows.size(); ++i) out[i] = kStyleRows[i].style;
    return out;
  }();
  return all;
}

std::string_view toString(PageViewAnimationStyle style) {
  for (const auto& row : kStyleRows) {
    if (row.style == style) return row.text;
  }
  // A style with no row gives an empty text rather than an error.
  return {};
}

std::optional<PageViewAnimationStyle> pageViewAnimationStyleFromString(std::string_view text) {
  for (const auto& row : kStyleRows) {
    if (row.text == text) return row.style;
  }
  return std::nullopt;
}

PageViewAnimationParameters PageViewAnimationParameters::fromJson(const json& value) {
  const ObjectReader reader(value);
  PageViewAnimationParameters out;
  const std::string style = reader.requireString("style");
  const auto parsed = pageViewAnimationStyleFromString(style);
  // Unlike an unknown view kind, an unknown style has no fallback: decoding fails, and the error
  // carries the text and the key.
  if (!parsed) throw ModelDecodingError("unknown animation style \"" + style + "\"", "style");
  out.style = *parsed;
  out.duration = reader.requireReal("duration");
  out.initialDelay = reader.requireReal("initialDelay");
  out.loopDelay = reader.requireReal("loopDelay");
  out.loop = reader.requireInt("loop");
  out.curLoop = reader.requireInt("curLoop");
  out.multiplier = reader.optionalReal("multiplier");
  return out;
}

ordered_json PageViewAnimationParameters::toJson() const {
  // Room for seven members, counting the multiplier; only six are written when it is unset.
  ordered_json out = objectWithRoom(7);
  putMember(out, "style", std::string(toString(style)));
  putMember(out, "duration", duration);
  putMember(out, "initialDelay", initialDelay);
  putMember(out, "loopDelay", loopDelay);
  putMember(out, "loop", loop);
  putMember(out, "curLoop", curLoop);
  if (multiplier) putMember(out, "multiplier", *multiplier);
  return out;
}

}  // namespace orvik
