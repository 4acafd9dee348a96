#pragma once
// Internal to this module: a parsed libplist tree, for readers that need more than
// DefaultsValue holds (keyed archives need the reference type). The pointer is libplist's
// plist_t; this header stays free of libplist's own.
#include <cstddef>
#include <memory>
#include <span>

namespace platform::detail {

struct PlistFree {
  void operator()(void* node) const;
};
using PlistNode = std::unique_ptr<void, PlistFree>;

/// Parses XML or binary after bounding its size and nesting depth, so that the parser is never
/// handed input that would exhaust its stack. Throws PropertyListError.
PlistNode parsePlist(std::span<const std::byte> bytes, std::size_t maxBytes, std::size_t maxDepth);

}  // namespace platform::detail
