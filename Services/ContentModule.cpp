/*
 * Serves the files below the content folder, whole or one byte range at a time. The handler
 * confines the requested path to the folder, reads the file into memory and only then looks at the
 * Range header, so a range shortens the answer but not the reading. byteRange decides which part
 * is meant, and the handler turns that into a 200, 206 or 416. Nothing is kept between requests.
 */
#include <Services/ContentModule.h>

#include <Services/SafeFiles.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/StorageError.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace dotwell::services {

namespace fs = std::filesystem;

void ContentModule::registerRoutes(Router& router) {
  router.get(kPattern, [this](const Request& request) { return serve(request); });
}

std::string_view ContentModule::contentType(const fs::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes{{
      {".json", "application/json"},
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mp4", "video/mp4"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".txt", "text/plain; charset=utf-8"},
      {".md", "text/markdown; charset=utf-8"},
  }};
  // The extension keeps its dot, so "Photo.JPG" becomes ".jpg" here; a name without an extension
  // gives an empty string and ends at the generic type.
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
  // With an error code is_regular_file returns false instead of throwing, so a folder, a missing
  // file and a failed lookup all end in this 404.
  if (!path || !fs::is_regular_file(*path, ec)) return Response::error(404, "no such content");
  std::optional<std::string> bytes;
  try {
    bytes = readBeneath(contentDir_, path->lexically_relative(contentDir_), kMaxFileBytes);
  } catch (const platform::StorageError&) {
    throw HttpError(500, "content file cannot be read");
  }
  if (!bytes) return Response::error(404, "no such content");
  const std::string type(contentType(*path));
  const auto range = request.header("Range");
  if (!range) {
    Response whole = Response::bytes(std::move(*bytes), type);
    whole.headers.emplace_back("Accept-Ranges", "bytes");
    return whole;
  }
  const ByteRange part = byteRange(*range, bytes->size());
  if (part.kind == ByteRange::Kind::Unsatisfiable) {
    Response refused = Response::error(416, "range not satisfiable");
    refused.headers.emplace_back("Content-Range", "bytes */" + std::to_string(bytes->size()));
    return refused;
  }
  if (part.kind == ByteRange::Kind::Whole) {
    Response whole = Response::bytes(std::move(*bytes), type);
    whole.headers.emplace_back("Accept-Ranges", "bytes");
    return whole;
  }
  // last is inclusive, hence the + 1: first 0 and last 99 give 100 bytes. substr copies, so bytes
  // still has the full size for Content-Range.
  Response partial = Response::bytes(bytes->substr(part.first, part.last - part.first + 1), type, 206);
  partial.headers.emplace_back("Accept-Ranges", "bytes");
  partial.headers.emplace_back("Content-Range", "bytes " + std::to_string(part.first) + "-" +
                                                    std::to_string(part.last) + "/" + std::to_string(bytes->size()));
  return partial;
}

ContentModule::ByteRange ContentModule::byteRange(std::string_view header, std::size_t size) {
  constexpr std::string_view kUnit = "bytes=";
  // Only one range of bytes is served; a list of ranges, another unit or a malformed value is
  // answered with the whole file, as a server may.
  if (!header.starts_with(kUnit)) return {};
  const std::string_view spec = header.substr(kUnit.size());
  const auto dash = spec.find('-');
  if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos) return {};
  auto number = [](std::string_view text) -> std::optional<std::size_t> {
    // At most 18 digits stay below 10^18, so value cannot overflow a 64-bit size_t; a longer
    // number counts as malformed.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::size_t value = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
  };
  const std::string_view from = spec.substr(0, dash);
  const std::string_view to = spec.substr(dash + 1);
  if (from.empty()) {
    // The last n bytes.
    const auto suffix = number(to);
    if (!suffix) return {};
    if (*suffix == 0 || size == 0) return {ByteRange::Kind::Unsatisfiable};
    // A suffix longer than the file means all of it: "bytes=-500" of 200 bytes gives 0 to 199.
    return {ByteRange::Kind::Part, size - std::min(*suffix, size), size - 1};
  }
  const auto first = number(from);
  // An open end borrows first only to pass the order check below; the return replaces it with the
  // file's last byte.
  const auto last = to.empty() ? first : number(to);
  if (!first || !last || *last < *first) return {};
  // An empty file always stops here, so size - 1 below cannot wrap. An end past the file is cut:
  // "500-900" of 600 bytes gives 500 to 599.
  if (*first >= size) return {ByteRange::Kind::Unsatisfiable};
  return {ByteRange::Kind::Part, *first, to.empty() ? size - 1 : std::min(*last, size - 1)};
}

}  // namespace dotwell::services
