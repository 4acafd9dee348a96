#include <Platform/Core/Uuid.h>

#include <Platform/Core/SecureRandom.h>

#include <stdexcept>

namespace platform {
namespace {

constexpr std::size_t kTextLength = 36;

bool isDashPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string format(const Uuid::Bytes& bytes, const char* digits) {
  std::string text;
  text.reserve(kTextLength);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(digits[bytes[i] >> 4]);
    text.push_back(digits[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace

Uuid Uuid::random() {
  // Straight from the kernel's generator: the crypto library's own generator costs its whole
  // set-up (configuration, providers, a generator per thread) on the first id of a process,
  // which is often made while the app starts.
  Bytes bytes;
  secureRandomBytes(bytes);
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != kTextLength) return std::nullopt;
  Bytes bytes{};
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isDashPosition(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int v = hexValue(text[i]);
    if (v < 0) return std::nullopt;
    auto& byte = bytes[nibble / 2];
    byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? v << 4 : byte | v);
    ++nibble;
  }
  return Uuid(bytes);
}

std::string Uuid::lowercased() const { return format(bytes_, "0123456789abcdef"); }

std::string Uuid::uppercased() const { return format(bytes_, "0123456789ABCDEF"); }

}  // namespace platform

std::size_t std::hash<platform::Uuid>::operator()(const platform::Uuid& id) const noexcept {
  // FNV-1a over all bytes: parsed identifiers need not be random, so no byte range is trusted
  // to be well mixed on its own.
  std::uint64_t h = 14695981039346656037ull;
  for (const auto b : id.bytes()) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return static_cast<std::size_t>(h);
}
