#include <core/DiskUsage.h>

#include <core/MurraLog.h>

namespace murra::core {

std::int64_t computeDiskUsageInKo(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return 0;
  if (fs::is_regular_file(status)) {
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size / 1000);
  }
  if (!fs::is_directory(status)) return 0;
  std::int64_t total = 0;
  fs::directory_iterator it(path, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) total += computeDiskUsageInKo(it->path());
  if (ec) storageLog().warning("Disk usage of {} counts only what could be read: {}", path.string(), ec.message());
  return total;
}

}  // namespace murra::core
