#include <Services/ContentModule.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/StorageError.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>
#include <utility>

namespace dotwell::services {

namespace fs = std::filesystem;

void ContentModule::registerRoutes(Router& router) {
  router.get(kPattern, [this](const Request& request) { return serve(request); });
}

std::string_view ContentModule::contentType(const fs::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kTypes{{
      {".json", "application/json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".txt", "text/plain; charset=utf-8"},
      {".md", "text/markdown; charset=utf-8"},
  }};
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [suffix, type] : kTypes) {
    if (ext == suffix) return type;
  }
  return "application/octet-stream";
}

Response ContentModule::serve(const Request& request) const {
  const auto path = platform::confined(contentDir_, request.param("path"));
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return Response::error(404, "no such content");
  std::optional<std::string> bytes;
  try {
    bytes = platform::readFile(*path, kMaxFileBytes);
  } catch (const platform::StorageError&) {
    throw HttpError(500, "content file cannot be read");
  }
  if (!bytes) return Response::error(404, "no such content");
  return Response::bytes(std::move(*bytes), std::string(contentType(*path)));
}

}  // namespace dotwell::services
