// Feeds arbitrary bytes to the property-list reader: it must answer with a value or a
// PropertyListError, never crash, hang or exhaust memory; what it reads must write back.
#include <Platform/Storage/PropertyList.h>

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const platform::DefaultsValue value = platform::PropertyList::parse(
        std::as_bytes(std::span<const std::uint8_t>(data, size)));
    try {
      (void)platform::PropertyList::toBinary(value);
      (void)platform::PropertyList::toXml(value);
    } catch (const platform::PropertyListError&) {
      // Read values the writer refuses (a NUL inside a string, a far date) are fine.
    }
  } catch (const platform::PropertyListError&) {
  }
  return 0;
}
