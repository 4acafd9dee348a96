#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>

#include <Platform/Storage/DamagedFile.h>

#include <Platform/Storage/StorageLog.h>
#include <Platform/Storage/AtomicFileTestHooks.h>
#include <Platform/Storage/FileDescriptor.h>
#include <Platform/Storage/StorageFull.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

namespace platform {

namespace {

using detail::FileDescriptor;

std::string randomSuffix() {
  static std::atomic<std::uint64_t> counter{0};
  thread_local std::mt19937_64 engine{std::random_device{}()};
  std::uint64_t value = engine() ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kHex[value & 0xF];
  return text;
}

// The temporary file is hidden and its name stays short enough for any target name.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path) {
  std::string base = path.filename().string();
  if (base.size() > 100) base.resize(100);
  return path.parent_path() / ("." + base + ".tmp-" + randomSuffix());
}

void writeAll(int fd, const std::byte* data, std::size_t size, const std::filesystem::path& temp) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw StorageError("write", temp, errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void syncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    storageLog().warning("could not open {} to flush a rename: {}", folder.string(),
                         std::generic_category().message(errno));
    return;
  }
  FileDescriptor guard{fd};
  // The new content is already in place: a failed folder flush only weakens durability across a
  // power loss, so it is reported, not thrown as if the write had not happened.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    storageLog().warning("could not flush folder {}: {}", folder.string(), std::generic_category().message(errno));
  }
}

void writeAtomically(const std::filesystem::path& path, std::span<const std::byte> data, std::filesystem::perms mode,
                     AtomicWriteFlush flush) {
  if (path.filename().empty()) throw StorageError("atomic write", path, EINVAL, "no file name");
  const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  const auto rawMode = static_cast<mode_t>(mode & std::filesystem::perms::mask);

  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = temporaryPathFor(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, rawMode);
    if (fd < 0 && errno != EEXIST) throw StorageError("create temporary file", temp, errno);
  }
  if (fd < 0) throw StorageError("create temporary file", temp, EEXIST);

  FileDescriptor file{fd};
  try {
    // open() narrows the mode by the umask; callers ask for an exact mode (0600 for secrets).
    if (::fchmod(file.get(), rawMode) != 0) throw StorageError("chmod", temp, errno);
    writeAll(file.get(), data.data(), data.size(), temp);
    if (flush == AtomicWriteFlush::beforeReturn && ::fsync(file.get()) != 0) throw StorageError("fsync", temp, errno);
    if (file.close() != 0) throw StorageError("close", temp, errno);
    if (auto hook = detail::AtomicFileTestHooks::beforeRename()) hook(temp);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      const int renameError = errno;
      // A folder of the container where the file belongs would refuse this write, and every later
      // one: it is set aside as damaged (one line) and the file written in its place.
      std::error_code ec;
      if ((renameError != EISDIR && renameError != ENOTEMPTY && renameError != EEXIST) || !isInsideContainer(path) ||
          !std::filesystem::is_directory(std::filesystem::symlink_status(path, ec)) ||
          !setAsideDamaged(path, "a folder where a file belongs"))
        throw StorageError("rename", path, renameError);
      if (::rename(temp.c_str(), path.c_str()) != 0) throw StorageError("rename", path, errno);
    }
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (flush == AtomicWriteFlush::beforeReturn) syncFolder(folder);
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& path, std::span<const std::byte> data,
                         std::filesystem::perms mode, AtomicWriteFlush flush) {
  try {
    writeAtomically(path, data, mode, flush);
  } catch (const StorageError& e) {
    // The person hears of a full disk once, whichever file met it first.
    StorageFull::noteWriteFailed(e.code());
    throw;
  }
  StorageFull::noteWriteSucceeded();
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view data, std::filesystem::perms mode,
                         AtomicWriteFlush flush) {
  writeFileAtomically(path, std::as_bytes(std::span<const char>(data.data(), data.size())), mode, flush);
}

void flushToDisk(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno != ENOENT) {
      storageLog().warning("could not open {} to flush it: {}", path.string(), std::generic_category().message(errno));
    }
    return;
  }
  FileDescriptor file{fd};
  if (::fsync(file.get()) != 0) {
    storageLog().warning("could not flush {}: {}", path.string(), std::generic_category().message(errno));
    return;
  }
  syncFolder(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw StorageError("open", path, errno);
  }
  FileDescriptor file{fd};
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw StorageError("stat", path, errno);
  if (!S_ISREG(info.st_mode)) throw StorageError("read", path, EINVAL, "not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    throw StorageError("read", path, EFBIG, "larger than " + std::to_string(maxBytes) + " bytes");
  }

  // The size is only a hint: the file may grow while it is read, so the limit is enforced on
  // what is actually read.
  std::string content;
  content.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  for (;;) {
    if (filled == content.size()) {
      if (content.size() > maxBytes) {
        throw StorageError("read", path, EFBIG, "larger than " + std::to_string(maxBytes) + " bytes");
      }
      content.resize(std::min(maxBytes + 1, std::max<std::size_t>(content.size() * 2, 4096)));
    }
    ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw StorageError("read", path, errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > maxBytes) {
    throw StorageError("read", path, EFBIG, "larger than " + std::to_string(maxBytes) + " bytes");
  }
  content.resize(filled);
  return content;
}

}  // namespace platform
