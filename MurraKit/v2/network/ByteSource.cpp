/*
 * Reads a file through C stdio; a null file_ marks the closed state, in which read returns 0,
 * rewind returns false and close does nothing.
 */
#include <v2/network/ByteSource.h>

#include <cerrno>
#include <system_error>

namespace murra::v2::network {

FileByteSource::FileByteSource(const std::filesystem::path& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    throw std::filesystem::filesystem_error("cannot open file for upload", path,
                                            std::error_code(errno, std::generic_category()));
  }
}

FileByteSource::~FileByteSource() { close(); }

std::size_t FileByteSource::read(std::span<char> buffer) {
  if (!file_ || buffer.empty()) return 0;
  const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file_);
  // A zero count alone also means end of file; ferror tells the two apart.
  if (n == 0 && std::ferror(file_)) {
    throw std::filesystem::filesystem_error("cannot read file for upload", path_,
                                            std::error_code(EIO, std::generic_category()));
  }
  return n;
}

bool FileByteSource::rewind() {
  if (!file_) return false;
  // fseek resets the end-of-file flag but not the error flag, which would make a later empty read
  // throw.
  std::clearerr(file_);
  return std::fseek(file_, 0, SEEK_SET) == 0;
}

void FileByteSource::close() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace murra::v2::network
