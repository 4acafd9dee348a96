#include <Platform/Storage/ContainerLock.h>

#include <Platform/Storage/StorageError.h>

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace platform {

std::optional<ContainerLock> ContainerLock::acquire(const std::filesystem::path& root) {
  const auto path = root / kFileName;
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    throw StorageError("open", path, errno);
  }
  detail::FileDescriptor owned(fd);
  int locked = -1;
  do {
    locked = ::flock(owned.get(), LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    if (errno == EWOULDBLOCK) return std::nullopt;
    throw StorageError("lock", path, errno);
  }
  return ContainerLock(std::move(owned));
}

}  // namespace platform
