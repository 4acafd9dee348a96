#pragma once
// The state folder: where the services keep what they decided and received, one JSON file per
// kind of record, so that a test (or a person) can read it back.
//
// Every write replaces its file atomically; a file that exists but does not parse is never
// overwritten (the change fails with StateError and the file is left for inspection). File names
// are plain names such as "abtest_assignments.json" and never leave the folder.
//
// Any thread: one lock serialises every read-modify-write, so concurrent requests never lose a
// record.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace dotwell::services {

class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StateStore {
 public:
  /// State files larger than this are refused as unreadable.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

  /// Creates `folder` when it is missing. Throws StateError when it cannot.
  explicit StateStore(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }

  /// The file's JSON, or nullopt when it does not exist. Throws StateError for a bad name, an
  /// unreadable file or one that is not JSON.
  std::optional<nlohmann::json> read(std::string_view fileName) const;
  /// Replaces the file with `value` (pretty-printed).
  void write(std::string_view fileName, const nlohmann::json& value);
  /// Reads the file (null when missing), lets `change` edit the value and writes it back, all
  /// under the lock. Nothing is written when `change` throws.
  void update(std::string_view fileName, const std::function<void(nlohmann::json&)>& change);
  /// Appends `record` to the JSON array the file holds, dropping the oldest records beyond
  /// `maxRecords`.
  void appendRecord(std::string_view fileName, const nlohmann::json& record, std::size_t maxRecords);
  /// The records of an array file, oldest first; empty when the file does not exist.
  nlohmann::json records(std::string_view fileName) const;

 private:
  std::filesystem::path pathOf(std::string_view fileName) const;
  std::optional<nlohmann::json> readLocked(std::string_view fileName) const;
  void writeLocked(std::string_view fileName, const nlohmann::json& value);

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
};

}  // namespace dotwell::services
