#pragma once
// What every wire model's header needs: the JSON forward declarations and field hashing that
// feeds fields in order, an optional field's presence first. Header-only.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orvik::account::detail {

inline void hashCombine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T>
void hashField(std::size_t& seed, const T& value) {
  hashCombine(seed, std::hash<T>{}(value));
}

template <typename T>
void hashField(std::size_t& seed, const std::vector<T>& values) {
  hashCombine(seed, values.size());
  for (const auto& value : values) hashField(seed, value);
}

/// A map feeds its entries in key order, so equal maps hash equally whatever their insertion order.
template <typename K, typename V>
void hashField(std::size_t& seed, const std::map<K, V>& values) {
  hashCombine(seed, values.size());
  for (const auto& [key, value] : values) {
    hashField(seed, key);
    hashField(seed, value);
  }
}

template <typename T>
void hashField(std::size_t& seed, const std::optional<T>& value) {
  hashCombine(seed, value ? 1 : 0);
  if (value) hashField(seed, *value);
}

}  // namespace orvik::account::detail
