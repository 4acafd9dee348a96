// Feeds arbitrary bytes to the keyed-archive decoder: it must answer with a tree or a
// KeyedArchiveError, never crash, loop or exhaust memory.
#include <Platform/Storage/KeyedArchive.h>

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)platform::KeyedArchive::decode(std::as_bytes(std::span<const std::uint8_t>(data, size)));
  } catch (const platform::KeyedArchiveError&) {
  }
  return 0;
}
