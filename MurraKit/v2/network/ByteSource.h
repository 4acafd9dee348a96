#pragma once
// A readable source of bytes for streamed uploads: read in pieces, closed once the upload ends
// (or fails). `FileByteSource` reads a file from disk, so an upload never holds the whole file.
// Used by one thread at a time.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <span>

namespace murra::v2::network {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Fills `buffer` with the next bytes and returns how many; 0 at the end. Throws on a read error.
  virtual std::size_t read(std::span<char> buffer) = 0;
  /// Goes back to the first byte, for a resend; false when the source cannot.
  virtual bool rewind() = 0;
  /// Releases the source; later reads return 0. Idempotent.
  virtual void close() = 0;
};

class FileByteSource final : public ByteSource {
 public:
  /// Opens `path` for reading; throws std::filesystem::filesystem_error when it cannot.
  explicit FileByteSource(const std::filesystem::path& path);
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  std::size_t read(std::span<char> buffer) override;
  bool rewind() override;
  void close() override;

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace murra::v2::network
