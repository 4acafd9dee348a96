#pragma once
// A snapshot of an observed entity or collection with its sync status, as readers and observers
// hand it out. `data` is an entity (MurraPost, MurraComment, MurraProfile, MurraProject,
// MurraActivity) or, for a collection, the local ids of its entries in order. An observable
// state does not deliver a state equal to the one it holds, so this equality decides what
// observers see.
#include <v2/models/LocalId.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace murra::v2::models {

enum class StateStatus : std::uint8_t {
  SYNCED = 0,
  TO_SYNC = 1,
  SYNCING = 2,
};

template <class T>
struct State {
  /// Kept beside the state as in the phone's library, where it is `State.Status`.
  using Status = StateStatus;

  T data;
  Status status = Status::SYNCED;

  State copy(T newData, Status newStatus) const { return State{std::move(newData), newStatus}; }
  friend bool operator==(const State&, const State&) = default;
};

/// "SYNCED", "TO_SYNC", "SYNCING".
std::string_view toString(StateStatus status);
/// The status named by `text`; absent for any other text.
std::optional<StateStatus> stateStatusFromString(std::string_view text);
/// All three statuses in their order.
const std::vector<StateStatus>& stateStatusEntries();

/// "[" + the ids' textual forms joined by ", " + "]", the textual form of a collection's data.
std::string toString(const std::vector<LocalId>& ids);

/// "State(data=" + the data's textual form + ", status=" + the status name + ")".
template <class T>
std::string toString(const State<T>& state) {
  return "State(data=" + toString(state.data) + ", status=" + std::string(toString(state.status)) + ")";
}

}  // namespace murra::v2::models
