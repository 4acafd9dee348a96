/*
 * Answers requests for stored files in two steps: the content folder is tried first, and an id
 * with no regular file there is then looked up among the uploads. serve checks the id before any
 * path is built, confines the path to its folder and leaves the reading to readBeneath, which
 * resolves the path again from the root.
 */
#include <Services/RawFilesModule.h>

#include <Services/SafeFiles.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/StorageError.h>

#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace dotwell::services {

namespace fs = std::filesystem;

void RawFilesModule::registerRoutes(Router& router) {
  router.get(kPattern, [this](const Request& request) { return serve(request); });
}

bool RawFilesModule::isValidId(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdBytes) return false;
  // True until the current part has its first byte. In "a/.b" the '/' sets it again and the '.' is
  // refused; in "a.b" the dot comes later in the part and passes.
  bool partStart = true;
  for (const char ch : id) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
    if (c == '/') {
      if (partStart) return false;  // empty part: leading "/" or "//"
      partStart = true;
      continue;
    }
    if (partStart && c == '.') return false;
    partStart = false;
  }
  return !partStart;  // no trailing "/"
}

std::optional<Response> RawFilesModule::serveUpload(const std::string& id) const {
  // Uploaded files are named by the UUIDs the file service made: one plain name, nothing else.
  if (uploads_.empty() || id.find('/') != std::string::npos) return std::nullopt;
  const auto path = platform::confined(uploads_, id);
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link at this path does not pass as a regular
  // file.
  if (!path || !fs::is_regular_file(fs::symlink_status(*path, ec))) return std::nullopt;
  std::optional<std::string> bytes;
  try {
    bytes = readBeneath(uploads_, path->lexically_relative(uploads_), kMaxFileBytes);
  } catch (const platform::StorageError&) {
    throw HttpError(500, "file cannot be read");
  }
  if (!bytes) return std::nullopt;
  return Response::bytes(std::move(*bytes), "application/octet-stream");
}

Response RawFilesModule::serve(const Request& request) const {
  const std::string& id = request.param("id");
  if (!isValidId(id)) throw HttpError(400, "invalid file id");
  const auto path = platform::confined(folder_, id);
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) {
    if (auto upload = serveUpload(id)) return std::move(*upload);
    return Response::error(404, "no such file");
  }
  std::optional<std::string> bytes;
  try {
    bytes = readBeneath(folder_, path->lexically_relative(folder_), kMaxFileBytes);
  } catch (const platform::StorageError&) {
    throw HttpError(500, "file cannot be read");
  }
  // A file removed between the check above and the read ends here, with the same 404.
  if (!bytes) return Response::error(404, "no such file");
  return Response::bytes(std::move(*bytes), "application/octet-stream");
}

}  // namespace dotwell::services
