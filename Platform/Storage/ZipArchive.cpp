/*
 * Unpacks ZIP archives into a folder and writes new ones, on top of minizip. Extraction walks the
 * entries in archive order: each name is split into checked parts, its parent folders are made or
 * verified, and its data is streamed to a temporary file that is renamed into place. One byte
 * total and one buffer are shared by all entries of a run, so the size limit covers the whole
 * archive. Writing goes the other way: entries are appended to a partial file, which takes its
 * final name only in finish(), and no entry can be added after that. Failures of the archive
 * library are turned into ZipError.
 */
#include <Platform/Storage/ZipArchive.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kZipMaxNameBytes = 4095;
constexpr std::size_t kZipChunkBytes = 256 * 1024;
constexpr int kZipUnixHost = 3;  // "version made by" host of archives that carry Unix modes

[[noreturn]] void zipFail(ZipError::Kind kind, const std::string& message) { throw ZipError(kind, message); }

// The archive's name of an entry as a path below the destination: leading "/" dropped, "." and
// empty parts skipped; a ".." part, a backslash or a NUL makes the archive unsafe.
std::vector<std::string> zipEntryParts(std::string_view name) {
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    zipFail(ZipError::Kind::unsafeEntry, "entry name holds a NUL or a backslash");
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop also runs for the empty part after a final slash, which is then skipped, and ends
  // because start moves past the size. "/a/./b/" gives {"a", "b"}; "/" and "./" give no parts at
  // all, which the caller must handle.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") zipFail(ZipError::Kind::unsafeEntry, "entry name leaves the folder: " + std::string(name));
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// Folders below the destination that were created or checked already: none of them is a link.
class ZipFolders {
 public:
  // The root is taken as given: only the folders below it are examined for links.
  explicit ZipFolders(fs::path root) : root_(std::move(root)) {}

  /// The folder of `parts[0 .. count)`, created as needed; a link or a file on the way refuses.
  fs::path ensure(const std::vector<std::string>& parts, std::size_t count) {
    fs::path folder = root_;
    for (std::size_t i = 0; i < count; ++i) {
      folder /= parts[i];
      // A folder found good once is not looked at again. Extraction itself cannot turn it into
      // something else, since link entries are refused and zipWriteEntry will not replace a
      // folder.
      if (checked_.count(folder.native()) != 0) continue;
      struct stat info {};
      if (::lstat(folder.c_str(), &info) != 0) {
        // EEXIST is accepted because something may have appeared since the lstat. The second lstat
        // then fills `info` with what is really there, so the two type checks below apply to new
        // folders as well as old ones.
        if (errno != ENOENT || (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)) {
          zipFail(ZipError::Kind::writeFailed, "cannot create folder " + folder.string() + ": " + std::strerror(errno));
        }
        if (::lstat(folder.c_str(), &info) != 0) {
          zipFail(ZipError::Kind::writeFailed, "cannot create folder " + folder.string());
        }
      }
      // lstat, unlike stat, reports the link itself, so a link that points to a folder is refused
      // too instead of being followed out of the destination.
      if (S_ISLNK(info.st_mode)) zipFail(ZipError::Kind::unsafeEntry, "a link is in the way: " + folder.string());
      if (!S_ISDIR(info.st_mode)) zipFail(ZipError::Kind::writeFailed, "a file is in the way: " + folder.string());
      checked_.insert(folder.native());
    }
    return folder;
  }

 private:
  fs::path root_;
  std::set<std::string> checked_;
};

// Closes the archive on every way out of extractZip, including the exceptions thrown by its
// helpers.
struct ZipReader {
  unzFile handle;
  ~ZipReader() { unzClose(handle); }
};

// ZIP dates carry no time zone and are read as local time. The library gives the full year while
// std::tm counts from 1900, so 2024 becomes 124; months start at 0 in both. A negative tm_isdst
// lets mktime work out daylight saving, and a date it cannot convert becomes the epoch.
timespec zipEntryTime(const tm_unz& date) {
  std::tm local{};
  local.tm_sec = static_cast<int>(date.tm_sec);
  local.tm_min = static_cast<int>(date.tm_min);
  local.tm_hour = static_cast<int>(date.tm_hour);
  local.tm_mday = static_cast<int>(date.tm_mday);
  local.tm_mon = static_cast<int>(date.tm_mon);
  local.tm_year = static_cast<int>(date.tm_year) - 1900;
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  return timespec{seconds == -1 ? 0 : seconds, 0};
}

// Streams the current entry into a new file beside `target` and puts it in place by rename, so an
// existing file (or a link planted where the entry goes) is replaced, never written through.
void zipWriteEntry(unzFile zip, const fs::path& target, mode_t mode, const timespec& modified, std::uint64_t& written,
                   const ZipLimits& limits, std::vector<char>& buffer) {
  // The temporary file must be in the target's own folder, because rename works only within one
  // file system. mkstemp replaces the X's in place, so `temp` holds the real name afterwards.
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".unzip-XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) zipFail(ZipError::Kind::writeFailed, "cannot write " + target.string() + ": " + std::strerror(errno));
  // Closes the descriptor and deletes the temporary file unless `done` is set, so a failed entry
  // leaves nothing behind. It refers to `temp`, which is declared earlier and therefore outlives
  // it.
  struct Cleanup {
    int fd;
    const std::string& path;
    bool done = false;
    ~Cleanup() {
      if (fd >= 0) ::close(fd);
      if (!done) ::unlink(path.c_str());
    }
  } cleanup{fd, temp};

  if (unzOpenCurrentFile(zip) != UNZ_OK)
    zipFail(ZipError::Kind::corrupt, "damaged entry " + target.filename().string());
  for (;;) {
    const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (read == 0) break;
    if (read < 0) {
      unzCloseCurrentFile(zip);
      zipFail(read == UNZ_CRCERROR ? ZipError::Kind::checksumMismatch : ZipError::Kind::corrupt,
              "damaged data in entry " + target.filename().string());
    }
    // Counts the bytes actually unpacked, not the sizes the headers claim, and adds up over all
    // entries. The check comes before the write, so data beyond the limit never reaches the file;
    // a total of exactly maxTotalBytes is still accepted.
    written += static_cast<std::uint64_t>(read);
    if (written > limits.maxTotalBytes) {
      unzCloseCurrentFile(zip);
      zipFail(ZipError::Kind::tooLarge,
              "the archive holds more than " + std::to_string(limits.maxTotalBytes) + " bytes");
    }
    // write may take only part of the data or be interrupted by a signal, so it repeats from
    // `offset` until the chunk is out.
    for (int offset = 0; offset < read;) {
      const ssize_t n = ::write(fd, buffer.data() + offset, static_cast<std::size_t>(read - offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        unzCloseCurrentFile(zip);
        zipFail(ZipError::Kind::writeFailed, "cannot write " + target.string() + ": " + std::strerror(errno));
      }
      offset += static_cast<int>(n);
    }
  }
  // The library compares the checksum when a fully read entry is closed, so this result has to be
  // checked before the rename puts the data in place.
  if (const int closed = unzCloseCurrentFile(zip); closed != UNZ_OK) {
    zipFail(closed == UNZ_CRCERROR ? ZipError::Kind::checksumMismatch : ZipError::Kind::corrupt,
            "entry " + target.filename().string() + " does not match its checksum");
  }
  ::fchmod(fd, mode);
  // The times are set after the last write, which would otherwise move the modification time to
  // now.
  const timespec times[2] = {modified, modified};
  ::futimens(fd, times);
  if (::close(cleanup.fd) != 0) {
    // The descriptor is given up even when close fails; -1 keeps Cleanup from closing the same
    // number again.
    cleanup.fd = -1;
    zipFail(ZipError::Kind::writeFailed, "cannot write " + target.string() + ": " + std::strerror(errno));
  }
  cleanup.fd = -1;
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    zipFail(ZipError::Kind::writeFailed, "a folder is in the way: " + target.string());
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    zipFail(ZipError::Kind::writeFailed, "cannot write " + target.string() + ": " + std::strerror(errno));
  }
  cleanup.done = true;
}

void zipCheck(int status, const char* what) {
  if (status != ZIP_OK) zipFail(ZipError::Kind::writeFailed, std::string("cannot write the archive: ") + what);
}

}  // namespace

