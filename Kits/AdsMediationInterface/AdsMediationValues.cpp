/*
 * Maps each ad type to its raw text and back through one table, so both directions stay in
 * agreement.
 */
#include <AdsMediationInterface/AdsMediationValues.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace orvik {
namespace {
constexpr std::array<std::pair<AdType, std::string_view>, 5> kAdTypeTexts{{
    {AdType::interstitial, "interstitial"},
    {AdType::reward, "reward"},
    {AdType::banner, "banner"},
    {AdType::native, "native"},
    {AdType::appOpen, "app_open"},
}};
}  // namespace

std::string_view toString(AdType type) {
  for (const auto& [value, text] : kAdTypeTexts)
    if (value == type) return text;
  // Reached only by a value outside the five enumerators, such as a cast integer.
  return "interstitial";
}

std::optional<AdType> adTypeFromString(std::string_view text) {
  for (const auto& [value, name] : kAdTypeTexts)
    if (name == text) return value;
  return std::nullopt;
}

std::string upperCaseLabel(AdType type) {
  std::string text(toString(type));
  // `toupper` is undefined for negative values, hence the unsigned parameter; the underscore
  // passes unchanged: "app_open" gives "APP_OPEN".
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace orvik
