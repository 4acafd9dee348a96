/*
 * Hashes an event by mixing its fields into one seed in a fixed order, so events that compare
 * equal hash the same.
 */
#include <Content/ShortEvent.h>

namespace {

// boost-style mixing: order matters, so ["a","b"] and ["b","a"] hash apart.
void mixEventHash(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t std::hash<dotwell::ShortEvent>::operator()(const dotwell::ShortEvent& e) const noexcept {
  const std::hash<std::string> text;
  std::size_t seed = 0;
  mixEventHash(seed, text(e.id));
  mixEventHash(seed, text(e.title));
  for (const auto& id : e.postIds) mixEventHash(seed, text(id));
  mixEventHash(seed, text(e.thumbnailPostId));
  mixEventHash(seed, text(e.rewardPostId));
  mixEventHash(seed, text(e.bgHex));
  // Dates enter as raw tick counts; a negative count, from before 1970, wraps to a large unsigned
  // value, which is well defined.
  mixEventHash(seed, static_cast<std::size_t>(e.startDate.time_since_epoch().count()));
  mixEventHash(seed, static_cast<std::size_t>(e.endDate.time_since_epoch().count()));
  return seed;
}
