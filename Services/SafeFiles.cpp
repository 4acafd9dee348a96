/*
 * Opens, reads and writes files relative to folder descriptors, and creates private folders.
 * readBeneath relies on openBeneath, which lets openat2 resolve the path and turns to
 * openComponentwise when the kernel lacks that call; one atomic shared by all threads remembers
 * which it was. Writes fill a temporary file, flush it and rename it, so a reader opens either the
 * old file or the complete new one. A crash in between leaves the temporary file, which
 * removeInterruptedWrites recognises by its name.
 */
#include <Services/SafeFiles.h>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace dotwell::services {

namespace fs = std::filesystem;

namespace {

// 0: not tried yet, 1: the kernel has openat2, -1: it does not.
std::atomic<int> openat2Support{0};

// Drops a leading "/", "." and empty parts: "/a/./b/" gives "a" and "b". ".." is kept, because
// removing it would name another file.
std::vector<std::string> partsOf(const fs::path& relative) {
  std::vector<std::string> parts;
  for (const auto& part : relative.relative_path()) {
    const std::string text = part.string();
    if (text.empty() || text == ".") continue;
    parts.push_back(text);
  }
  return parts;
}

// Opens each part relative to the folder before it, so that O_NOFOLLOW applies to all of them; on
// a whole path it would cover just the last. The caller owns the returned descriptor; -1 means
// failure.
int openComponentwise(int rootFd, const std::vector<std::string>& parts, int flags, mode_t mode) {
  int current = rootFd;
  FileHandle walked;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // openat knows no root to stop at, so ".." could climb out. It is refused even in "a/../b",
    // which would stay inside.
    if (parts[i] == "..") {
      errno = EXDEV;
      return -1;
    }
    const bool last = i + 1 == parts.size();
    const int fd = last ? ::openat(current, parts[i].c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                        : ::openat(current, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      // O_DIRECTORY | O_NOFOLLOW on a link to a folder answers ENOTDIR; it is a link all the same.
      if (!last && errno == ENOTDIR) {
        struct stat info {};
        if (::fstatat(current, parts[i].c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
          errno = ELOOP;
      }
      return -1;
    }
    if (last) return fd;
    // walked keeps the folder open while current refers to it. rootFd is not taken over and stays
    // the caller's.
    walked = FileHandle(fd);
    current = walked.get();
  }
  // An empty relative path names the root itself.
  return ::openat(rootFd, ".", flags | O_CLOEXEC, mode);
}

}  // namespace

FileHandle openBeneath(const fs::path& root, const fs::path& relative, int flags) {
  const mode_t mode = 0600;
  FileHandle rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!rootFd.isOpen()) return {};
  const std::vector<std::string> parts = partsOf(relative);
  std::string joined;
  for (const auto& part : parts) joined += (joined.empty() ? "" : "/") + part;
  // An empty path would fail with ENOENT; "." asks for the root itself.
  if (joined.empty()) joined = ".";
  // Threads may race on the first calls, but they learn the same answer and no other data depends
  // on it, so relaxed order is enough.
  if (openat2Support.load(std::memory_order_relaxed) >= 0) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_NOFOLLOW | O_CLOEXEC);
    // Unlike open, openat2 rejects a non-zero mode with EINVAL when no file is to be created.
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, rootFd.get(), joined.c_str(), &how, sizeof how);
    if (fd >= 0) {
      openat2Support.store(1, std::memory_order_relaxed);
      FileHandle handle(static_cast<int>(fd));
      // The umask may have removed bits at creation, so the mode is set again; a file that already
      // existed gets it too.
      if ((flags & O_CREAT) != 0) ::fchmod(handle.get(), mode);
      return handle;
    }
    // Only ENOSYS says that the call is absent. Other errors, such as ENOENT or ELOOP, are the
    // answer for this path and do not lead to the fallback.
    if (errno != ENOSYS) return {};
    openat2Support.store(-1, std::memory_order_relaxed);
  }
  FileHandle handle(openComponentwise(rootFd.get(), parts, flags, mode));
  if (handle.isOpen() && (flags & O_CREAT) != 0) ::fchmod(handle.get(), mode);
  return handle;
}

