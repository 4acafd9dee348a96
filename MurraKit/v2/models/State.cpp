#include <v2/models/State.h>

namespace murra::v2::models {

std::string_view toString(StateStatus status) {
  switch (status) {
    case StateStatus::SYNCED:
      return "SYNCED";
    case StateStatus::TO_SYNC:
      return "TO_SYNC";
    case StateStatus::SYNCING:
      return "SYNCING";
  }
  return "SYNCED";
}

std::optional<StateStatus> stateStatusFromString(std::string_view text) {
  for (const StateStatus status : stateStatusEntries()) {
    if (toString(status) == text) return status;
  }
  return std::nullopt;
}

const std::vector<StateStatus>& stateStatusEntries() {
  static const std::vector<StateStatus> entries{StateStatus::SYNCED, StateStatus::TO_SYNC, StateStatus::SYNCING};
  return entries;
}

std::string toString(const std::vector<LocalId>& ids) {
  std::string text = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ", ";
    text += toString(ids[i]);
  }
  return text + "]";
}

}  // namespace murra::v2::models
