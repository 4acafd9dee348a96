#pragma once
// Reading a JSON text as a stream of parser events, for decoders that build their records straight
// from the text instead of from a parsed `nlohmann::json` value (a large document then never exists
// twice in memory, once as a tree and once as records).
//
// The text is held to the same limits as `parse` (length, nesting) and refused with the same
// `JsonError` messages, so a decoder reading events fails exactly where one reading a parsed value
// would. The handler receives nlohmann's SAX events (`null`, `boolean`, `number_integer`,
// `number_unsigned`, `number_float`, `string`, `start_object`, `key`, `end_object`,
// `start_array`, `end_array`, each returning true to go on); a malformed text is reported by
// `parseEvents` itself, after the events before the fault have been delivered.
//
// Include this only where events are read: it brings in the whole of nlohmann/json.hpp.
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::json {

/// The checks `parse` makes before it parses: at most `maxBytes` of text, nesting at most
/// kMaxDepth deep. Throws JsonError.
void checkTextLimits(std::string_view text, std::size_t maxBytes = kDefaultMaxBytes);

/// The JsonError `parse` throws for a text the parser refused, from the parser's own message.
[[noreturn]] void throwMalformed(std::string_view parserMessage);

namespace detail {

// Forwards the events to the handler and keeps the parser's complaint, if any.
template <class Handler>
class EventForwarder {
 public:
  explicit EventForwarder(Handler& handler) : handler_(handler) {}

  bool null() { return handler_.null(); }
  bool boolean(bool value) { return handler_.boolean(value); }
  bool number_integer(nlohmann::json::number_integer_t value) { return handler_.number_integer(value); }
  bool number_unsigned(nlohmann::json::number_unsigned_t value) { return handler_.number_unsigned(value); }
  bool number_float(nlohmann::json::number_float_t value, const std::string& text) {
    return handler_.number_float(value, text);
  }
  bool string(std::string& value) { return handler_.string(value); }
  // A JSON text carries no binary values.
  bool binary(nlohmann::json::binary_t&) { return false; }
  bool start_object(std::size_t size) { return handler_.start_object(size); }
  bool key(std::string& key) { return handler_.key(key); }
  bool end_object() { return handler_.end_object(); }
  bool start_array(std::size_t size) { return handler_.start_array(size); }
  bool end_array() { return handler_.end_array(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) {
    parserMessage_ = error.what();
    return false;
  }

  const std::string& parserMessage() const { return parserMessage_; }

 private:
  Handler& handler_;
  std::string parserMessage_;
};

}  // namespace detail

/// Delivers the events of one JSON text (no comments, no trailing content) to `handler`. Throws
/// JsonError as `parse` does for a text over `maxBytes`, nested too deeply or malformed; a handler
/// that returns false stops the parse without an error.
template <class Handler>
void parseEvents(std::string_view text, Handler& handler, std::size_t maxBytes = kDefaultMaxBytes) {
  checkTextLimits(text, maxBytes);
  detail::EventForwarder<Handler> forwarder(handler);
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &forwarder) && !forwarder.parserMessage().empty()) {
    throwMalformed(forwarder.parserMessage());
  }
}

}  // namespace platform::json
