#include <Platform/Core/Fatal.h>

#include <Platform/Core/Log.h>

#include <cstdlib>

namespace platform {

void fatal(std::string_view message) {
  // Built here rather than held in a static: a stop during static destruction must still log.
  const Logger logger("com.velloro.dotwell", "fatal");
  logger.log(LogLevel::Fault, message);
  std::abort();
}

}  // namespace platform
