#pragma once
// Limits the most-liked posts by age. A closed family of three kinds: no limit (`AllTime`), the
// last `nbDays` days (`LastDays`), or `nbDays` days before a given moment (`LastDaysFrom`). The
// day-based kinds check their arguments when built and throw std::invalid_argument, so every
// value that exists holds numbers above 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace murra::v2::models {

class DateFilter {
 public:
  struct AllTime {
    friend bool operator==(const AllTime&, const AllTime&) = default;
  };

  class LastDays {
   public:
    /// Throws std::invalid_argument "nbDays must be > 0. Found <nbDays>." when nbDays <= 0.
    explicit LastDays(std::int32_t nbDays);
    std::int32_t nbDays() const { return nbDays_; }
    LastDays copy(std::int32_t nbDays) const { return LastDays(nbDays); }
    friend bool operator==(const LastDays&, const LastDays&) = default;

   private:
    std::int32_t nbDays_;
  };

  class LastDaysFrom {
   public:
    /// Checks nbDays first, then the reference moment; the message ends with ". " and the
    /// filter's textual form.
    LastDaysFrom(std::int32_t nbDays, std::int64_t fromUnixTimestampSeconds);
    std::int32_t nbDays() const { return nbDays_; }
    std::int64_t fromUnixTimestampSeconds() const { return fromUnixTimestampSeconds_; }
    LastDaysFrom copy(std::int32_t nbDays, std::int64_t fromUnixTimestampSeconds) const {
      return LastDaysFrom(nbDays, fromUnixTimestampSeconds);
    }
    friend bool operator==(const LastDaysFrom&, const LastDaysFrom&) = default;

   private:
    std::int32_t nbDays_;
    std::int64_t fromUnixTimestampSeconds_;
  };

  using Kind = std::variant<AllTime, LastDays, LastDaysFrom>;

  DateFilter(AllTime allTime) : kind_(allTime) {}     // NOLINT: implicit by design
  DateFilter(LastDays lastDays) : kind_(lastDays) {}  // NOLINT: implicit by design
  DateFilter(LastDaysFrom from) : kind_(from) {}      // NOLINT: implicit by design

  const Kind& kind() const { return kind_; }
  template <class K>
  const K* as() const {
    return std::get_if<K>(&kind_);
  }

  friend bool operator==(const DateFilter&, const DateFilter&) = default;

 private:
  Kind kind_;
};

/// "AllTime", "LastDays(nbDays=7)", "LastDaysFrom(nbDays=7, fromUnixTimestampSeconds=1000)".
std::string toString(const DateFilter& filter);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::DateFilter> {
  std::size_t operator()(const murra::v2::models::DateFilter& filter) const noexcept;
};
