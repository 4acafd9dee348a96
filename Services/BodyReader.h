#pragma once
// The one reader every JSON request body passes before a handler sees it.
//
// A body is first scanned once, in time linear in its size and without recursion: nesting deeper
// than `maxDepth`, more than `maxMembers` object members in all or more than `maxObjectMembers` in
// one object is refused (400) and a body over `maxBytes` is too large (413), so no later parse,
// copy or walk of what is stored can exhaust the stack or run for long. A record is stored as it
// was parsed, so nothing stored is deeper than what can be read back.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string_view>

namespace dotwell::services {

struct BodyLimits {
  /// Far beyond any record the app and kits send (their deepest is a few levels).
  std::size_t maxDepth = 64;
  std::size_t maxMembers = 100'000;
  std::size_t maxObjectMembers = 4096;
  std::size_t maxBytes = 16 * 1024 * 1024;
  /// False for routes whose body is not JSON (uploaded bytes): then only maxBytes applies.
  bool json = true;

  /// Limits of a route that takes raw bytes of at most `bytes`.
  static BodyLimits raw(std::size_t bytes) { return {.maxBytes = bytes, .json = false}; }
  /// Limits of a JSON route whose bodies are at most `bytes`.
  static BodyLimits upTo(std::size_t bytes) { return {.maxBytes = bytes}; }
};

/// Throws HttpError 413 for a body over the size limit and 400 naming the limit for one nested or
/// wide beyond it. Text that is not JSON at all passes (the parse then names the fault).
void checkBodyShape(std::string_view body, const BodyLimits& limits);

/// The body parsed after checkBodyShape (skipped when `shapeChecked` says it has passed already);
/// HttpError 400 with the parser's reason when it is not JSON.
nlohmann::json readJsonBody(std::string_view body, const BodyLimits& limits, bool shapeChecked = false);
/// As readJsonBody, keeping the members in the order they were sent.
nlohmann::ordered_json readOrderedJsonBody(std::string_view body, const BodyLimits& limits, bool shapeChecked = false);

}  // namespace dotwell::services
