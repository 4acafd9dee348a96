#pragma once
// One row of storedAction: a persistable action kept until it succeeds, so that the next process
// can replay it. Fields are named as the columns.
#include <core/Hashing.h>
#include <core/TextForm.h>

#include <cstddef>
#include <functional>
#include <string>

namespace murra::database {

struct StoredAction {
  std::string action_id;
  std::string action_type;
  std::string action_json_body;
  bool operator==(const StoredAction&) const = default;
};

inline std::string toString(const StoredAction& row) {
  return core::TextForm("StoredAction")
      .field("action_id", row.action_id)
      .field("action_type", row.action_type)
      .field("action_json_body", row.action_json_body)
      .str();
}

}  // namespace murra::database

template <>
struct std::hash<murra::database::StoredAction> {
  std::size_t operator()(const murra::database::StoredAction& row) const noexcept {
    return murra::core::hashFields(row.action_id, row.action_type, row.action_json_body);
  }
};
