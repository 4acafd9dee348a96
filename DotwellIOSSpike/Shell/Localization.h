#pragma once
// The app's texts in the user's language. Every user-visible text goes through `localized`.
//
// One table per supported language ("de", "en", "es", "fr", "it", "ja", "ko", "pt"), a JSON
// object of texts in the app package's "strings" folder; "debug_longest" (the longest text of each
// key) replaces it while the admin switch "loc_debug_longest" is on. The language is chosen once
// per process from the preferred languages; tables load lazily, at most once each. A table that
// is missing, malformed, not an object of texts, or over 4 MiB is empty, with one line saying so.
// Lookups fall back to the "en" table and then to the key itself.
//
// Any thread: the memoised values are made once under concurrent first use.
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::Localization {

using Table = std::map<std::string, std::string, std::less<>>;

inline constexpr std::string_view kDebugLongestKey = "loc_debug_longest";
inline constexpr std::string_view kDebugLongestTable = "debug_longest";
inline constexpr std::string_view kFallbackLanguage = "en";
inline constexpr std::size_t kMaxTableBytes = 4 * 1024 * 1024;

const std::vector<std::string>& supportedLanguages();

/// The table code for these preferred language tags: "debug_longest" with the debug switch on,
/// else the first tag whose first two characters, lowercased, are a supported code, else "en".
std::string chooseLanguageCode(std::span<const std::string> preferredLanguages, bool debugLongest);

/// The code chosen for this process (memoised); `currentLanguage` is the same value.
const std::string& languageCode();
inline const std::string& currentLanguage() { return languageCode(); }

const Table& currentTable();
/// The "en" table, or an empty table when the language is "en".
const Table& fallbackTable();
/// The decoded table named `code`, or an empty table (and one line on standard output).
Table loadTable(std::string_view code);
/// `text` decoded as a table; false when it is not one JSON object of texts.
bool decodeTable(std::string_view text, Table& out);

std::string localized(std::string_view key);
bool hasTranslation(std::string_view key);

/// Forgets the memoised language and tables (tests).
void resetForTesting();

}  // namespace dotwell::Localization
