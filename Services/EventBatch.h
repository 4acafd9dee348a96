#pragma once
// A batch of events in a request body, read for checking and storing: each element's text as the
// state store keeps it (the compact JSON `storedText` writes of the parsed element) and, for an
// object, the type of each of its members and the value of those that are strings, which is all the
// services' checks read of an event.
//
// A body that holds only the batch (the array itself, or an object whose one member is the array)
// is read in one pass over its text that validates it and writes each element's stored text as it
// goes: no document is built and nothing is written twice. An element whose stored text that pass
// does not write as a parse would (members out of order or repeated, reals, integers near or past
// 64 bits) is parsed alone, and a body the pass does not take whole (another shape, or text that is
// not JSON) is parsed whole, so what is stored and every answer to a bad body are those of the
// parsed document. The body passes the route's shape bounds first either way.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::services {

struct Request;

/// A JSON value's type as the checks tell them apart.
enum class JsonType : std::uint8_t { null, boolean, integer, real, string, array, object };

/// The type's name in messages, as the JSON library names it ("object", "number", ...).
std::string_view typeName(JsonType type);

/// A plain value, read on the request's thread.
class EventBatch {
 public:
  /// Gives the array of events in the parsed body, or throws the service's HttpError for a body not
  /// shaped so. For a body that is an object whose one member, `member`, is an array, it must give
  /// that array; for an empty `member`, a body that is an array must be given back itself.
  using Locate = std::function<const nlohmann::json&(const nlohmann::json& body)>;

  struct Member {
    JsonType type;
    /// The value of a string member.
    std::string_view text;
  };

  /// The batch in the request's body. Throws HttpError for a body beyond the route's bounds or
  /// not JSON (as Request::jsonBody), and whatever `locate` throws. A batch of more than
  /// `maxElements` is only counted: size() tells, and nothing else of it is kept.
  static EventBatch read(const Request& request, std::string_view member, const Locate& locate,
                         std::size_t maxElements = SIZE_MAX);

  /// How many events the batch holds.
  std::size_t size() const { return count_; }
  JsonType type(std::size_t element) const { return elements_[element].type; }
  /// The member `key` of an object element; nullopt when it has none (or is not an object).
  std::optional<Member> member(std::size_t element, std::string_view key) const;
  /// The element's stored text.
  std::string_view text(std::size_t element) const {
    return std::string_view(texts_).substr(elements_[element].text, elements_[element].textLength);
  }
  /// Each element's stored text, in order (views of the batch's own).
  std::vector<std::string_view> texts() const;

 private:
  friend class BatchScanner;

  struct Element {
    JsonType type;
    std::size_t text;  // offset in texts_
    std::size_t textLength;
    std::size_t firstMember;
    std::size_t members;
  };
  struct MemberEntry {
    JsonType type;
    std::size_t key;  // offset of the key, then of the text, in names_
    std::size_t keyLength;
    std::size_t textLength;
  };

  void addMember(JsonType type, std::string_view key, std::string_view text);
  void addElement(JsonType type, std::string_view text, std::size_t firstMember);
  void addParsed(const nlohmann::json& element);

  std::size_t count_ = 0;
  std::string texts_;  // every element's stored text, one after the other
  std::vector<Element> elements_;
  std::vector<MemberEntry> members_;
  std::string names_;  // every member's key and string value, one after the other
};

}  // namespace dotwell::services
