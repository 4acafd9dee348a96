#pragma once
// `DailyMonth`: the daily pictures of one month, as the catalog file lists them. Its id is the
// year, "-" and the month, both unpadded ("2025-3"). Equality and hash cover year, month and
// every post id in order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dotwell {

/// A pure value.
struct DailyMonth {
  std::int64_t year = 0;
  /// The month of the year, unchanged from the file (not checked here).
  std::int64_t month = 0;
  std::vector<std::string> postIds;

  std::string id() const { return std::to_string(year) + "-" + std::to_string(month); }

  friend bool operator==(const DailyMonth&, const DailyMonth&) = default;
};

}  // namespace dotwell

template <>
struct std::hash<dotwell::DailyMonth> {
  std::size_t operator()(const dotwell::DailyMonth& month) const noexcept;
};
