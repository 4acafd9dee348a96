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
  // The throwing forms: a listing that fails (the folder vanished, no permission) is the
  // caller's failure, never a smaller figure reported as the usage.
  for (fs::directory_iterator it(path), end; it != end; ++it) total += computeDiskUsageInKo(it->path());
  return total;
}

}  // namespace murra::core
