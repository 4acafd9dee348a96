/*
 * Reduces painted cells to one ascending, duplicate-free list that lookup, keys and digest all
 * rely on. The digest is made once, at construction. Both keys share the same state text, which
 * `textureKey` may extend.
 */
#include <Previews/PreviewSaveState.h>

#include <algorithm>
#include <cstdio>

namespace dotwell {
namespace {

// FNV-1a over the little-endian bytes of the sorted indices.
std::uint64_t digestOf(const std::vector<std::int64_t>& indices) {
  std::uint64_t h = 1469598103934665603ull;
  for (const auto index : indices) {
    auto v = static_cast<std::uint64_t>(index);
    for (int i = 0; i < 8; ++i) {
      h ^= v & 0xFF;
      h *= 1099511628211ull;
      v >>= 8;
    }
  }
  return h;
}

}  // namespace

// Hashes the member because the parameter is already moved from, so `painted_` must stay declared
// before `digest_`.
PreviewSaveState::PreviewSaveState(Kind kind, std::vector<std::int64_t> painted)
    : kind_(kind), painted_(std::move(painted)), digest_(digestOf(painted_)) {}

PreviewSaveState PreviewSaveState::inProgress(std::vector<std::int64_t> paintedIndices) {
  // Sorting comes first because unique drops only adjacent repeats: {7, 3, 7} becomes {3, 7}. The
  // binary search in `isPainted` needs this order too.
  std::sort(paintedIndices.begin(), paintedIndices.end());
  paintedIndices.erase(std::unique(paintedIndices.begin(), paintedIndices.end()), paintedIndices.end());
  return PreviewSaveState(Kind::inProgress, std::move(paintedIndices));
}

bool PreviewSaveState::isPainted(std::int64_t index) const {
  return std::binary_search(painted_.begin(), painted_.end(), index);
}

std::string PreviewSaveState::cacheKey() const {
  switch (kind_) {
    case Kind::unstarted:
      return "u";
    case Kind::complete:
      return "c";
    case Kind::inProgress:
      break;
  }
  std::string key = "p";
  key += std::to_string(painted_.size());
  return key;
}

std::string PreviewSaveState::textureKey() const {
  auto key = cacheKey();
  // In progress with nothing painted stays "p0", without a digest.
  if (kind_ == Kind::inProgress && !painted_.empty()) {
    char hex[20];
    std::snprintf(hex, sizeof hex, ".%016llx", static_cast<unsigned long long>(digest_));
    key += hex;
  }
  return key;
}

}  // namespace dotwell
