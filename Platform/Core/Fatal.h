#pragma once
// The stop for conditions the app must not run past: one Fault-level log line, then abort.
// Only for the stops the system itself makes; ordinary failures are errors or failure values.
#include <string_view>

namespace platform {

[[noreturn]] void fatal(std::string_view message);

}  // namespace platform
