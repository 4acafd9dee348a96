#include <v2/action/ObservableState.h>

#include <core/MurraLog.h>

namespace murra::v2::action {

void logStateUpstreamFailure(const std::exception_ptr& failure) {
  actionLog().warning("[States] a live state stopped updating after a store failure; it keeps its last value: {}",
                      platform::describeError(failure));
}

}  // namespace murra::v2::action
