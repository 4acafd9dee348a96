#include <Platform/Storage/DamagedFile.h>

#include <Platform/Storage/StorageLog.h>

#include <Platform/Core/LogExcerpt.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <ctime>
#include <string>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDamagedInfix = ".damaged-";
constexpr std::size_t kDamagedReasonBytes = 160;

std::string damagedTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// A copy's place among its name's copies: the time in its name (it sorts as text), then the
// counter that copies set aside within the same second carry after it.
std::pair<std::string, long> damagedCopyKey(const std::string& prefix, const fs::path& copy) {
  const std::string rest = copy.filename().string().substr(prefix.size());
  const auto dash = rest.find('-');
  const long counter = dash == std::string::npos ? 0 : std::strtol(rest.c_str() + dash + 1, nullptr, 10);
  return {rest.substr(0, dash), counter};
}

std::string damagedPrefix(const fs::path& path) { return path.filename().string() + std::string(kDamagedInfix); }

}  // namespace

std::vector<fs::path> damagedCopiesOf(const fs::path& path) {
  std::vector<fs::path> copies;
  const std::string prefix = damagedPrefix(path);
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(path.parent_path(), ec)) {
    if (item.path().filename().string().rfind(prefix, 0) == 0) copies.push_back(item.path());
  }
  std::sort(copies.begin(), copies.end(), [&](const fs::path& a, const fs::path& b) {
    return damagedCopyKey(prefix, a) < damagedCopyKey(prefix, b);
  });
  return copies;
}

std::optional<fs::path> setAsideDamaged(const fs::path& path, std::string_view why) {
  // A parser's reason may quote what it read of the damaged content: a short excerpt at most.
  const std::string reason = logExcerpt(why, kDamagedReasonBytes);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
  const std::string prefix = damagedPrefix(path);
  const std::string time = damagedTimestamp();
  // Within one second the copies count on from the newest, so the newest always sorts last.
  long counter = 0;
  if (const auto copies = damagedCopiesOf(path); !copies.empty()) {
    const auto newest = damagedCopyKey(prefix, copies.back());
    if (newest.first == time) counter = newest.second + 1;
  }
  const fs::path target = path.parent_path() /
                          (prefix + time + (counter == 0 ? std::string() : "-" + std::to_string(counter)));
  fs::rename(path, target, ec);
  if (ec) {
    storageLog().error("{} cannot be read ({}) nor moved aside ({}); removed", path.filename().string(), reason,
                       ec.message());
    std::error_code removeError;
    fs::remove_all(path, removeError);
    return std::nullopt;
  }
  storageLog().warning("{} cannot be read ({}); moved aside as {}", path.filename().string(), reason,
                       target.filename().string());
  auto copies = damagedCopiesOf(path);
  while (copies.size() > static_cast<std::size_t>(kKeptDamagedCopies)) {
    fs::remove_all(copies.front(), ec);
    copies.erase(copies.begin());
  }
  return target;
}

}  // namespace platform
