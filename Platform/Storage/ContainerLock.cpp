#include <Platform/Storage/ContainerLock.h>

#include <Platform/Storage/DamagedFile.h>
#include <Platform/Storage/StorageError.h>

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace platform {

std::optional<ContainerLock> ContainerLock::acquire(const std::filesystem::path& root) {
  const auto path = root / kFileName;
  const auto openLockFile = [&] {
    int opened = -1;
    do {
      opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (opened < 0 && errno == EINTR);
    return opened;
  };
  int fd = openLockFile();
  // A folder or a link where the lock file belongs must not keep the app from starting: it is
  // set aside like any damaged file, and the lock made anew.
  if (fd < 0 && (errno == EISDIR || errno == ELOOP)) {
    setAsideDamaged(path, "not a lock file");
    fd = openLockFile();
  }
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
