/*
 * Folds the year, the month and then the post ids into one running seed.
 */
#include <Content/DailyMonth.h>

namespace {

void mixMonthHash(std::size_t& seed, std::size_t value) {
  // Mixing in the old seed makes the order of the ids matter.
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t std::hash<dotwell::DailyMonth>::operator()(const dotwell::DailyMonth& m) const noexcept {
  const std::hash<std::string> text;
  std::size_t seed = 0;
  mixMonthHash(seed, static_cast<std::size_t>(m.year));
  mixMonthHash(seed, static_cast<std::size_t>(m.month));
  for (const auto& id : m.postIds) mixMonthHash(seed, text(id));
  return seed;
}
