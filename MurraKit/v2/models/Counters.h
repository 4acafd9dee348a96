#pragma once
// Counters kept on the device (likes, comments, followers ...) follow the user's actions before
// the service answers; an undo can meet a count the service already lowered, so none goes below 0.
#include <algorithm>
#include <cstdint>

namespace murra::v2 {

/// The count one lower, never below zero.
inline std::int32_t lowered(std::int32_t count) { return std::max<std::int32_t>(0, count - 1); }

}  // namespace murra::v2
