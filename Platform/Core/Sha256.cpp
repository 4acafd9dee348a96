/*
 * Hashes bytes through OpenSSL's EVP digests, either in one call or through a context that
 * `update` feeds and `finish` closes. An OpenSSL failure surfaces as std::runtime_error naming the
 * step. Moving from a hasher takes its context away, and using it then throws std::logic_error.
 */
#include <Platform/Core/Sha256.h>

#include <openssl/evp.h>

#include <stdexcept>

namespace platform {
namespace {

[[noreturn]] void fail(const char* step) {
  throw std::runtime_error(std::string("SHA-256: OpenSSL ") + step + " failed");
}

}  // namespace

struct Sha256::Impl {
  EVP_MD_CTX* ctx = nullptr;

  Impl() : ctx(EVP_MD_CTX_new()) {
    if (ctx == nullptr) fail("EVP_MD_CTX_new");
    reset();
  }
  ~Impl() { EVP_MD_CTX_free(ctx); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void reset() {
    if (EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) fail("EVP_DigestInit_ex");
  }
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::span<const std::byte> data) {
  if (!impl_) throw std::logic_error("Sha256::update on a moved-from hasher");
  // An empty span may carry a null pointer; it adds nothing to the digest, so OpenSSL is not
  // called.
  if (data.empty()) return;
  if (EVP_DigestUpdate(impl_->ctx, data.data(), data.size()) != 1) fail("EVP_DigestUpdate");
}

void Sha256::update(std::string_view data) { update(std::as_bytes(std::span(data))); }

Sha256Digest Sha256::finish() {
  if (!impl_) throw std::logic_error("Sha256::finish on a moved-from hasher");
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(impl_->ctx, digest.data(), &length) != 1 || length != digest.size()) {
    fail("EVP_DigestFinal_ex");
  }
  // A finalised context takes no more data until it is initialised again. If that throws, the
  // digest just computed is not returned.
  impl_->reset();
  return digest;
}

Sha256Digest sha256(std::span<const std::byte> data) {
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    fail("EVP_Digest");
  }
  return digest;
}

Sha256Digest sha256(std::string_view data) { return sha256(std::as_bytes(std::span(data))); }

std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const auto b : bytes) {
    // High nibble first: 0xA7 gives 'a' (0xA7 >> 4 is 10), then '7' (0xA7 & 0x0F is 7).
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0F]);
  }
  return text;
}

}  // namespace platform
