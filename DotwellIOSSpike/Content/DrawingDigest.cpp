/*
 * Reduces a drawing to one 64-bit number by feeding its colours and then its matrix through a
 * single running hash.
 */
#include <Content/DrawingDigest.h>

#include <string_view>

namespace dotwell {

namespace {

constexpr std::uint64_t kDrawingDigestOffset = 1469598103934665603ull;
constexpr std::uint64_t kDrawingDigestPrime = 1099511628211ull;

void drawingDigestMix(std::uint64_t& hash, std::string_view bytes) {
  for (const unsigned char c : bytes) {
    hash ^= c;
    hash *= kDrawingDigestPrime;
  }
}

// Takes the lowest byte first by shifting, so the result does not depend on the machine's byte
// order.
void drawingDigestMixInt(std::uint64_t& hash, std::int64_t value) {
  for (int i = 0; i < 8; ++i) {
    hash ^= static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    hash *= kDrawingDigestPrime;
  }
}

}  // namespace

std::uint64_t drawingDigest(const std::map<std::string, std::string>& colors,
                            const std::vector<std::vector<std::int64_t>>& matrix) {
  std::uint64_t hash = kDrawingDigestOffset;
  for (const auto& [key, value] : colors) {
    drawingDigestMix(hash, key);
    drawingDigestMix(hash, "=");
    drawingDigestMix(hash, value);
    drawingDigestMix(hash, ";");
  }
  for (const auto& row : matrix) {
    // The length marks where rows end: without it [[1, 2]] and [[1], [2]] would give the same
    // digest.
    drawingDigestMixInt(hash, static_cast<std::int64_t>(row.size()));
    for (const auto cell : row) drawingDigestMixInt(hash, cell);
  }
  return hash;
}

}  // namespace dotwell
