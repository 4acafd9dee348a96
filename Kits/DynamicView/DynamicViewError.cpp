#include <DynamicView/DynamicViewError.h>

namespace orvik {

std::string describeError(const DynamicViewErrorRef& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace orvik