// Stops with an exception at the first bad entry; entries already put in place stay there. When
// two entries have the same name, the later one replaces the earlier.
void extractZip(const fs::path& archive, const fs::path& destination, const ZipLimits& limits) {
  ZipReader reader{unzOpen64(archive.c_str())};
  if (reader.handle == nullptr)
    zipFail(ZipError::Kind::cannotOpen, "cannot open " + archive.string() + " as a ZIP archive");
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(reader.handle, &global) != UNZ_OK)
    zipFail(ZipError::Kind::corrupt, "damaged archive directory");
  if (global.number_entry > limits.maxEntries) {
    zipFail(ZipError::Kind::tooLarge, "the archive holds more than " + std::to_string(limits.maxEntries) + " entries");
  }
  std::error_code ec;
  fs::create_directories(destination, ec);
  if (ec) zipFail(ZipError::Kind::writeFailed, "cannot create " + destination.string() + ": " + ec.message());

  ZipFolders folders(destination);
  std::vector<char> buffer(kZipChunkBytes);
  std::uint64_t written = 0;
  std::size_t entries = 0;
  int status = unzGoToFirstFile(reader.handle);
  for (; status == UNZ_OK; status = unzGoToNextFile(reader.handle)) {
    // The count checked above is only what the archive's directory states, so the entries really
    // visited are counted as well.
    if (++entries > limits.maxEntries) {
      zipFail(ZipError::Kind::tooLarge,
              "the archive holds more than " + std::to_string(limits.maxEntries) + " entries");
    }
    unz_file_info64 info{};
    char name[kZipMaxNameBytes + 1] = {};
    if (unzGetCurrentFileInfo64(reader.handle, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      zipFail(ZipError::Kind::corrupt, "damaged entry header");
    }
    // size_filename is the full length even if the name was cut to fit the buffer, so this check
    // must come before the view is built. Building the view from that length, not up to the first
    // NUL, lets zipEntryParts see a NUL inside the name.
    if (info.size_filename > kZipMaxNameBytes) zipFail(ZipError::Kind::unsafeEntry, "entry name too long");
    const std::string_view entryName(name, info.size_filename);
    const std::vector<std::string> parts = zipEntryParts(entryName);

    // The high byte of the version field names the host system. Only for Unix do the upper 16 bits
    // of the attributes hold a mode; otherwise `stored` is 0 and the defaults below apply.
    const bool unixModes = (info.version >> 8) == kZipUnixHost;
    const auto stored = static_cast<mode_t>(unixModes ? (info.external_fa >> 16) : 0);
    if (S_ISLNK(stored)) zipFail(ZipError::Kind::unsafeEntry, "entry is a symbolic link: " + std::string(entryName));
    const bool folder = entryName.ends_with('/') || S_ISDIR(stored);
    mode_t mode = (stored & 07777) != 0 ? (stored & 07777) : (folder ? 0755 : 0644);
    // Drops the set-id and sticky bits and write access for group and others: 04775 becomes 0755,
    // and 0666 becomes 0644.
    mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID | S_ISVTX | S_IWGRP | S_IWOTH));
    // Past this point `parts` has at least one element, which parts.size() - 1 and parts.back()
    // below rely on.
    if (parts.empty()) continue;  // the root itself

    if (folder) {
      const fs::path made = folders.ensure(parts, parts.size());
      ::chmod(made.c_str(), mode | S_IRWXU);  // the owner keeps the right to fill it
      continue;
    }
    const fs::path parent = folders.ensure(parts, parts.size() - 1);
    zipWriteEntry(reader.handle, parent / parts.back(), mode, zipEntryTime(info.tmu_date), written, limits, buffer);
  }
  // The loop ends on any status other than UNZ_OK; only the regular end of the list means that
  // every entry was seen.
  if (status != UNZ_END_OF_LIST_OF_FILE) zipFail(ZipError::Kind::corrupt, "damaged archive directory");
}