std::optional<std::string> readBeneath(const fs::path& root, const fs::path& relative, std::size_t maxBytes,
                                       bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  FileHandle file = openBeneath(root, relative, O_RDONLY);
  if (!file.isOpen()) return std::nullopt;
  struct stat info {};
  // fstat asks about the open descriptor, so the file checked is the one read, even if its name is
  // replaced meanwhile.
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (static_cast<std::size_t>(info.st_size) > maxBytes) {
    if (tooLarge) *tooLarge = true;
    return std::nullopt;
  }
  std::string bytes;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    // The file can grow after fstat, so the limit holds here too: with maxBytes 100 and 90 bytes
    // kept, a read of 20 ends the call.
    if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
      if (tooLarge) *tooLarge = true;
      return std::nullopt;
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

void writeBeneathAtomically(const fs::path& folder, std::string_view name, std::string_view data) {
  const std::string target(name);
  const auto fail = [&](const char* what) {
    throw std::runtime_error(std::string("cannot ") + what + " " + target + ": " +
                             std::generic_category().message(errno));
  };
  if (target.empty() || target.find('/') != std::string::npos || target == "." || target == "..") {
    // fail takes its reason from errno, and no system call has set it yet.
    errno = EINVAL;
    fail("write");
  }
  // The folder itself must not be a link either (a link in its place would take the write outside).
  FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.isOpen()) fail("open the folder of");
  thread_local std::mt19937_64 random{std::random_device{}()};
  // The leading '.' and ".tmp-" are what removeInterruptedWrites looks for. Cutting the target to
  // 100 bytes keeps the name within the usual limit of 255: 1 + 100 + 5 + at most 20 digits is
  // 126.
  const std::string temporary = "." + target.substr(0, 100) + ".tmp-" + std::to_string(random());
  // O_EXCL fails if the name exists, so two writers cannot share one temporary file.
  FileHandle file(::openat(dir.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.isOpen()) fail("create a temporary file for");
  ::fchmod(file.get(), 0600);
  const auto discard = [&] { ::unlinkat(dir.get(), temporary.c_str(), 0); };
  for (std::size_t done = 0; done < data.size();) {
    const ssize_t wrote = ::write(file.get(), data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      discard();
      fail("write");
    }
    // write may take less than it was given: after 4 of 10 bytes the next round starts at byte 4
    // and offers 6.
    done += static_cast<std::size_t>(wrote);
  }
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (::fsync(file.get()) != 0) {
    discard();
    fail("flush");
  }
  // renameat replaces a link at the target rather than writing through it.
  if (::renameat(dir.get(), temporary.c_str(), dir.get(), target.c_str()) != 0) {
    discard();
    fail("rename");
  }
  ::fsync(dir.get());
}

void makePrivateFolder(const fs::path& folder) {
  std::error_code ec;
  const auto status = fs::symlink_status(folder, ec);
  if (fs::is_symlink(status)) {
    throw std::runtime_error(folder.filename().string() + " is a link, not a folder");
  }
  if (!fs::exists(status)) {
    // Missing parents are made first, by recursion: for "/s/a/b" with only "/s" present, "a" and
    // then "b". Parents that exist keep their mode. The root is its own parent, which ends the
    // climb.
    if (folder.has_parent_path() && folder.parent_path() != folder) {
      if (!fs::exists(folder.parent_path(), ec)) makePrivateFolder(folder.parent_path());
    }
    // EEXIST means that someone else made the entry since the check; whether it is a folder is
    // tested next.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      throw std::runtime_error("cannot create the folder " + folder.filename().string() + ": " +
                               std::generic_category().message(errno));
    }
  }
  if (!fs::is_directory(fs::symlink_status(folder, ec))) {
    throw std::runtime_error(folder.filename().string() + " is not a folder");
  }
  // Sets the mode whatever the umask did to mkdir, and also on a folder that was there before.
  if (::chmod(folder.c_str(), 0700) != 0) {
    throw std::runtime_error("cannot make " + folder.filename().string() +
                             " private: " + std::generic_category().message(errno));
  }
}

// A write still in progress has a file of the same form, so call this only while nothing writes to
// the folder.
std::size_t removeInterruptedWrites(const fs::path& folder) {
  std::size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // ".game.tmp-42" is taken; "game.tmp-42" and ".game" are left alone.
    if (name.size() < 2 || name.front() != '.' || name.find(".tmp-") == std::string::npos) continue;
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    if (fs::remove(it->path(), ec)) ++removed;
  }
  return removed;
}

}  // namespace dotwell::services
