#pragma once
// SHA-256 digests: one-shot over a buffer, or incremental for data that arrives in pieces
// (files streamed from disk, downloads).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::byte> data);
Sha256Digest sha256(std::string_view data);

/// Lower-case hex text of any bytes (two digits per byte), e.g. of a digest.
std::string hex(std::span<const std::uint8_t> bytes);

/// Incremental hasher. Used by one thread at a time.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::span<const std::byte> data);
  void update(std::string_view data);
  /// The digest of everything passed to update() since construction or the last finish();
  /// the hasher then starts over empty, ready for the next message.
  Sha256Digest finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
