#pragma once
// The shape every exported enumeration of the library shares: one class getter per entry (in the
// derived class), `values` and `entries` in ordinal order, each entry's `name` and `ordinal`,
// comparison by ordinal, and `isEqual` / `hash` / `description`. An entry is a small value
// holding the library's own enumerator, so converting either way loses nothing.
//
// `Derived` supplies `kNames`, the entries' names in declaration order; the library's
// enumerators count from 0 in that same order. Pure values.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

template <class Derived, class E>
class MurraKitEnumeration {
 public:
  using Value = E;

  static std::vector<Derived> values() {
    std::vector<Derived> all;
    for (std::size_t i = 0; i < std::size(Derived::kNames); ++i) all.push_back(Derived(static_cast<E>(i)));
    return all;
  }
  static std::vector<Derived> entries() { return values(); }

  std::string name() const { return Derived::kNames[static_cast<std::size_t>(value_)]; }
  std::int32_t ordinal() const { return static_cast<std::int32_t>(value_); }

  bool isEqual(const Derived& other) const { return value_ == other.value_; }
  std::size_t hash() const { return std::hash<std::int32_t>{}(ordinal()); }
  std::string description() const { return name(); }

  /// The library's own enumerator.
  E value() const { return value_; }

  friend bool operator==(const Derived& a, const Derived& b) { return a.ordinal() == b.ordinal(); }
  friend std::strong_ordering operator<=>(const Derived& a, const Derived& b) { return a.ordinal() <=> b.ordinal(); }

 protected:
  explicit MurraKitEnumeration(E value) : value_(value) {}

 private:
  E value_;
};
