#pragma once
// A multipart/form-data body: text fields and file parts, in the order added.
//
// Field names and file names are escaped in the part headers the way browsers do it (`"` as %22,
// CR as %0D, LF as %0A), so outside text cannot end a quoted string or start a header. A content
// type with CR or LF is refused. Parts must not contain the boundary; `body()` refuses one that
// does. Pure value.
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

class MultipartFormData {
 public:
  /// A random boundary.
  MultipartFormData();
  /// `boundary`: 1-70 characters from RFC 2046's set, not ending in a space.
  explicit MultipartFormData(std::string boundary);

  const std::string& boundary() const { return boundary_; }

  void addField(std::string_view name, std::string_view value);
  void addFile(std::string_view name, std::string_view filename, std::string_view contentType, std::string bytes);

  /// "multipart/form-data; boundary=..."
  std::string contentType() const;
  /// The body bytes. Throws std::invalid_argument when a part contains the boundary.
  std::string body() const;

 private:
  struct Part {
    std::string headers;
    std::string bytes;
  };
  std::string boundary_;
  std::vector<Part> parts_;
};

}  // namespace platform::net
