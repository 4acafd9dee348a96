#pragma once
// One choosable background track: its file id on the content CDN (also the stored selection),
// its icon, its title's localization key (also its unlock key) and whether it is free. Pure value.
#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace dotwell {

struct MusicTrack {
  std::string id;
  std::string icon;
  std::string titleKey;
  bool free = false;

  bool operator==(const MusicTrack&) const = default;
};

/// The six tracks, in display order.
const std::array<MusicTrack, 6>& musicTracks();

}  // namespace dotwell

template <>
struct std::hash<dotwell::MusicTrack> {
  std::size_t operator()(const dotwell::MusicTrack& t) const noexcept {
    std::size_t h = std::hash<std::string>{}(t.id);
    for (const auto* s : {&t.icon, &t.titleKey}) h = h * 31 + std::hash<std::string>{}(*s);
    return h * 2 + (t.free ? 1 : 0);
  }
};
