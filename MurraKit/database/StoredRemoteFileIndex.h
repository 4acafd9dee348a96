#pragma once
// Rows of storedRemoteFileIndex: one per local file entry, with its extension, the id of the
// remote file once it has one and the path of the local copy once there is one. Fields are named
// as the columns. SelectGarbageableIndexes carries the same fields as read by the garbage query,
// which only yields rows that have both a remote id and a path.
#include <core/Hashing.h>
#include <core/TextForm.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace murra::database {

struct StoredRemoteFileIndex {
  std::string local_file_entry_id;
  std::string extension;
  std::optional<std::string> remote_orvik_file_id;
  std::optional<std::string> internal_path;
  bool operator==(const StoredRemoteFileIndex&) const = default;
};

struct SelectGarbageableIndexes {
  std::string local_file_entry_id;
  std::string extension;
  std::string remote_orvik_file_id;
  std::string internal_path;
  bool operator==(const SelectGarbageableIndexes&) const = default;
};

inline std::string toString(const StoredRemoteFileIndex& row) {
  return core::TextForm("StoredRemoteFileIndex")
      .field("local_file_entry_id", row.local_file_entry_id)
      .field("extension", row.extension)
      .field("remote_orvik_file_id", row.remote_orvik_file_id)
      .field("internal_path", row.internal_path)
      .str();
}

inline std::string toString(const SelectGarbageableIndexes& row) {
  return core::TextForm("SelectGarbageableIndexes")
      .field("local_file_entry_id", row.local_file_entry_id)
      .field("extension", row.extension)
      .field("remote_orvik_file_id", row.remote_orvik_file_id)
      .field("internal_path", row.internal_path)
      .str();
}

}  // namespace murra::database

template <>
struct std::hash<murra::database::StoredRemoteFileIndex> {
  std::size_t operator()(const murra::database::StoredRemoteFileIndex& r) const noexcept {
    return murra::core::hashFields(r.local_file_entry_id, r.extension, r.remote_orvik_file_id, r.internal_path);
  }
};

template <>
struct std::hash<murra::database::SelectGarbageableIndexes> {
  std::size_t operator()(const murra::database::SelectGarbageableIndexes& r) const noexcept {
    return murra::core::hashFields(r.local_file_entry_id, r.extension, r.remote_orvik_file_id, r.internal_path);
  }
};
