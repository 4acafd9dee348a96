/*
 * Checks the arguments of the day-based kinds while they are built, and gives a filter its text
 * and its hash. Both of those test the two kinds with fields first, which leaves AllTime as the
 * fall-through.
 */
#include <v2/models/DateFilter.h>

#include <core/Hashing.h>

#include <stdexcept>

namespace murra::v2::models {
namespace {

// Takes bare numbers rather than a filter because the constructor needs this text for values it is
// refusing, when no finished LastDaysFrom exists to print.
std::string lastDaysFromText(std::int32_t nbDays, std::int64_t from) {
  return "LastDaysFrom(nbDays=" + std::to_string(nbDays) + ", fromUnixTimestampSeconds=" + std::to_string(from) + ")";
}

}  // namespace

DateFilter::LastDays::LastDays(std::int32_t nbDays) : nbDays_(nbDays) {
  if (nbDays <= 0) throw std::invalid_argument("nbDays must be > 0. Found " + std::to_string(nbDays) + ".");
}

DateFilter::LastDaysFrom::LastDaysFrom(std::int32_t nbDays, std::int64_t fromUnixTimestampSeconds)
    : nbDays_(nbDays), fromUnixTimestampSeconds_(fromUnixTimestampSeconds) {
  // With (0, 0) only nbDays is reported. For (0, 1000) the message ends with
  // "LastDaysFrom(nbDays=0, fromUnixTimestampSeconds=1000)".
  if (nbDays <= 0) {
    throw std::invalid_argument("nbDays must be > 0. Found " + std::to_string(nbDays) + ". " +
                                lastDaysFromText(nbDays, fromUnixTimestampSeconds));
  }
  if (fromUnixTimestampSeconds <= 0) {
    throw std::invalid_argument("from must be > 0. Found " + std::to_string(fromUnixTimestampSeconds) + ". " +
                                lastDaysFromText(nbDays, fromUnixTimestampSeconds));
  }
}

std::string toString(const DateFilter& filter) {
  if (const auto* lastDays = filter.as<DateFilter::LastDays>()) {
    return "LastDays(nbDays=" + std::to_string(lastDays->nbDays()) + ")";
  }
  if (const auto* from = filter.as<DateFilter::LastDaysFrom>()) {
    return lastDaysFromText(from->nbDays(), from->fromUnixTimestampSeconds());
  }
  return "AllTime";
}

}  // namespace murra::v2::models

std::size_t std::hash<murra::v2::models::DateFilter>::operator()(
    const murra::v2::models::DateFilter& filter) const noexcept {
  using murra::v2::models::DateFilter;
  // The index gives LastDays(7) and LastDaysFrom(7, 1000) different first fields, 1 and 2; AllTime
  // hashes to plain 0.
  const std::size_t kind = filter.kind().index();
  if (const auto* lastDays = filter.as<DateFilter::LastDays>())
    return murra::core::hashFields(kind, lastDays->nbDays());
  if (const auto* from = filter.as<DateFilter::LastDaysFrom>()) {
    return murra::core::hashFields(kind, from->nbDays(), from->fromUnixTimestampSeconds());
  }
  return kind;
}
