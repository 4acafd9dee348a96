/*
 * Tells whether a file looks like a complete PNG or JPEG by comparing only its first and last
 * eight bytes, without decoding the image, so a file cut short is refused.
 */
#include <Platform/Storage/ImageFileCheck.h>

#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

bool holdsWholeImage(const std::filesystem::path& file) {
  static constexpr std::string_view kPNGStart("\x89PNG\r\n\x1a\n", 8);
  static constexpr std::string_view kPNGEnd("IEND\xae\x42\x60\x82", 8);
  static constexpr std::string_view kJPEGStart("\xff\xd8", 2);
  static constexpr std::string_view kJPEGEnd("\xff\xd9", 2);
  std::error_code ec;
  // symlink_status does not follow links, so a link to an image is refused too.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) return false;
  const auto size = std::filesystem::file_size(file, ec);
  // At least 16 bytes, so head and tail never overlap and the subtraction below cannot wrap.
  if (ec || size < kPNGStart.size() + kPNGEnd.size()) return false;
  std::ifstream in(file, std::ios::binary);
  std::string head(kPNGStart.size(), '\0');
  std::string tail(kPNGEnd.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // For a 100-byte file this seeks to 92 and reads the last eight bytes.
  in.seekg(static_cast<std::streamoff>(size - tail.size()));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  if (!in.good()) return false;
  // A PNG start settles the format; any other file must pass as JPEG.
  if (head == kPNGStart) return tail == kPNGEnd;
  return std::string_view(head).starts_with(kJPEGStart) && std::string_view(tail).ends_with(kJPEGEnd);
}

}  // namespace platform
