#pragma once
// A 128-bit universally unique identifier as a value.
//
// Text is the canonical 8-4-4-4-12 hex form. The phone writes it upper-case, so `toString()`
// gives upper-case; services that want lower-case call `lowercased()`. Parsing accepts either
// case but nothing else (no braces, no missing dashes, no surrounding spaces).
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Uuid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  /// The nil identifier (all zero bytes).
  constexpr Uuid() = default;
  constexpr explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

  /// A version 4 identifier from the operating system's CSPRNG.
  static Uuid random();
  /// The identifier written as canonical 8-4-4-4-12 hex text in either case; nullopt otherwise.
  static std::optional<Uuid> parse(std::string_view text);

  std::string lowercased() const;
  std::string uppercased() const;
  /// The default text form, upper-case.
  std::string toString() const { return uppercased(); }

  const Bytes& bytes() const { return bytes_; }

  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend auto operator<=>(const Uuid&, const Uuid&) = default;

 private:
  Bytes bytes_{};
};

}  // namespace platform

template <>
struct std::hash<platform::Uuid> {
  std::size_t operator()(const platform::Uuid& id) const noexcept;
};
