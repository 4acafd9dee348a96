/*
 * Models project rows, their list entries and the list's position bounds as values that can be
 * compared, printed and hashed. Printing goes through core::TextForm and hashing through
 * core::hashFields, each with its own handwritten member list, while the defaulted operator==
 * covers the members automatically. Changing a struct therefore means changing its toString and
 * its hash as well.
 */
#pragma once
// Rows of storedProject and storedProjectListEntries, and the two position aggregates of a project
// list. Fields are named as the columns, orignal_remote_post_id spelled as stored files spell it.
#include <core/Hashing.h>
#include <core/TextForm.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace murra::database {

struct StoredProject {
  std::string local_id;
  std::string remote_id;
  // Opaque text at this level: nothing parses it, so equality is byte for byte and white space or
  // member order inside the JSON counts.
  std::string json_data;
  std::string type;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::string status;
  // The name also appears as a string literal in toString, which the compiler does not check
  // against the member. Absent and "" stay distinct in comparisons.
  std::optional<std::string> orignal_remote_post_id;
  bool operator==(const StoredProject&) const = default;
};

inline std::string toString(const StoredProject& r) {
  return core::TextForm("StoredProject")
      .field("local_id", r.local_id)
      .field("remote_id", r.remote_id)
      .field("json_data", r.json_data)
      .field("type", r.type)
      .field("created_at", r.created_at)
      .field("updated_at", r.updated_at)
      .field("status", r.status)
      .field("orignal_remote_post_id", r.orignal_remote_post_id)
      .str();
}

// Positional initialization follows the member order, and the first two members are both strings,
// so exchanging list and project ids compiles without a warning.
struct StoredProjectListEntries {
  std::string list_id;
  std::string local_project_id;
  std::int64_t position = 0;
  bool operator==(const StoredProjectListEntries&) const = default;
};

inline std::string toString(const StoredProjectListEntries& r) {
  return core::TextForm("StoredProjectListEntries")
      .field("list_id", r.list_id)
      .field("local_project_id", r.local_project_id)
      .field("position", r.position)
      .str();
}

struct MaxPositionProjectListEntry {
  std::optional<std::int64_t> max_position;
  bool operator==(const MaxPositionProjectListEntry&) const = default;
};

inline std::string toString(const MaxPositionProjectListEntry& r) {
  return core::TextForm("MaxPositionProjectListEntry").field("max_position", r.max_position).str();
}

struct MinPositionProjectListEntry {
  // Absent when there is no smallest position to report. The optional keeps that apart from a real
  // minimum of 0, and the defaulted comparison treats two absent values as equal.
  std::optional<std::int64_t> min_position;
  bool operator==(const MinPositionProjectListEntry&) const = default;
};

inline std::string toString(const MinPositionProjectListEntry& r) {
  return core::TextForm("MinPositionProjectListEntry").field("min_position", r.min_position).str();
}

}  // namespace murra::database

template <>
struct std::hash<murra::database::StoredProject> {
  // Covers the eight members that operator== compares, so rows that are equal get the same hash.
  std::size_t operator()(const murra::database::StoredProject& r) const noexcept {
    return murra::core::hashFields(r.local_id, r.remote_id, r.json_data, r.type, r.created_at, r.updated_at, r.status,
                                   r.orignal_remote_post_id);
  }
};

template <>
struct std::hash<murra::database::StoredProjectListEntries> {
  std::size_t operator()(const murra::database::StoredProjectListEntries& r) const noexcept {
    return murra::core::hashFields(r.list_id, r.local_project_id, r.position);
  }
};

template <>
struct std::hash<murra::database::MaxPositionProjectListEntry> {
  std::size_t operator()(const murra::database::MaxPositionProjectListEntry& r) const noexcept {
    return murra::core::hashFields(r.max_position);
  }
};

template <>
struct std::hash<murra::database::MinPositionProjectListEntry> {
  std::size_t operator()(const murra::database::MinPositionProjectListEntry& r) const noexcept {
    return murra::core::hashFields(r.min_position);
  }
};
