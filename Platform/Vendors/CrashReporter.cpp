/*
 * Keeps the context of a crash report in memory and mirrors it to one JSON file. Each setter takes
 * the lock, redacts and shortens the incoming text, changes `Impl`, and calls `save`, which
 * rewrites the whole file. The getters return copies of that memory and don't read the file.
 * Before the first write, `save` checks the report left on disk and sets a damaged one aside.
 * Write failures are logged, not passed to the caller.
 */
#include <Platform/Vendors/CrashReporter.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/DamagedFile.h>
#include <Platform/Vendors/VendorsLog.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <regex>
#include <set>

namespace platform::vendors {

namespace {

constexpr const char* kRedacted = "<redacted>";

// Matched against whole words, which lets short entries such as "pin" stand here without catching
// "spinner".
const std::set<std::string, std::less<>>& secretWords() {
  static const std::set<std::string, std::less<>> words = {
      "token", "password", "passwd",     "pwd",    "secret", "passcode",      "pin",
      "otp",   "bearer",   "credential", "cookie", "apikey", "authorization", "credentials"};
  return words;
}

// Words before "code" that make it a secret code (a bare "code" is an error code or a country).
const std::set<std::string, std::less<>>& secretCodePrefixes() {
  static const std::set<std::string, std::less<>> words = {"verification", "auth", "reset", "confirmation", "login",
                                                           "access",       "otp",  "sms",   "one",          "admin"};
  return words;
}

// Splits a name at characters other than letters and digits, and lowercases the pieces:
// "reset_code" gives "reset", "code". A digit doesn't split, so "token2" stays one word and is
// left to the substring check in `namesSecret`.
std::vector<std::string> wordsOf(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  for (const char raw : name) {
    // The character functions are undefined for negative values, which bytes above 127 can be as
    // plain `char`.
    const auto c = static_cast<unsigned char>(raw);
    if (std::isalnum(c)) {
      // camelCase splits too: "accessToken" is "access", "token".
      if (std::isupper(c) && !word.empty() && std::islower(static_cast<unsigned char>(word.back()))) {
        words.push_back(word);
        word.clear();
      }
      word.push_back(static_cast<char>(std::tolower(c)));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Shortens to a byte limit, not a character count. Keeping UTF-8 sequences whole matters because
// the JSON library throws on broken text when dumping, and the report would then not be written.
std::string cut(std::string text) {
  if (text.size() <= kMaxCrashTextBytes) return text;
  // Longer text has a byte at this index, so reading it is in range. If a three-byte character
  // starts at byte 1023, byte 1024 is a continuation, `end` steps back to 1023 and the character
  // goes entirely.
  std::size_t end = kMaxCrashTextBytes;
  // Never cut inside a UTF-8 sequence.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

nlohmann::json toJson(const CrashValue& value) {
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<CrashReporter>& sharedSlot() {
  static std::shared_ptr<CrashReporter> reporter;
  return reporter;
}

}  // namespace

bool namesSecret(std::string_view key) {
  const auto words = wordsOf(key);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (secretWords().contains(words[i])) return true;
    // The word before decides: "reset_code" is secret, "error_code" is not, and neither is a name
    // that starts with "code".
    if (words[i] == "code" && i > 0 && secretCodePrefixes().contains(words[i - 1])) return true;
    // Run-together names: "authtoken", "userpassword".
    for (const auto& secret : {"token", "password", "passcode", "secret"})
      if (words[i].find(secret) != std::string::npos) return true;
  }
  return false;
}

// Keeps the field name and punctuation, so a line stays readable: password="abc" becomes
// password="<redacted>". The patterns are static because building a regex is costly and this runs
// for each text that enters the report.
std::string redactSecrets(std::string_view text) {
  // Field names whose value is a secret, then the separator, then the value up to a delimiter.
  static const std::regex field(
      R"re(((?:\b|_)(?:[A-Za-z]*(?:token|password|passwd|secret|passcode)|pwd|pin|otp|api[_-]?key|cookie|(?:verification|auth|reset|confirmation|login|access|otp|sms|admin)[_-]?code)\b["']?\s*[=:]\s*["']?)([^\s"'&,;}\]]+))re",
      std::regex::icase | std::regex::ECMAScript);
  static const std::regex bearer(R"re(\b(bearer|basic)\s+[A-Za-z0-9._~+/=-]+)re", std::regex::icase);
  static const std::regex jwt(R"re(\beyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*)re");
  static const std::regex urlCredentials(R"re((://)[^/\s:@]+:[^/\s@]+@)re");
  std::string out(text);
  out = std::regex_replace(out, jwt, kRedacted);
  // Has to run before the field pattern, whose value ends at a space. "token=Bearer abc" first
  // becomes "token=Bearer <redacted>", then "token=<redacted> <redacted>"; the other way round,
  // "abc" would remain.
  out = std::regex_replace(out, bearer, std::string("$1 ") + kRedacted);
  // The user name goes together with the password: "://user:pw@host" becomes "://<redacted>@host".
  out = std::regex_replace(out, urlCredentials, std::string("$1") + kRedacted + "@");
  out = std::regex_replace(out, field, std::string("$1") + kRedacted);
  return out;
}

// The members are guarded by `mutex`, except `file`, which is set once in the constructor. The
// methods here don't lock; their callers already hold the mutex, which isn't recursive.
struct CrashReporter::Impl {
  mutable std::mutex mutex;
  std::filesystem::path file;
  bool configured = true;
  std::map<std::string, CrashValue> keys;
  std::string userId;
  std::deque<std::string> log;
  std::size_t logBytes = 0;
  std::deque<CrashError> errors;
  bool warnedKeyLimit = false;
  mutable bool lastReportLookedAt = false;

  /// The report the previous process left, looked at once before this one replaces it: one that
  /// is not a JSON object (cut short, noise, a folder in its place) is set aside with one line,
  /// kept for a look, rather than overwritten unsaid.
  void setAsideADamagedLastReport() const {
    if (lastReportLookedAt) return;
    // Set before looking, so the check happens once per reporter. Later saves would only find this
    // reporter's own file.
    lastReportLookedAt = true;
    std::error_code ec;
    // Looks at the entry itself without following a link, so a link with no target still counts as
    // something in the way. With nothing there, as on a first run, there is nothing to set aside.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
    bool whole = false;
    try {
      constexpr std::size_t kMaxReportBytes = 16 << 20;
      const auto text = readFile(file, kMaxReportBytes);
      // Parsing with exceptions off gives a discarded value for bad JSON, and that is not an
      // object; valid JSON of another kind, such as an array, is refused as well.
      whole = text && nlohmann::json::parse(*text, nullptr, false).is_object();
    } catch (const std::exception&) {
      whole = false;
    }
    if (!whole) setAsideDamaged(file, "the last crash report is not a whole report");
  }

  // The key's name decides first, whatever the value's type: "pin" with the integer 1234 is kept
  // as the text "<redacted>". Under other names, numbers and booleans pass unchanged.
  CrashValue clean(const std::string& key, CrashValue value) const {
    if (namesSecret(key)) return std::string(kRedacted);
    // Redacts before cutting, so the patterns see the whole text and not a credential chopped at
    // the limit.
    if (auto* text = std::get_if<std::string>(&value)) return cut(redactSecrets(*text));
    return value;
  }

  void setLocked(const std::string& rawKey, CrashValue value) {
    const auto key = cut(rawKey);
    // A full table still accepts new values for keys it holds: with 64 keys, the 65th new one is
    // dropped but the others keep updating. The warning appears once per reporter, not at each
    // drop.
    if (!keys.contains(key) && keys.size() >= kMaxCrashKeys) {
      if (!warnedKeyLimit)
        vendorsLog().warning("crash report holds {} keys already; new keys are dropped", kMaxCrashKeys);
      warnedKeyLimit = true;
      return;
    }
    keys[key] = clean(key, std::move(value));
  }

  // Call with the mutex held. The file is built anew from memory each time, so a failed write
  // loses nothing in memory and the next change tries again with the full state.
  void save() const {
    nlohmann::json root;
    root["userId"] = userId;
    nlohmann::json keyObject = nlohmann::json::object();
    for (const auto& [key, value] : keys) keyObject[key] = toJson(value);
    root["keys"] = keyObject;
    root["log"] = log;
    nlohmann::json errorList = nlohmann::json::array();
    for (const auto& error : errors)
      errorList.push_back({{"domain", error.domain},
                           {"code", error.code},
                           {"description", error.description},
                           {"userInfo", error.userInfo}});
    root["errors"] = errorList;
    try {
      // Must come before the write, which would otherwise replace the damaged report.
      setAsideADamagedLastReport();
      createPrivateFolder(file.parent_path());
      // Rewritten at every change, often on the main loop: the report is read after the process
      // ended, which the system's own writing survives, so no caller waits for the disk.
      writeFileAtomically(file, root.dump(2), kDefaultFileMode, AtomicWriteFlush::bySystem);
    } catch (const std::exception& e) {
      vendorsLog().error("could not write the crash report: {}", e.what());
    }
  }
};

// Doesn't touch the disk; the file is first looked at and written when something is set, logged or
// recorded.
CrashReporter::CrashReporter(std::filesystem::path file) : impl_(std::make_unique<Impl>()) {
  impl_->file = std::move(file);
}

// Defined here because the `unique_ptr` needs the complete `Impl` to delete it.
CrashReporter::~CrashReporter() = default;

// Returns a reference without sharing ownership: it is valid while the slot, or another owner,
// holds the reporter, so don't keep it across `setShared`.
CrashReporter& CrashReporter::shared() {
  std::lock_guard lock(sharedMutex());
  auto& slot = sharedSlot();
  if (!slot) slot = std::make_shared<CrashReporter>(Container::shared().applicationSupport() / "crash-report.json");
  return *slot;
}

void CrashReporter::setShared(std::shared_ptr<CrashReporter> reporter) {
  std::lock_guard lock(sharedMutex());
  sharedSlot() = std::move(reporter);
}

bool CrashReporter::isConfigured() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->configured;
}

// A flag for callers to consult; the setters here don't check it and it isn't part of the file.
void CrashReporter::setConfigured(bool configured) {
  std::lock_guard lock(impl_->mutex);
  impl_->configured = configured;
}

void CrashReporter::setCustomValue(std::string_view key, CrashValue value) {
  std::lock_guard lock(impl_->mutex);
  impl_->setLocked(std::string(key), std::move(value));
  impl_->save();
}

void CrashReporter::setCustomKeysAndValues(const std::map<std::string, CrashValue>& values) {
  std::lock_guard lock(impl_->mutex);
  // Goes in key order, which decides who gets the last places: with 63 keys held and new keys "a"
  // and "b", "a" is kept and "b" dropped.
  for (const auto& [key, value] : values) impl_->setLocked(key, value);
  impl_->save();
}

void CrashReporter::setUserID(std::string_view userId) {
  std::lock_guard lock(impl_->mutex);
  impl_->userId = cut(redactSecrets(userId));
  impl_->save();
}

void CrashReporter::log(std::string_view message) {
  std::lock_guard lock(impl_->mutex);
  auto line = cut(redactSecrets(message));
  // Counts the line as stored, after redaction and cutting, so that the subtraction below matches
  // it exactly.
  impl_->logBytes += line.size();
  impl_->log.push_back(std::move(line));
  // Drops the oldest lines until the total fits. 64 lines of 1024 bytes are exactly 65536 and
  // stay; one more makes 66560 and pushes out the first. A line is far shorter than the limit, so
  // the newest one survives.
  while (impl_->logBytes > kMaxCrashLogBytes && !impl_->log.empty()) {
    impl_->logBytes -= impl_->log.front().size();
    impl_->log.pop_front();
  }
  impl_->save();
}

void CrashReporter::record(CrashError error) {
  std::lock_guard lock(impl_->mutex);
  error.domain = cut(redactSecrets(error.domain));
  error.description = cut(redactSecrets(error.description));
  // Built as a new map because the keys of an existing one can't be shortened in place. Keys that
  // become equal after the cut share one entry, and the last value wins.
  std::map<std::string, std::string> info;
  for (auto& [key, value] : error.userInfo) info[cut(key)] = namesSecret(key) ? kRedacted : cut(redactSecrets(value));
  error.userInfo = std::move(info);
  impl_->errors.push_back(std::move(error));
  while (impl_->errors.size() > kMaxCrashErrors) impl_->errors.pop_front();
  // Reached after the trim, so the file holds the same errors as memory: a ninth one has already
  // pushed out the first.
  impl_->save();
}

std::optional<CrashValue> CrashReporter::customValue(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  const auto it = impl_->keys.find(std::string(key));
  if (it == impl_->keys.end()) return std::nullopt;
  return it->second;
}

std::map<std::string, CrashValue> CrashReporter::customKeys() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->keys;
}

std::string CrashReporter::userId() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->userId;
}

std::vector<std::string> CrashReporter::logLines() const {
  std::lock_guard lock(impl_->mutex);
  return {impl_->log.begin(), impl_->log.end()};
}

std::vector<CrashError> CrashReporter::errors() const {
  std::lock_guard lock(impl_->mutex);
  return {impl_->errors.begin(), impl_->errors.end()};
}

// Needs no lock, since the path doesn't change after construction.
const std::filesystem::path& CrashReporter::file() const { return impl_->file; }

}  // namespace platform::vendors