struct ZipWriter::Impl {
  fs::path path;
  std::string temp;
  zipFile handle = nullptr;
};

// Everything goes to "<path>.partial", so a file already at `path` stays untouched until finish()
// renames over it.
ZipWriter::ZipWriter(const fs::path& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  impl_->temp = path.string() + ".partial";
  impl_->handle = zipOpen64(impl_->temp.c_str(), APPEND_STATUS_CREATE);
  if (impl_->handle == nullptr) zipFail(ZipError::Kind::writeFailed, "cannot create " + path.string());
}

// An open handle here means finish() was not reached: the library's state is released and the
// partial file deleted, leaving no archive.
ZipWriter::~ZipWriter() {
  if (impl_->handle != nullptr) {
    zipClose(impl_->handle, nullptr);
    ::unlink(impl_->temp.c_str());
  }
}

void ZipWriter::add(std::string_view name, std::string_view bytes, const EntryOptions& options) {
  if (impl_->handle == nullptr) throw std::logic_error("ZipWriter::add after finish");
  zip_fileinfo info{};
  const std::time_t seconds = std::chrono::system_clock::to_time_t(options.modified);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // ZIP dates start in 1980.
  if (local.tm_year < 80) local = std::tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
  info.tmz_date = {static_cast<uInt>(local.tm_sec),  static_cast<uInt>(local.tm_min),
                   static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
                   static_cast<uInt>(local.tm_mon),  static_cast<uInt>(local.tm_year + 1900)};
  std::uint32_t mode = options.mode;
  // Adds the file type when the caller gave permissions only: 0644 becomes 0100644, and 0755 with
  // a name ending in a slash becomes 0040755. extractZip reads the mode back from the same upper
  // 16 bits.
  if ((mode & 0170000) == 0) mode |= name.ends_with('/') ? 0040000 : 0100000;
  info.external_fa = static_cast<uLong>(mode) << 16;
  const std::string entry(name);
  // The host goes into the high byte of the version field, which is where extractZip looks for it.
  // Negative window bits select raw deflate without a zlib header, as ZIP requires. The 64-bit
  // form is requested once the size no longer fits the 32-bit header field.
  zipCheck(zipOpenNewFileInZip4_64(impl_->handle, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   options.stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8,
                                   Z_DEFAULT_STRATEGY, nullptr, 0, (kZipUnixHost << 8) | 20, 0,
                                   bytes.size() >= 0xffffffffu ? 1 : 0),
           "entry header");
  for (std::size_t offset = 0; offset < bytes.size();) {
    // The library takes an unsigned length, so large data goes in pieces of at most 1 GiB: 2.5 GiB
    // takes three calls. Empty data skips the loop and leaves an empty entry, as for folders.
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - offset, 1u << 30));
    zipCheck(zipWriteInFileInZip(impl_->handle, bytes.data() + offset, chunk), "entry data");
    offset += chunk;
  }
  zipCheck(zipCloseFileInZip(impl_->handle), "entry end");
}

