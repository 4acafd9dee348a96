#include <core/DiskUsage.h>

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
  for (const auto& entry : fs::directory_iterator(path)) total += computeDiskUsageInKo(entry.path());
  return total;
}

}  // namespace murra::core
