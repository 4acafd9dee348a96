/*
 * Serves an app-transaction record as a compact JWS taken from a replaceable configuration.
 * current() copies that configuration under the lock, then decode() checks the size and the
 * three-part shape and turns the middle part from base64url into the payload text. unsignedJWS()
 * builds text of the same shape, so its result for a non-empty payload within the size limit goes
 * back through decode().
 */
#include <Platform/Vendors/AppTransaction.h>
#include <fmt/core.h>

#include <array>
#include <cstdint>
#include <mutex>

namespace platform::vendors {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string base64URLEncode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const unsigned char byte : bytes) {
    buffer = (buffer << 8) | byte;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out.push_back(kAlphabet[(buffer >> bits) & 0x3F]);
    }
  }
  // Two or four bits can be left over; they are filled with zeros on the right to make a last
  // character. The single byte "A" (01000001) gives 010000 and then 01 plus 0000, so "QQ".
  if (bits > 0) out.push_back(kAlphabet[(buffer << (6 - bits)) & 0x3F]);
  return out;  // unpadded, as JWS segments are
}

/// Nothing for a character outside the base64url alphabet or an impossible length. Trailing "="
/// padding is tolerated.
std::optional<std::string> base64URLDecode(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // Four characters carry three bytes, and a remainder of two or three carries one or two. A
  // single extra character holds just 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::array<int, 256> values{};
  // There is a slot for each unsigned char value, so no input byte indexes outside the table; -1
  // marks characters the alphabet lacks, such as "+".
  values.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const unsigned char c : text) {
    const int value = values[c];
    if (value < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

constexpr std::string_view kDefaultPayload =
    R"({"bundleId":"com.velloro.dotwell","applicationVersion":"1.0.0","originalApplicationVersion":"1.0.0",)"
    R"("receiptType":"LocalTesting"})";

}  // namespace

std::string AppTransactionConfiguration::defaultJWS() { return unsignedJWS(kDefaultPayload); }

std::string AppTransactionConfiguration::unsignedJWS(std::string_view payloadJSON) {
  // The final dot leaves the signature part empty but present, which keeps the two dots decode()
  // requires.
  return base64URLEncode(R"({"alg":"none"})") + "." + base64URLEncode(payloadJSON) + ".";
}

AppTransactionRecord AppTransaction::decode(std::string_view jws) {
  if (jws.size() > kMaxJWSBytes) {
    throw AppTransactionError(
        fmt::format("the app-transaction record of {} bytes is over the limit of {} bytes", jws.size(), kMaxJWSBytes));
  }
  const auto first = jws.find('.');
  // A missing first dot passes npos on, so the test below covers both missing dots. For "a.b.c"
  // the dots are at 1 and 3, and the payload is the one character between them.
  const auto second = first == std::string_view::npos ? first : jws.find('.', first + 1);
  if (second == std::string_view::npos || jws.find('.', second + 1) != std::string_view::npos) {
    throw AppTransactionError("the app-transaction record is not a compact JWS (three parts joined by \".\")");
  }
  auto payload = base64URLDecode(jws.substr(first + 1, second - first - 1));
  if (!payload || payload->empty()) {
    throw AppTransactionError("the app-transaction record's payload is not base64url text");
  }
  return AppTransactionRecord{std::string(jws), std::move(*payload), false};
}

struct AppTransaction::Impl {
  mutable std::mutex mutex;
  AppTransactionConfiguration configuration;
  std::size_t fetches = 0;
};

AppTransaction::AppTransaction() : impl_(std::make_unique<Impl>()) {}
AppTransaction::~AppTransaction() = default;

AppTransaction& AppTransaction::shared() {
  static AppTransaction instance;
  return instance;
}

Task<AppTransactionRecord> AppTransaction::current() const {
  AppTransactionConfiguration configuration;
  {
    std::lock_guard lock(impl_->mutex);
    // Counted before the token check, so failed fetches count too. The local copy lets decoding
    // run after the lock is released.
    ++impl_->fetches;
    configuration = impl_->configuration;
  }
  if (!configuration.jwsRepresentation) throw AppTransactionError(configuration.errorDescription);
  co_return decode(*configuration.jwsRepresentation);
}

void AppTransaction::setConfiguration(AppTransactionConfiguration configuration) {
  std::lock_guard lock(impl_->mutex);
  impl_->configuration = std::move(configuration);
}

AppTransactionConfiguration AppTransaction::configuration() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->configuration;
}

std::size_t AppTransaction::fetchCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->fetches;
}

void AppTransaction::reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->configuration = AppTransactionConfiguration{};
  impl_->fetches = 0;
}

}  // namespace platform::vendors
