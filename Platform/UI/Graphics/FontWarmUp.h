#pragma once
// The fonts a stretch of text work uses, recorded so that a later run can load them before it
// needs them. Pango matches a face at a size the first time a thread lays text out or draws it
// with them (a millisecond or more each, with threads of its own started for the match): a screen
// whose first frame uses dozens of sizes pays for all of them in that frame unless they were
// loaded while the app had nothing else to do.
//
// A record is text, one use a line (the font description, and for a draw the kind of surface and
// the linear part of its transform), so it can be kept in a file from one run to the next.
// Reading one skips every line it does not understand: a damaged or outdated record only warms
// less. Recording and warming act on the calling thread's fonts only (Pango keeps them per
// thread); text on other threads is neither recorded nor warmed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

struct FontUse {
  enum class Target {
    Measuring,  // laid out to be measured
    Image,      // drawn on an image surface
    Recording,  // drawn on a recording surface
  };
  Target target = Target::Measuring;
  std::string description;                // Pango's font description
  double xx = 1, yx = 0, xy = 0, yy = 1;  // a draw's transform, without its translation
  friend bool operator==(const FontUse&, const FontUse&) = default;
};

/// Starts recording, on the calling thread, each font its text is measured or drawn with, until
/// `stopRecordingFontUses`. At most `kMaxRecordedFontUses` are kept; a call while recording
/// starts afresh.
void startRecordingFontUses();
inline constexpr std::size_t kMaxRecordedFontUses = 512;
/// Ends the calling thread's recording and returns its record: each use once, in the order they
/// were first made. Empty when nothing was recorded.
std::string stopRecordingFontUses();
/// The uses of `record`, in its order; lines that are not one are skipped.
std::vector<FontUse> parseFontUses(std::string_view record);
/// The record of `uses` (what `parseFontUses` reads back).
std::string formatFontUses(const std::vector<FontUse>& uses);
/// Loads the font `use` names on the calling thread, as measuring or drawing text with it does.
void warmFontUse(const FontUse& use);

}  // namespace platform::ui
