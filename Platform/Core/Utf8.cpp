#include <Platform/Core/Utf8.h>

#include <nlohmann/json.hpp>

namespace platform {

std::string replacingInvalidUtf8(std::string_view text) {
  const std::string quoted =
      nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return nlohmann::json::parse(quoted).get<std::string>();
}

}  // namespace platform
