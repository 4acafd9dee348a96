#pragma once
// The settings of the cell-animation library: where the raw-files CDN is and how large a file
// and its inflated payload may be. Production values are the defaults; a development build (or a
// test) points `rawFilesBaseURL` at the local services.
#include <CellAnimation/CellAnimationFile.h>

#include <cstddef>
#include <string>

namespace dotwell {

/// A pure value.
struct CellAnimationSettings {
  /// The raw-files CDN: a file id is appended to this URL as one percent-encoded path segment.
  std::string rawFilesBaseURL = "https://cdn.velloro.com/raw_files/";
  /// Inflation of a file's payload stops beyond this many bytes (DecodeError payloadTooLarge).
  std::size_t maxInflatedBytes = PixelCellAnimationBinary::kDefaultMaxInflatedBytes;
  /// A cached file or download larger than this is not decoded (and a download is not cached).
  std::size_t maxFileBytes = std::size_t{4} << 20;
};

}  // namespace dotwell
