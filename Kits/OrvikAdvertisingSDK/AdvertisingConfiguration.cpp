/*
 * Turns the JSON text of the advertising settings into a filled struct. `decode` parses once, then
 * hands the root object to one small reader per kind of value, and a reader overwrites the
 * built-in default only when its key is present and not null. A value of the wrong kind ends in
 * `mismatch`, which throws, so a caller gets a complete configuration or an exception, never a
 * half-read one.
 */
#include <OrvikAdvertisingSDK/AdvertisingConfiguration.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvik {
namespace {

[[noreturn]] void mismatch(const std::string& key, const char* expected) {
  throw std::runtime_error("typeMismatch(" + std::string(expected) + ", codingPath: [\"" + key +
                           "\"], debugDescription: \"Expected to decode " + expected + " but found another kind.\")");
}

void readNumber(const nlohmann::json& object, const char* key, double& out) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return;
  if (!found->is_number()) mismatch(key, "Double");
  out = found->get<double>();
}

void readInteger(const nlohmann::json& object, const char* key, int& out) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return;
  if (found->is_number_integer()) {
    const auto value = found->get<std::int64_t>();
    // Compared in 64 bits before narrowing: 2147483648 is refused here instead of wrapping to a
    // negative int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) mismatch(key, "Int");
    out = static_cast<int>(value);
    return;
  }
  // A whole number written as 15.0 still reads as an integer; a fraction does not.
  if (found->is_number_float()) {
    const double value = found->get<double>();
    if (std::trunc(value) == value && std::abs(value) <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(value);
      return;
    }
  }
  mismatch(key, "Int");
}

void readMap(const nlohmann::json& object, const char* key, AdvertisingConfiguration::PlacementMap& out) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return;
  if (!found->is_object()) mismatch(key, "Dictionary<String, String>");
  for (const auto& [name, unit] : found->items()) {
    // The extra quotes extend the path that `mismatch` prints: a number under "home" in
    // "appOpenIDs" reports ["appOpenIDs", "home"]. A null unit fails here as well, although a null
    // map is skipped above.
    if (!unit.is_string()) mismatch(std::string(key) + "\", \"" + name, "String");
    out[name] = unit.get<std::string>();
  }
}

}  // namespace

AdvertisingConfiguration AdvertisingConfiguration::decode(std::string_view text) {
  // Tested before the parse, so an oversized text costs no parsing even when it did not come from
  // a file.
  if (text.size() > kMaxFileBytes) throw std::runtime_error("The file is larger than 1 MiB.");
  nlohmann::json root;
  try {
    // The parser's exception type stops here, so callers handle std::runtime_error alone.
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error(std::string("dataCorrupted: The given data was not valid JSON. ") + error.what());
  }
  if (!root.is_object()) mismatch("", "Dictionary<String, Any>");
  AdvertisingConfiguration c;
  readNumber(root, "minDelayBetweenInterstitials", c.minDelayBetweenInterstitials);
  readInteger(root, "minDaysBeforeAppOpen", c.minDaysBeforeAppOpen);
  readNumber(root, "rewardedVideoTimeout", c.rewardedVideoTimeout);
  readInteger(root, "maxRetry", c.maxRetry);
  readMap(root, "interstitialsIDs", c.interstitialsIDs);
  readMap(root, "appOpenIDs", c.appOpenIDs);
  readMap(root, "rewardedVideoIDs", c.rewardedVideoIDs);
  readMap(root, "iPhoneBannerIDs", c.iPhoneBannerIDs);
  readMap(root, "iPadBannerIDs", c.iPadBannerIDs);
  readMap(root, "nativeAdIDs", c.nativeAdIDs);
  return c;
}

}  // namespace orvik
