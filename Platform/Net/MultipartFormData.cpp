/*
 * Formats each part's header lines when the part is added and stores them beside the raw bytes;
 * `body` later joins the parts between delimiter lines. `contentType` and `body` read the same
 * boundary, so both must come from the same object for a receiver to split the parts. Nothing is
 * cached, so parts may still be added after a `body` call.
 */
#include <Platform/Net/MultipartFormData.h>

#include <Platform/Core/Uuid.h>

#include <algorithm>
#include <stdexcept>

namespace platform::net {

namespace {

// `%` itself passes through, so the mapping cannot be reversed: `a"b` and `a%22b` both give
// `a%22b`.
std::string escapeQuoted(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '"':
        out += "%22";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool isBoundaryChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("'()+_,-./:=? ").find(c) != std::string_view::npos;
}

}  // namespace

MultipartFormData::MultipartFormData() : boundary_("Boundary-" + Uuid::random().uppercased()) {}

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {
  // The empty test must come first, since `back()` on an empty string is undefined.
  if (boundary_.empty() || boundary_.size() > 70 || boundary_.back() == ' ' ||
      !std::all_of(boundary_.begin(), boundary_.end(), isBoundaryChar))
    throw std::invalid_argument("invalid multipart boundary");
}

void MultipartFormData::addField(std::string_view name, std::string_view value) {
  parts_.push_back({"Content-Disposition: form-data; name=\"" + escapeQuoted(name) + "\"\r\n", std::string(value)});
}

void MultipartFormData::addFile(std::string_view name, std::string_view filename, std::string_view contentType,
                                std::string bytes) {
  if (contentType.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    throw std::invalid_argument("multipart content type contains CR, LF or NUL");
  parts_.push_back({"Content-Disposition: form-data; name=\"" + escapeQuoted(name) + "\"; filename=\"" +
                        escapeQuoted(filename) + "\"\r\nContent-Type: " + std::string(contentType) + "\r\n",
                    std::move(bytes)});
}

std::string MultipartFormData::contentType() const { return "multipart/form-data; boundary=" + boundary_; }

std::string MultipartFormData::body() const {
  const std::string delimiter = "--" + boundary_;
  std::string out;
  for (const auto& part : parts_) {
    // Matches anywhere in the bytes, not just at a line start, and throws before any partial body
    // is returned.
    if (part.bytes.find(delimiter) != std::string::npos)
      throw std::invalid_argument("a multipart part contains the boundary");
    out += delimiter + "\r\n" + part.headers + "\r\n" + part.bytes + "\r\n";
  }
  // With no parts this closing line is the whole body; for boundary `X` that is `--X--` and CRLF.
  out += delimiter + "--\r\n";
  return out;
}

}  // namespace platform::net