// The final slash is what marks the entry as a folder, both for add() when it picks the type bits
// and for extractZip.
void ZipWriter::addFolder(std::string_view name) {
  std::string folder(name);
  if (!folder.ends_with('/')) folder += '/';
  add(folder, {}, EntryOptions{.mode = 0755});
}

// Stores regular files only, so an empty folder leaves no trace in the archive. Each file is held
// in memory whole while it is added, because add() takes its data in one piece.
void ZipWriter::addTree(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory iteration has no defined order; sorting gives the same tree the same entry order
  // each time.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string bytes;
    {
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) zipFail(ZipError::Kind::writeFailed, "cannot read " + file.string());
      char chunk[65536];
      for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(n));
      ::close(fd);
    }
    struct stat info {};
    ::stat(file.c_str(), &info);
    // Names are relative to `folder` and use forward slashes: "folder/a/b.txt" is stored as
    // "a/b.txt".
    add(fs::relative(file, folder).generic_string(), bytes,
        EntryOptions{.mode = static_cast<std::uint32_t>(info.st_mode & 0777),
                     .modified = std::chrono::system_clock::from_time_t(info.st_mtime)});
  }
}

void ZipWriter::finish() {
  if (impl_->handle == nullptr) return;
  const int closed = zipClose(impl_->handle, nullptr);
  // zipClose frees the handle even when it reports an error, so it is cleared before the result is
  // examined; otherwise the destructor would close it a second time.
  impl_->handle = nullptr;
  // The rename comes only after a successful close, because closing writes the archive's
  // directory, without which the file cannot be read.
  if (closed != ZIP_OK || ::rename(impl_->temp.c_str(), impl_->path.c_str()) != 0) {
    ::unlink(impl_->temp.c_str());
    zipFail(ZipError::Kind::writeFailed, "cannot write " + impl_->path.string());
  }
}

}  // namespace platform
