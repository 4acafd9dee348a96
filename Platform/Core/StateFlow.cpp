// The non-template part of state-flow watches.
#include <Platform/Core/StateFlow.h>

#include <Platform/Core/CoreLog.h>

namespace platform::detail {

void reportWatchFailure(const std::exception_ptr& error) {
  coreLog().error("a state watch ended: its callback failed: {}", describeError(error));
}

}  // namespace platform::detail
