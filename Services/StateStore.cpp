#include <Services/StateStore.h>

#include <Platform/Core/Json.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/StorageError.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <system_error>

namespace dotwell::services {

namespace fs = std::filesystem;

StateStore::StateStore(fs::path folder) : folder_(std::move(folder)) {
  // The records hold per-user state and digests of credentials: the folder and its files are
  // the server's alone.
  try {
    platform::createPrivateFolder(folder_);
  } catch (const platform::StorageError& e) {
    throw StateError("cannot create the state folder " + folder_.string() + ": " + e.what());
  }
}

fs::path StateStore::pathOf(std::string_view fileName) const {
  const bool plain = !fileName.empty() && fileName.front() != '.' &&
                     std::all_of(fileName.begin(), fileName.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                              c == '_' || c == '-' || c == '.';
                     });
  auto path = plain ? platform::confined(folder_, fileName) : std::nullopt;
  if (!path) throw StateError("not a state file name: " + std::string(fileName));
  return *path;
}

std::optional<nlohmann::json> StateStore::readLocked(std::string_view fileName) const {
  const fs::path path = pathOf(fileName);
  std::optional<std::string> text;
  try {
    text = platform::readFile(path, kMaxFileBytes);
  } catch (const platform::StorageError& e) {
    throw StateError("cannot read state file " + std::string(fileName) + ": " + e.what());
  }
  if (!text) return std::nullopt;
  try {
    return platform::json::parse(*text, kMaxFileBytes);
  } catch (const platform::json::JsonError& e) {
    throw StateError("state file " + std::string(fileName) + " is not valid JSON: " + e.what());
  }
}

void StateStore::writeLocked(std::string_view fileName, const nlohmann::json& value) {
  const fs::path path = pathOf(fileName);
  try {
    platform::writeFileAtomically(
        path, platform::json::write(value, {.prettyPrinted = true, .sortedKeys = false, .escapeSlashes = false}) + "\n");
  } catch (const platform::StorageError& e) {
    throw StateError("cannot write state file " + std::string(fileName) + ": " + e.what());
  }
}

std::optional<nlohmann::json> StateStore::read(std::string_view fileName) const {
  std::lock_guard lock(mutex_);
  return readLocked(fileName);
}

void StateStore::write(std::string_view fileName, const nlohmann::json& value) {
  std::lock_guard lock(mutex_);
  writeLocked(fileName, value);
}

void StateStore::update(std::string_view fileName, const std::function<void(nlohmann::json&)>& change) {
  std::lock_guard lock(mutex_);
  nlohmann::json value = readLocked(fileName).value_or(nlohmann::json());
  change(value);
  writeLocked(fileName, value);
}

void StateStore::appendRecord(std::string_view fileName, const nlohmann::json& record, std::size_t maxRecords) {
  update(fileName, [&](nlohmann::json& records) {
    if (records.is_null()) records = nlohmann::json::array();
    if (!records.is_array()) throw StateError("state file " + std::string(fileName) + " does not hold a list");
    records.push_back(record);
    if (records.size() > maxRecords) {
      records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(records.size() - maxRecords));
    }
  });
}

nlohmann::json StateStore::records(std::string_view fileName) const {
  auto value = read(fileName);
  if (!value) return nlohmann::json::array();
  if (!value->is_array()) throw StateError("state file " + std::string(fileName) + " does not hold a list");
  return std::move(*value);
}

}  // namespace dotwell::services
