#pragma once
// Hash helpers for the library's value types: equal values hash equally because every field
// that takes part in equality is folded in, in declaration order.
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace murra::core {

inline void hashCombine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <class T>
std::size_t hashOf(const T& value) {
  return std::hash<T>{}(value);
}

template <class T>
std::size_t hashOf(const std::optional<T>& value) {
  return value ? hashOf(*value) * 31 + 1 : 0;
}

template <class T>
std::size_t hashOf(const std::vector<T>& values) {
  std::size_t seed = values.size();
  for (const auto& v : values) hashCombine(seed, hashOf(v));
  return seed;
}

template <class K, class V>
std::size_t hashOf(const std::map<K, V>& values) {
  std::size_t seed = values.size();
  for (const auto& [k, v] : values) {
    hashCombine(seed, hashOf(k));
    hashCombine(seed, hashOf(v));
  }
  return seed;
}

/// Folds the hashes of all fields, in order.
template <class... Fields>
std::size_t hashFields(const Fields&... fields) {
  std::size_t seed = 0;
  (hashCombine(seed, hashOf(fields)), ...);
  return seed;
}

}  // namespace murra::core
