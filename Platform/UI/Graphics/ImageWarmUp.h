#pragma once
// The package images a stretch of work asks for by name, recorded so that a later run can decode
// them before it needs them. `Image::named` decodes a file the first time it is asked for and
// keeps it: a screen whose first frame shows dozens of icons and pictures pays for every decode in
// that frame unless they were made while the app had nothing else to do.
//
// A record is text, one name a line, so it can be kept in a file from one run to the next; a line
// that names no image only costs a look-up. Any thread: the record is shared by the process, and
// the images decoded go to the one shared cache `Image::named` reads.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

/// Starts recording each name `Image::named` is asked for, on any thread, until
/// `stopRecordingImageNames`; each once, at most `kMaxRecordedImageNames`. A call while recording
/// starts afresh.
void startRecordingImageNames();
inline constexpr std::size_t kMaxRecordedImageNames = 512;
/// Ends the recording and returns its record, the names in the order they were first asked for.
/// Empty when nothing was recorded.
std::string stopRecordingImageNames();
/// The names of `record`, in its order; empty lines are skipped.
std::vector<std::string> parseImageNames(std::string_view record);
/// Decodes the image `name` names into the shared cache, as its first `Image::named` would.
void warmImageNamed(std::string_view name);

namespace detail {
/// Called by `Image::named` with every name it is asked for.
void recordImageName(std::string_view name);
}  // namespace detail

}  // namespace platform::ui
