#pragma once
// GET /raw_files/<file id>: the raw-files CDN, serving the files of the content folder's
// "raw_files" subfolder as bytes (cell-animation files, and any other file kept there), and, as
// the image CDN of development does, the files uploaded through the community file service
// (avatars), looked up by their id when the content folder has no such file.
//
// The id is checked before it becomes a path: 1 to 512 bytes, no control characters or
// backslashes, and made of "/"-separated parts that are neither empty nor start with "." (so no
// "..", no hidden files); a malformed id is answered 400. The path is then confined to the
// folder: a symbolic link that leads outside, a folder or a missing file is answered 404.
#include <Services/ServiceModule.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell::services {

/// Reads the folder only; its handler runs on any worker thread.
class RawFilesModule final : public ServiceModule {
 public:
  static constexpr const char* kPattern = "/raw_files/*id";
  static constexpr const char* kFolderName = "raw_files";
  static constexpr std::size_t kMaxIdBytes = 512;
  /// Larger files are refused (500) rather than read whole into memory.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

  /// `uploadsFolder`: where the community file service keeps uploaded files (empty: none served).
  explicit RawFilesModule(std::filesystem::path contentDir, std::filesystem::path uploadsFolder = {})
      : folder_(std::move(contentDir) / kFolderName), uploads_(std::move(uploadsFolder)) {}

  std::string name() const override { return "raw_files"; }
  void registerRoutes(Router& router) override;

  /// True for an id this route accepts (see above).
  static bool isValidId(std::string_view id);

 private:
  Response serve(const Request& request) const;
  std::optional<Response> serveUpload(const std::string& id) const;

  std::filesystem::path folder_;
  std::filesystem::path uploads_;
};

}  // namespace dotwell::services
