#pragma once
// `ShortEvent`: a time-limited event of the catalog. It runs from `startDate` (inclusive) to
// `endDate` (exclusive); both are local midnights of the days the catalog file names. Equality
// and hash cover all eight fields.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dotwell {

/// A pure value.
struct ShortEvent {
  std::string id;
  std::string title;
  std::vector<std::string> postIds;
  std::string thumbnailPostId;
  /// The empty text when the file names no reward.
  std::string rewardPostId;
  /// Hex colour text, unchanged from the file.
  std::string bgHex;
  std::chrono::system_clock::time_point startDate;
  std::chrono::system_clock::time_point endDate;

  /// True when `now` lies in [startDate, endDate).
  bool isRunning(std::chrono::system_clock::time_point now) const { return startDate <= now && now < endDate; }

  friend bool operator==(const ShortEvent&, const ShortEvent&) = default;
};

}  // namespace dotwell

template <>
struct std::hash<dotwell::ShortEvent> {
  std::size_t operator()(const dotwell::ShortEvent& event) const noexcept;
};
