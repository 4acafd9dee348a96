#pragma once
// GET /content/<relative path>: the files of the content folder, read-only.
//
// A "Range" of bytes ("bytes=a-b", "bytes=a-", "bytes=-n") is answered 206 with that part and its
// "Content-Range", or 416 when it starts past the end; a list of ranges or a malformed one gets
// the whole file (200), as players that probe with ranges expect of a static server.
//
// The relative path is confined to the folder: ".." parts (also when sent percent-encoded),
// absolute paths and symbolic links that lead outside are answered 404, exactly like missing
// files, so the answer says nothing about what lies outside.
#include <Services/ServiceModule.h>

#include <filesystem>
#include <string_view>

namespace dotwell::services {

/// Reads the folder only; its handler runs on any worker thread.
class ContentModule final : public ServiceModule {
 public:
  static constexpr const char* kPattern = "/content/*path";
  /// Larger files are refused (500) rather than read whole into memory.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

  explicit ContentModule(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

  std::string name() const override { return "content"; }
  void registerRoutes(Router& router) override;

  /// The content type for a file name, by its extension (case-insensitive).
  static std::string_view contentType(const std::filesystem::path& file);

  /// What a "Range" header asks of a file of `size` bytes: the whole file, the bytes
  /// `first`...`last` (inclusive), or nothing it can serve.
  struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::size_t first = 0;
    std::size_t last = 0;
  };
  static ByteRange byteRange(std::string_view header, std::size_t size);

 private:
  Response serve(const Request& request) const;

  std::filesystem::path contentDir_;
};

}  // namespace dotwell::services
