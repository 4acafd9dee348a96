#include <v2/action/ActionStatus.h>

namespace murra::v2::action {

std::string errorText(const ActionError& error) { return error ? std::string(error->what()) : std::string("null"); }

std::string toString(const ActionStatus& status) {
  switch (status.index()) {
    case 0: return "Idle";
    case 1: return "Executing";
    case 2: return "Succeeded";
    default: return "Failed(error=" + errorText(std::get<ActionStatusFailed>(status).error) + ")";
  }
}

}  // namespace murra::v2::action
