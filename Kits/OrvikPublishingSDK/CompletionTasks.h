#pragma once
// The bridge from an awaited operation to a completion handler, shared by the SDK's services
// whose operations take one: the handler is called once, at the operation's end, with its
// failure or none.
#include <Platform/Core/Task.h>

#include <exception>
#include <functional>

namespace orvik {

/// Awaits `operation`, then calls `completion` (when set) with its failure or none.
platform::Task<void> completeWithError(platform::Task<void> operation,
                                       std::function<void(std::exception_ptr error)> completion);

}  // namespace orvik
