#pragma once
// One JSON value's text appended exactly as `platform::json::write` writes it, for writers that
// stream a large document without building a JSON value first. Each throws JsonError as `write`
// does (a non-finite number, a text that is not UTF-8).
#include <Platform/Core/Json.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

void appendString(std::string& out, std::string_view text, const WriteOptions& options = {});
void appendReal(std::string& out, double value);
void appendInteger(std::string& out, std::int64_t value);
/// A list of integers, and a list of rows of integers (a matrix of cells).
void appendIntegers(std::string& out, std::span<const std::int64_t> values);
void appendIntegerRows(std::string& out, const std::vector<std::vector<std::int64_t>>& rows);
/// A whole value (a subtree the streaming writer does not write itself), compact.
void appendValue(std::string& out, const nlohmann::ordered_json& value);

/// Writes a compact JSON document straight into a string, member by member, with the bytes
/// `write` would give for the same tree with default options. The caller keeps the structure
/// well formed (a key before each object member, every begin closed); the writer places the
/// commas.
class TextWriter {
 public:
  explicit TextWriter(std::string& out) : out_(out) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }

  /// An object member's key; its value comes next.
  void key(std::string_view name) {
    separate();
    appendString(out_, name);
    out_ += ':';
    separated_ = true;
  }

  void string(std::string_view text) {
    separate();
    appendString(out_, text);
  }
  void real(double value) {
    separate();
    appendReal(out_, value);
  }
  void integer(std::int64_t value) {
    separate();
    appendInteger(out_, value);
  }
  void boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
  }
  void null() {
    separate();
    out_ += "null";
  }
  void value(const nlohmann::ordered_json& subtree) {
    separate();
    appendValue(out_, subtree);
  }

  /// A member with its value, in one call.
  void stringMember(std::string_view name, std::string_view text) {
    key(name);
    string(text);
  }
  void realMember(std::string_view name, double value) {
    key(name);
    real(value);
  }
  void integerMember(std::string_view name, std::int64_t value) {
    key(name);
    integer(value);
  }
  void booleanMember(std::string_view name, bool value) {
    key(name);
    boolean(value);
  }

 private:
  // Every value or key but the first of its container is preceded by a comma; a key's value is not.
  void separate() {
    if (!separated_) out_ += ',';
    separated_ = false;
  }
  void open(char bracket) {
    separate();
    out_ += bracket;
    separated_ = true;
  }
  void close(char bracket) {
    out_ += bracket;
    separated_ = false;
  }

  std::string& out_;
  bool separated_ = true;
};

}  // namespace platform::json
