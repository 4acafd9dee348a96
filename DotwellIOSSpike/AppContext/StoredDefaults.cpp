/*
 * Looks each key up twice: first as an object to test its type, then through the typed getter.
 */
#include <AppContext/StoredDefaults.h>

#include <Platform/Storage/UserDefaults.h>

namespace dotwell {

std::optional<bool> storedBool(std::string_view key) {
  const auto value = platform::UserDefaults::standard().object(key);
  if (!value || !value->isBool()) return std::nullopt;
  return platform::UserDefaults::standard().boolValue(key);
}

std::optional<std::int64_t> storedInteger(std::string_view key) {
  const auto value = platform::UserDefaults::standard().object(key);
  // A stored 0 passes this test, so it stays distinct from a missing key.
  if (!value || !value->isInteger()) return std::nullopt;
  return platform::UserDefaults::standard().integer(key);
}

}  // namespace dotwell
