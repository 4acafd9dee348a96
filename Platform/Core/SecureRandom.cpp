#include <Platform/Core/SecureRandom.h>

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace platform {

void secureRandomBytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    // getrandom returns at most 32 MiB per call and may be interrupted by a signal: loop.
    const ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
}

std::vector<std::uint8_t> secureRandomBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  secureRandomBytes(std::span<std::uint8_t>(bytes));
  return bytes;
}

}  // namespace platform
