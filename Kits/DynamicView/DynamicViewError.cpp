/*
 * Passes a present error to the platform's describer; none gives empty text.
 */
#include <DynamicView/DynamicViewError.h>

#include <Platform/Core/Task.h>

namespace orvik {

std::string describeError(const DynamicViewErrorRef& error) {
  return error ? platform::describeError(error) : std::string();
}

}  // namespace orvik
