/*
 * Converts caught exceptions into shareable action errors and renders errors and statuses as text.
 */
#include <v2/action/ActionStatus.h>

namespace murra::v2::action {

ActionError actionErrorFrom(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // The aliasing pointer returned below points at the exception while owning this exception_ptr,
    // so nothing is sliced. `error` must not be null.
    auto keep = std::make_shared<std::exception_ptr>(error);
    return ActionError(keep, &e);
  } catch (...) {
    return std::make_shared<const MessageError>("unknown error");
  }
}

std::string errorText(const ActionError& error) { return error ? std::string(error->what()) : std::string("null"); }

std::string toString(const ActionStatus& status) {
  // The case numbers follow the order of alternatives in the `ActionStatus` variant.
  switch (status.index()) {
    case 0:
      return "Idle";
    case 1:
      return "Executing";
    case 2:
      return "Succeeded";
    default:
      return "Failed(error=" + errorText(std::get<ActionStatusFailed>(status).error) + ")";
  }
}

}  // namespace murra::v2::action
