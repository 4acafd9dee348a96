/*
 * Checks and reads old files under the documents folder, and takes typed values out of their JSON.
 * `readDocument` lets `entryKind` classify the path before any content is read, so a link or
 * folder is refused and an absent file gives none. The JSON getters build on `jsonMember` and
 * answer none for an absent key or another type, so callers need no type checks of their own.
 */
#include <Saves/Import/LegacyFiles.h>

#include <Platform/Storage/AtomicFile.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace dotwell::legacy_files {

namespace {

// One plain name: no separator, not "." or "..".
bool isPlainName(std::string_view name) {
  // An embedded NUL would cut the path short at `c_str()`, and `lstat` would then look at another
  // name than the one checked.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

// Walks the path one part at a time: for "a/b" it checks that "a" is a real folder, then that "b"
// is a regular file. An empty part, as in "a//b" or "a/", ends as `Other`.
EntryKind entryKind(const std::filesystem::path& documents, std::string_view relative) {
  std::filesystem::path current = documents;
  std::string_view rest = relative;
  for (;;) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (!isPlainName(part)) return EntryKind::Other;
    current /= std::string(part);
    struct stat info {};
    // `Missing` is kept for ENOENT; a denied or otherwise failed look must not pass for an absent
    // file.
    if (::lstat(current.c_str(), &info) != 0) return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
    if (slash == std::string_view::npos) return S_ISREG(info.st_mode) ? EntryKind::RegularFile : EntryKind::Other;
    if (!S_ISDIR(info.st_mode)) return EntryKind::Other;  // a link or a file on the way
    rest = rest.substr(slash + 1);
  }
}

std::optional<std::string> readDocument(const std::filesystem::path& documents, std::string_view fileName,
                                        std::size_t maxBytes) {
  // Stricter than `entryKind`, which would also accept a file inside a folder.
  if (!isPlainName(fileName)) throw std::runtime_error("not a plain file name");
  switch (entryKind(documents, fileName)) {
    case EntryKind::Missing:
      return std::nullopt;
    case EntryKind::Other:
      throw std::runtime_error("a link, a folder or another kind of file");
    case EntryKind::RegularFile:
      break;
  }
  return platform::readFile(documents / std::string(fileName), maxBytes);
}

const nlohmann::json* jsonMember(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> jsonInteger(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = jsonMember(object, key);
  if (!value) return std::nullopt;
  // Tested first because `is_number_integer` is also true for unsigned numbers.
  // 9223372036854775808 is one above the signed maximum and gives none instead of wrapping to a
  // negative value.
  if (value->is_number_unsigned()) {
    const auto unsignedValue = value->get<std::uint64_t>();
    if (!std::in_range<std::int64_t>(unsignedValue)) return std::nullopt;
    return static_cast<std::int64_t>(unsignedValue);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  return std::nullopt;
}

std::optional<std::string> jsonText(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = jsonMember(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<bool> jsonBool(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = jsonMember(object, key);
  if (!value || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

// `text` is a by-value view that both lambdas shorten from the front, so the order of the calls
// below is the grammar. "2024-1-5" is consumed as 2024, dash, 1, dash, 5, and must then be empty.
std::optional<platform::CalendarDay> parseDay(std::string_view text) {
  // Digits, '-', digits, '-', digits; nothing before or after.
  auto number = [&text](std::size_t minDigits, std::size_t maxDigits) -> std::optional<long> {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // The whole run of digits is counted before the limits apply, so "123" as a month is refused,
    // not read as 12 with a rest.
    if (digits < minDigits || digits > maxDigits) return std::nullopt;
    long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + digits, value);
    if (result.ec != std::errc()) return std::nullopt;
    text.remove_prefix(digits);
    return value;
  };
  auto dash = [&text]() {
    if (text.empty() || text.front() != '-') return false;
    text.remove_prefix(1);
    return true;
  };
  const auto year = number(1, 6);
  if (!year || !dash()) return std::nullopt;
  const auto month = number(1, 2);
  if (!month || !dash()) return std::nullopt;
  const auto day = number(1, 2);
  if (!day || !text.empty()) return std::nullopt;
  // The month must be in range before `daysInMonth` is asked, and the day positive before the
  // casts to unsigned. "2023-2-29" passes here and fails on the next line, as that February has 28
  // days.
  if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
  if (*day > platform::daysInMonth(static_cast<int>(*year), static_cast<unsigned>(*month))) return std::nullopt;
  return platform::CalendarDay{static_cast<int>(*year), static_cast<unsigned>(*month), static_cast<unsigned>(*day)};
}

}  // namespace dotwell::legacy_files
