#pragma once
// The crash-reporting service: custom keys that always hold the latest value of a piece of app
// state, a ring of breadcrumb log lines, the report's user id and non-fatal errors with their
// user info. A crash report would carry all of them.
//
// The stand-in keeps the current context in one JSON file in the container (rewritten
// atomically at every change, the disk left to the system: never half-written, whenever the
// process ends), so it can be read after the process ends. It is configured from
// the start, as the service is once the app has configured its default app; tests switch that off
// to see callers skip it.
//
// Secrets never reach the report: every text that enters (key values, log lines, error texts
// and user info) goes through `redactSecrets`, and a key whose name names a secret ("token",
// "password", "pin" …) keeps only "<redacted>".
//
// Bounds: at most 64 custom keys (later new keys are dropped), keys and values cut at 1024
// bytes, the log ring holds the latest 64 KiB of lines, the latest 8 non-fatal errors.
//
// Any thread: state behind a lock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::vendors {

using CrashValue = std::variant<bool, std::int64_t, double, std::string>;

/// A non-fatal error as the report keeps it.
struct CrashError {
  std::string domain;
  std::int64_t code = 0;
  std::string description{};
  std::map<std::string, std::string> userInfo{};

  bool operator==(const CrashError&) const = default;
};

inline constexpr std::size_t kMaxCrashKeys = 64;
inline constexpr std::size_t kMaxCrashTextBytes = 1024;
inline constexpr std::size_t kMaxCrashLogBytes = 64 * 1024;
inline constexpr std::size_t kMaxCrashErrors = 8;

/// `text` with every credential-looking part replaced by "<redacted>": the values of
/// token/password/secret/pin/passcode/verification-code fields (name=value, name: value, JSON
/// pairs), bearer credentials, JSON web tokens and passwords inside URLs.
std::string redactSecrets(std::string_view text);

/// Whether a key's name says its value is a secret.
bool namesSecret(std::string_view key);

class CrashReporter {
 public:
  /// A reporter keeping its report in `file`.
  explicit CrashReporter(std::filesystem::path file);
  ~CrashReporter();
  CrashReporter(const CrashReporter&) = delete;
  CrashReporter& operator=(const CrashReporter&) = delete;

  /// The app's reporter, keeping "crash-report.json" in the container's Application Support.
  static CrashReporter& shared();
  /// Replaces the app's reporter (tests); nullptr makes a fresh one on next use.
  static void setShared(std::shared_ptr<CrashReporter> reporter);

  /// Whether the service's default app is configured (true unless a test says otherwise).
  bool isConfigured() const;
  void setConfigured(bool configured);

  void setCustomValue(std::string_view key, CrashValue value);
  /// Several keys in one call (one write of the report).
  void setCustomKeysAndValues(const std::map<std::string, CrashValue>& values);
  void setUserID(std::string_view userId);
  void log(std::string_view message);
  void record(CrashError error);

  // What the report holds now.
  std::optional<CrashValue> customValue(std::string_view key) const;
  std::map<std::string, CrashValue> customKeys() const;
  std::string userId() const;
  std::vector<std::string> logLines() const;
  std::vector<CrashError> errors() const;
  const std::filesystem::path& file() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::vendors
