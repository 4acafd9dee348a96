#include <Saves/Import/LegacyFiles.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace dotwell::legacy_files {

namespace {

// Closes a descriptor when it goes.
class LegacyFd {
 public:
  explicit LegacyFd(int fd) : fd_(fd) {}
  ~LegacyFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  LegacyFd(const LegacyFd&) = delete;
  LegacyFd& operator=(const LegacyFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::runtime_error legacyReadError(std::string_view what, int error) {
  return std::runtime_error(std::string(what) + ": " + std::strerror(error));
}

// One plain name: no separator, not "." or "..".
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

EntryKind entryKind(const std::filesystem::path& documents, std::string_view relative) {
  std::filesystem::path current = documents;
  std::string_view rest = relative;
  for (;;) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (!isPlainName(part)) return EntryKind::Other;
    current /= std::string(part);
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
    if (slash == std::string_view::npos) return S_ISREG(info.st_mode) ? EntryKind::RegularFile : EntryKind::Other;
    if (!S_ISDIR(info.st_mode)) return EntryKind::Other;  // a link or a file on the way
    rest = rest.substr(slash + 1);
  }
}

std::optional<std::string> readDocument(const std::filesystem::path& documents, std::string_view fileName,
                                        std::size_t maxBytes) {
  if (!isPlainName(fileName)) throw std::runtime_error("not a plain file name");
  const int folderFd = ::open(documents.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw legacyReadError("open folder", errno);
  }
  LegacyFd folder(folderFd);
  // No link is followed and a FIFO does not block the open.
  const int fd = ::openat(folder.get(), std::string(fileName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw legacyReadError("open", errno);
  }
  LegacyFd file(fd);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw legacyReadError("stat", errno);
  if (!S_ISREG(info.st_mode)) throw std::runtime_error("not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) throw std::runtime_error("larger than the limit");
  std::string content(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == content.size()) {
      // The file may have grown since it was measured: the limit holds for what is read.
      if (content.size() > maxBytes) throw std::runtime_error("larger than the limit");
      content.resize(std::min(maxBytes + 1, std::max<std::size_t>(content.size() * 2, 4096)));
    }
    const ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw legacyReadError("read", errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > maxBytes) throw std::runtime_error("larger than the limit");
  content.resize(filled);
  return content;
}

const nlohmann::json* jsonMember(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> jsonInteger(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = jsonMember(object, key);
  if (!value) return std::nullopt;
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

std::optional<platform::CalendarDay> parseDay(std::string_view text) {
  // Digits, '-', digits, '-', digits; nothing before or after.
  auto number = [&text](std::size_t minDigits, std::size_t maxDigits) -> std::optional<long> {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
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
  if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
  if (*day > platform::daysInMonth(static_cast<int>(*year), static_cast<unsigned>(*month))) return std::nullopt;
  return platform::CalendarDay{static_cast<int>(*year), static_cast<unsigned>(*month), static_cast<unsigned>(*day)};
}

}  // namespace dotwell::legacy_files
