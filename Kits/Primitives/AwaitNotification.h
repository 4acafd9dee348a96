#pragma once
// Waiting for the next posting of one notice on a notice board.
#include <Platform/Core/Task.h>

#include <optional>
#include <string>

namespace platform::system {
class NotificationCenter;
}

namespace orvik {

/// Completes with true at the next notice named `name` posted on `center` after the call, from
/// any sender; with nothing when the waiting task is cancelled first. Only that one notice is
/// awaited. `center` must outlive the wait.
platform::Task<std::optional<bool>> awaitNotification(platform::system::NotificationCenter& center, std::string name);

}  // namespace orvik
