/*
 * Resolves a text key through values made on demand: the language code, that language's table, the
 * fallback table, and finally the key itself. They live together in one Memo, reached through a
 * mutex-guarded slot and filled under once flags. The accessors return references into that Memo,
 * which stay valid until resetForTesting() replaces it.
 */
#include <Shell/Localization.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Json.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <AppContext/StoredDefaults.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

namespace dotwell::Localization {

namespace {

// Each value needs its own flag, because making a table calls languageCode() from inside its
// call_once; one shared flag would wait on itself. A once_flag cannot be rearmed, so starting over
// means a whole new Memo.
struct Memo {
  std::once_flag codeOnce;
  std::string code;
  std::once_flag currentOnce;
  Table current;
  std::once_flag fallbackOnce;
  Table fallback;
};

std::mutex& memoMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Memo>& memoSlot() {
  static auto memo = std::make_shared<Memo>();
  return memo;
}

// The memo in force; tests swap in a fresh one, and a caller keeps its own alive while it reads.
std::shared_ptr<Memo> memo() {
  std::lock_guard lock(memoMutex());
  return memoSlot();
}

void printLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// A key missing from both tables gives nullopt. When the language is "en" the fallback is empty,
// so the second search finds nothing new.
std::optional<std::string> lookup(std::string_view key) {
  const auto& current = currentTable();
  if (const auto it = current.find(key); it != current.end()) return it->second;
  const auto& fallback = fallbackTable();
  if (const auto it = fallback.find(key); it != fallback.end()) return it->second;
  return std::nullopt;
}

}  // namespace

const std::vector<std::string>& supportedLanguages() {
  static const std::vector<std::string> codes = {"de", "en", "es", "fr", "it", "ja", "ko", "pt"};
  return codes;
}

// The order of preference decides: for {"nl-NL", "PT-br"}, "nl" is not supported, "PT" lowercases
// to "pt", and the result is "pt".
std::string chooseLanguageCode(std::span<const std::string> preferredLanguages, bool debugLongest) {
  if (debugLongest) return std::string(kDebugLongestTable);
  const auto& supported = supportedLanguages();
  for (const auto& tag : preferredLanguages) {
    std::string prefix = tag.substr(0, std::min<std::size_t>(2, tag.size()));
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (std::find(supported.begin(), supported.end(), prefix) != supported.end()) return prefix;
  }
  return std::string(kFallbackLanguage);
}

// The debug switch and the preferred languages are read on first use only, so changing either
// later has no effect until the memo is replaced.
const std::string& languageCode() {
  auto m = memo();
  std::call_once(m->codeOnce, [&] {
    const bool debug = storedBool(kDebugLongestKey).value_or(false);
    m->code = chooseLanguageCode(platform::DeviceProfile::current().preferredLanguages, debug);
  });
  return m->code;
}

const Table& currentTable() {
  auto m = memo();
  std::call_once(m->currentOnce, [&] { m->current = loadTable(languageCode()); });
  return m->current;
}

const Table& fallbackTable() {
  auto m = memo();
  std::call_once(m->fallbackOnce, [&] {
    // With "en" in force, the current table is already the last resort, so it is not loaded twice.
    // The debug table does get "en" behind it.
    if (languageCode() != kFallbackLanguage) m->fallback = loadTable(kFallbackLanguage);
  });
  return m->fallback;
}

// Entries are gathered in a local table and moved out only at the end, so a failure leaves the
// output untouched. {"a": "x", "b": 1} is refused as a whole because of "b".
bool decodeTable(std::string_view text, Table& out) {
  const auto root = platform::json::tryParse(text, kMaxTableBytes);
  if (!root || !root->is_object()) return false;
  Table table;
  for (const auto& [key, value] : root->items()) {
    if (!value.is_string()) return false;
    table.emplace(key, value.get<std::string>());
  }
  out = std::move(table);
  return true;
}

Table loadTable(std::string_view code) {
  Table table;
  bool loaded = false;
  // A missing path, an unreadable file and a failed decode all leave loaded false and share the
  // one report below.
  if (const auto path = platform::Bundle::main().url(code, "json", "strings")) {
    try {
      if (const auto text = platform::readFile(*path, kMaxTableBytes)) loaded = decodeTable(*text, table);
    } catch (const std::exception&) {
      loaded = false;  // unreadable or over the bound
    }
  }
  if (!loaded) {
    printLine("Localization: failed to load " + std::string(code) + ".json");
    return {};
  }
  return table;
}

std::string localized(std::string_view key) {
  if (auto text = lookup(key)) return std::move(*text);
  printLine("Localization: The key doesn't have any translation: " + std::string(key));
  return std::string(key);
}

bool hasTranslation(std::string_view key) { return lookup(key).has_value(); }

// A call already running holds its own pointer to the old Memo and can finish, but references
// returned before the reset must not be used afterwards.
void resetForTesting() {
  std::lock_guard lock(memoMutex());
  memoSlot() = std::make_shared<Memo>();
}

}  // namespace dotwell::Localization
