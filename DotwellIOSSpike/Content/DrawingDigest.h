#pragma once
// `drawingDigest`: a digest of a drawing's colours and matrix, for caches of pictures made from a
// drawing. A post keeps its id when its drawing changes (a republished post, a book page edited),
// so a picture cached under the id alone would show the old drawing; the digest joins the key.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dotwell {

/// FNV-1a over the colours (key, "=", value, ";" in key order) and the matrix (each row's length,
/// then its cells, as 8-byte little-endian values). Any thread.
std::uint64_t drawingDigest(const std::map<std::string, std::string>& colors,
                            const std::vector<std::vector<std::int64_t>>& matrix);

}  // namespace dotwell
