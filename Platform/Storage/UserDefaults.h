#pragma once
// The user-defaults store: small typed settings in named suites, each suite one binary property
// list `<folder>/<suite>.plist`. Values keep their type across restarts (an integer stays an
// integer, 2.0 stays a real).
//
// Writes are the store's own and off the caller's path: a change is in memory at once (a read
// right after a set sees it) and the process's one writer thread then rewrites the suite's file
// atomically (temporary file, flushed to disk, renamed over the old one). Changes made while a
// write is pending or under way go out together in the next write. `flush()` waits until
// everything set so far is written; destroying the store does the same, so no write outlives it. The app flushes the shared suites on its way to the background and at quit. A process
// killed between a set and its write loses that change only (the file holds the state of the
// last write, never a mix), as a phone's defaults do.
//
// Lives on any thread: every call takes the suite's lock. Observers of a key are told
// synchronously on the thread that changed it, after the change is stored and with no lock held,
// so an observer may read or write defaults itself.
#include <Platform/Storage/DefaultsValue.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Keeps one key observer registered; destroying it (or cancel()) unregisters the observer. A
/// call already under way on another thread may still finish. Move-only; lives on any thread.
class DefaultsObservation {
 public:
  DefaultsObservation() = default;
  ~DefaultsObservation() { cancel(); }
  DefaultsObservation(DefaultsObservation&& other) noexcept : cancel_(std::move(other.cancel_)) {
    other.cancel_ = nullptr;
  }
  DefaultsObservation& operator=(DefaultsObservation&& other) noexcept;
  DefaultsObservation(const DefaultsObservation&) = delete;
  DefaultsObservation& operator=(const DefaultsObservation&) = delete;

  void cancel();

 private:
  friend class UserDefaults;
  explicit DefaultsObservation(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

  std::function<void()> cancel_;
};

class UserDefaults {
 public:
  using Observer = std::function<void(const std::optional<DefaultsValue>& newValue)>;

  static constexpr std::string_view kStandardSuite = "com.velloro.dotwell";
  /// A larger suite file is treated as corrupt.
  static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

  /// The app's own suite in the current container's preferences folder.
  static UserDefaults& standard();
  /// The one instance of suite `name` in the current container's preferences folder. Suite names
  /// are letters, digits, '.', '-' and '_' (at most 200, not starting with '.'); anything else
  /// throws std::invalid_argument.
  static std::shared_ptr<UserDefaults> suite(std::string name);

  /// A suite stored in `folder` (created if missing), with the copy of its last write kept in
  /// `copyFolder` (default: beside it). Tests use this; app code uses suite(), as two instances
  /// of one file would overwrite each other's changes.
  UserDefaults(std::string suiteName, std::filesystem::path folder,
               std::optional<std::filesystem::path> copyFolder = std::nullopt);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  const std::string& suiteName() const;
  std::filesystem::path filePath() const;

  /// Stores `value`; the suite's file follows shortly. A value no property list can hold (a NUL
  /// in a string, a date outside the format's range) throws PropertyListError and changes
  /// nothing. A failed write is logged (not when the suite's folder is gone); the value stays in
  /// memory and goes out with the next write.
  void set(std::string_view key, DefaultsValue value);
  void setBool(std::string_view key, bool value) { set(key, DefaultsValue(value)); }
  void setInteger(std::string_view key, std::int64_t value) { set(key, DefaultsValue(value)); }
  void setReal(std::string_view key, double value) { set(key, DefaultsValue(value)); }
  void setString(std::string_view key, std::string value) { set(key, DefaultsValue(std::move(value))); }
  void setDate(std::string_view key, DefaultsValue::Date value) { set(key, DefaultsValue(value)); }
  void setData(std::string_view key, DefaultsValue::Data value) { set(key, DefaultsValue(std::move(value))); }

  /// The stored value, else the registered default, else nullopt.
  std::optional<DefaultsValue> object(std::string_view key) const;

  /// True for true or a nonzero number; false otherwise (also when absent).
  bool boolValue(std::string_view key) const;
  /// An integer as is, a real truncated, a bool as 0/1, a numeric string parsed; else 0.
  std::int64_t integer(std::string_view key) const;
  /// A real, an integer, a bool as 0/1, a numeric string parsed; else 0.
  double real(std::string_view key) const;
  /// Each only when the value has exactly that type.
  std::optional<std::string> string(std::string_view key) const;
  std::optional<DefaultsValue::Data> data(std::string_view key) const;
  std::optional<DefaultsValue::Date> date(std::string_view key) const;
  std::optional<DefaultsValue::Array> array(std::string_view key) const;
  std::optional<DefaultsValue::Dictionary> dictionary(std::string_view key) const;
  /// True only when the value is an integer (not a real, even an integral one).
  bool isInteger(std::string_view key) const;

  void remove(std::string_view key);
  /// Returns once every change made before the call is written to disk (or its write failed).
  void flush();
  /// flush() for every suite handed out by suite() and standard().
  static void flushAllSuites();

  /// Forgets every stored value of the suite and deletes its file; registered defaults stay.
  void removeDomain();
  /// Registered defaults overlaid with the stored values.
  DefaultsValue::Dictionary dictionaryRepresentation() const;
  /// Values read when a key has none stored. Never saved; merged with earlier registrations.
  void registerDefaults(const DefaultsValue::Dictionary& defaults);

  /// `observer` is called after every set of `key`, and after remove/removeDomain when the key
  /// had a stored value, with the value a read now returns.
  [[nodiscard]] DefaultsObservation observe(std::string_view key, Observer observer);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

/// A user-defaults key with the type of its value, declared beside the code that owns it:
/// `inline constexpr DefaultsKey<bool> kSoundOn{"soundOn"};`
template <class T>
struct DefaultsKey {
  std::string_view name;
};

inline bool get(const UserDefaults& defaults, DefaultsKey<bool> key) { return defaults.boolValue(key.name); }
inline std::int64_t get(const UserDefaults& defaults, DefaultsKey<std::int64_t> key) {
  return defaults.integer(key.name);
}
inline double get(const UserDefaults& defaults, DefaultsKey<double> key) { return defaults.real(key.name); }
inline std::optional<std::string> get(const UserDefaults& defaults, DefaultsKey<std::string> key) {
  return defaults.string(key.name);
}
inline std::optional<DefaultsValue::Date> get(const UserDefaults& defaults, DefaultsKey<DefaultsValue::Date> key) {
  return defaults.date(key.name);
}

inline void set(UserDefaults& defaults, DefaultsKey<bool> key, bool value) { defaults.setBool(key.name, value); }
inline void set(UserDefaults& defaults, DefaultsKey<std::int64_t> key, std::int64_t value) {
  defaults.setInteger(key.name, value);
}
inline void set(UserDefaults& defaults, DefaultsKey<double> key, double value) { defaults.setReal(key.name, value); }
inline void set(UserDefaults& defaults, DefaultsKey<std::string> key, std::string value) {
  defaults.setString(key.name, std::move(value));
}
inline void set(UserDefaults& defaults, DefaultsKey<DefaultsValue::Date> key, DefaultsValue::Date value) {
  defaults.setDate(key.name, value);
}

}  // namespace platform
