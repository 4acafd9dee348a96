/*
 * Keeps the fixed table of background tracks behind one accessor: the first call builds it, and
 * later calls return a reference to the same array, so callers share its entries instead of
 * copying them.
 */
#include <Settings/MusicTrack.h>

namespace dotwell {

const std::array<MusicTrack, 6>& musicTracks() {
  static const std::array<MusicTrack, 6> tracks{{
      {"559e232b-c186-48d8-a426-a7d006726e10", "music_chill_1", "music_chill_1", true},
      {"455c0d33-7c8a-4ac0-80a1-acec4c5a39bc", "music_chill_6", "music_chill_6", true},
      {"e475e1a5-f97c-470d-9781-4cbb5e08fe11", "music_piano_4", "music_piano_4", false},
      {"3fa2bf52-25f0-46cc-99bc-7c6ebfc64067", "music_piano_9", "music_piano_9", false},
      {"0ddb854a-f49e-48f8-825d-906f8e4acc62", "music_relax_1", "music_relax_1", false},
      {"54c4898b-c202-4990-9040-c9841888e55b", "music_relax_7", "music_relax_7", false},
  }};
  return tracks;
}

}  // namespace dotwell
