/*
 * Resolves text keys and the language code through two replaceable functions, each held in a
 * function-local static that starts out empty. An empty slot means the built-in answer, so both
 * getters work before anything is installed.
 */
#include <Overlay/OverlayStrings.h>

#include <map>

namespace dotwell {

namespace {
OverlayStrings::Lookup& lookupSlot() {
  static OverlayStrings::Lookup lookup;
  return lookup;
}
std::string english(std::string_view key) {
  // The transparent comparator lets `find` take the string_view directly, without building a
  // std::string for each lookup.
  static const std::map<std::string, std::string, std::less<>> texts{
      {"no_internet_connection_title", "No internet connection"},
      {"no_internet_connection_subtitle", "Please check your connection and try again."},
      {"no_internet_connection_retry", "Retry"},
  };
  const auto it = texts.find(key);
  return it == texts.end() ? std::string(key) : it->second;
}
}  // namespace

std::string OverlayStrings::localized(std::string_view key) {
  // An installed lookup answers for every key; the English table is not consulted after it.
  if (const auto& lookup = lookupSlot()) return lookup(key);
  return english(key);
}

void OverlayStrings::setLookup(Lookup lookup) { lookupSlot() = std::move(lookup); }

namespace {
std::function<std::string()>& languageCodeSlot() {
  static std::function<std::string()> code;
  return code;
}
}  // namespace

std::string OverlayStrings::languageCode() {
  if (const auto& code = languageCodeSlot()) return code();
  return "en";
}

void OverlayStrings::setLanguageCode(std::function<std::string()> code) { languageCodeSlot() = std::move(code); }

}  // namespace dotwell
