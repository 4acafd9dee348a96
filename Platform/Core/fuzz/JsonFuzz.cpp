// Feeds arbitrary bytes to the JSON parser; whatever parses must write and read back as the
// same value in every writer form, and key conversion must never crash.
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace json = platform::json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = json::tryParse(text, 1 << 20);
  if (!value) return 0;

  for (const bool pretty : {false, true}) {
    for (const bool slashes : {false, true}) {
      const json::WriteOptions options{.prettyPrinted = pretty, .sortedKeys = pretty, .escapeSlashes = slashes};
      const auto written = json::write(*value, options);
      const auto reread = json::tryParse(written, written.size());
      if (!reread || *reread != *value) std::abort();
    }
  }

  try {
    const auto snake = json::convertKeysToSnakeCase(*value);
    (void)json::convertKeysFromSnakeCase(snake);
  } catch (const json::JsonError&) {
    // Keys that collide after conversion are reported, not a fault.
  }
  return 0;
}
