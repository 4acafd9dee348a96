#pragma once
// The error of this module's audio and haptics calls: what failed and why (never a file's
// content). Thrown by decoding, device opening and pattern validation.
#include <stdexcept>
#include <string>

namespace platform::media {

class MediaError : public std::runtime_error {
 public:
  explicit MediaError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform::media
