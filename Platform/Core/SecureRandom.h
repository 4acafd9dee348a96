#pragma once
// Bytes from the operating system's cryptographic random source, for anything an attacker must
// not guess (user names handed out at sign-up, nonces, fresh keys). Game logic draws from
// `RandomSource` instead, which tests can seed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

/// Fills `out` from getrandom(2), blocking only until the kernel's pool is first initialised.
/// Throws std::system_error when the source fails; never returns partly filled bytes.
void secureRandomBytes(std::span<std::uint8_t> out);

/// `count` fresh random bytes.
std::vector<std::uint8_t> secureRandomBytes(std::size_t count);

}  // namespace platform
