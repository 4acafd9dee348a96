#pragma once
// Property lists in the phone's two file formats, XML and binary, read into and written from
// DefaultsValue. Input is untrusted: its size and nesting depth are bounded before it is parsed.
// Stateless; any thread.
#include <Platform/Storage/DefaultsValue.h>

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class PropertyListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PropertyListFormat { Xml, Binary };

class PropertyList {
 public:
  static constexpr std::size_t kDefaultMaxBytes = 64u * 1024u * 1024u;
  /// Deeper nesting is refused on reading and on writing.
  static constexpr std::size_t kMaxDepth = 256;

  /// Reads XML or binary (told apart by the binary header). Throws PropertyListError when the
  /// input is larger than `maxBytes`, malformed, too deep, or holds a keyed-archive reference.
  /// Dates come back with the precision of the format: whole seconds in XML, microseconds in
  /// binary. Integers are signed 64-bit.
  static DefaultsValue parse(std::span<const std::byte> bytes, std::size_t maxBytes = kDefaultMaxBytes);
  static DefaultsValue parse(std::string_view bytes, std::size_t maxBytes = kDefaultMaxBytes);

  /// Throws PropertyListError for what the formats cannot hold: a NUL inside a string or key,
  /// a date outside about 1933...2069 (the library's 32-bit seconds counted from 2001), nesting
  /// deeper than kMaxDepth.
  static std::string write(const DefaultsValue& value, PropertyListFormat format);
  static std::string toXml(const DefaultsValue& value) { return write(value, PropertyListFormat::Xml); }
  /// Throws the PropertyListError `write` would throw for a dictionary holding `value` under
  /// `key`, without building or encoding anything: for a store that refuses a value when it is
  /// set and writes it later.
  static void checkWritable(std::string_view key, const DefaultsValue& value);
  static std::string toBinary(const DefaultsValue& value) { return write(value, PropertyListFormat::Binary); }
};

}  // namespace platform
