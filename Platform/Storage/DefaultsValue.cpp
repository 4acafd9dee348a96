/*
 * Names the type a value holds, using the variant's index as the position in a table.
 */
#include <Platform/Storage/DefaultsValue.h>

namespace platform {

std::string_view typeName(const DefaultsValue& value) {
  // Same order as DefaultsValue::Storage: a double has index 2, hence "real" third.
  static constexpr std::string_view kNames[] = {"bool", "integer", "real",  "string",
                                                "date", "data",    "array", "dictionary"};
  return kNames[value.storage().index()];
}

}  // namespace platform
