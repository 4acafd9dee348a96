/*
 * Keeps one mutex-guarded list of distinct image names for the process, which `recordImageName`
 * fills only between a start and a stop. Stopping turns the list into newline-terminated text, and
 * `parseImageNames` splits such text back into names for `warmImageNamed`.
 */
#include <Platform/UI/Graphics/ImageWarmUp.h>

#include <Platform/UI/Graphics/Image.h>

#include <mutex>
#include <optional>
#include <set>

namespace platform::ui {

namespace {

// A name longer than this is no package image's: it is not kept.
constexpr std::size_t kMaxRecordedNameLength = 256;

struct ImageNameRecord {
  std::mutex mutex;
  bool recording = false;
  std::vector<std::string> names;
  // Mirrors `names` for the duplicate test; `std::less<>` lets `contains` take a string_view
  // without building a string.
  std::set<std::string, std::less<>> seen;
};

ImageNameRecord& imageNameRecord() {
  static ImageNameRecord record;
  return record;
}

}  // namespace

void startRecordingImageNames() {
  auto& record = imageNameRecord();
  std::lock_guard lock(record.mutex);
  record.recording = true;
  record.names.clear();
  record.seen.clear();
}

std::string stopRecordingImageNames() {
  auto& record = imageNameRecord();
  std::lock_guard lock(record.mutex);
  record.recording = false;
  std::string text;
  for (const auto& name : record.names) {
    text += name;
    text += '\n';
  }
  record.names.clear();
  record.seen.clear();
  return text;
}

std::vector<std::string> parseImageNames(std::string_view record) {
  std::vector<std::string> names;
  while (!record.empty()) {
    const auto end = record.find('\n');
    // Without a newline `end` is npos and the rest is taken, so "a\n\nb" gives a and b.
    const auto line = record.substr(0, end);
    if (!line.empty() && line.size() <= kMaxRecordedNameLength) names.emplace_back(line);
    // npos + 1 wraps to 0: without this break nothing would be removed and the loop would not end.
    if (end == std::string_view::npos) break;
    record.remove_prefix(end + 1);
  }
  return names;
}

void warmImageNamed(std::string_view name) { (void)Image::named(name); }

namespace detail {

void recordImageName(std::string_view name) {
  auto& record = imageNameRecord();
  std::lock_guard lock(record.mutex);
  // A name holding a newline would be parsed back as two.
  if (!record.recording || record.names.size() >= kMaxRecordedImageNames || name.size() > kMaxRecordedNameLength ||
      name.find('\n') != std::string_view::npos || record.seen.contains(name))
    return;
  record.seen.emplace(name);
  record.names.emplace_back(name);
}

}  // namespace detail

}  // namespace platform::ui
