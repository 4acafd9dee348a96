#pragma once
// Reading the phone's keyed archives: a property list whose "$objects" array holds every
// archived object once and whose objects refer to one another by index ("UID" references).
// decode() resolves the references from "$top" into a plain tree of ArchivedValue: collections,
// strings, data and dates become values; any other class becomes an ArchivedObject with its
// fields. Input is untrusted: sizes, object count and nesting are bounded, every reference is
// checked, and cycles are refused with KeyedArchiveError rather than followed. Stateless; any
// thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class KeyedArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArchivedObject;

/// One resolved archive value. A reference to the archive's "$null" is Null.
class ArchivedValue {
 public:
  using Null = std::monostate;
  using Date = std::chrono::system_clock::time_point;
  using Data = std::vector<std::uint8_t>;
  using Array = std::vector<ArchivedValue>;
  /// In archive order; keys are usually, but need not be, strings.
  using Dictionary = std::vector<std::pair<ArchivedValue, ArchivedValue>>;
  using Object = std::shared_ptr<const ArchivedObject>;
  using Storage = std::variant<Null, bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary, Object>;

  ArchivedValue() = default;
  explicit ArchivedValue(Storage value) : value_(std::move(value)) {}

  const Storage& storage() const { return value_; }
  bool isNull() const { return std::holds_alternative<Null>(value_); }

  const bool* boolValue() const { return std::get_if<bool>(&value_); }
  const std::int64_t* integerValue() const { return std::get_if<std::int64_t>(&value_); }
  const double* realValue() const { return std::get_if<double>(&value_); }
  const std::string* stringValue() const { return std::get_if<std::string>(&value_); }
  const Data* dataValue() const { return std::get_if<Data>(&value_); }
  const Date* dateValue() const { return std::get_if<Date>(&value_); }
  const Array* arrayValue() const { return std::get_if<Array>(&value_); }
  const Dictionary* dictionaryValue() const { return std::get_if<Dictionary>(&value_); }
  const ArchivedObject* objectValue() const;

  /// In a dictionary, the value under the string key `key`; else nullptr.
  const ArchivedValue* find(std::string_view key) const;

  /// Deep comparison (objects by content).
  bool operator==(const ArchivedValue& other) const;

 private:
  Storage value_;
};

/// An instance of a class the decoder does not turn into a value.
struct ArchivedObject {
  std::string className;
  /// The class and its superclasses, as archived.
  std::vector<std::string> classes;
  std::map<std::string, ArchivedValue> fields;

  const ArchivedValue* field(std::string_view name) const;
  bool operator==(const ArchivedObject& other) const = default;
};

class KeyedArchive {
 public:
  static constexpr std::size_t kMaxInputBytes = 16u * 1024u * 1024u;
  static constexpr std::size_t kMaxObjects = 1u << 20;
  /// References and collections nested deeper than this are refused.
  static constexpr std::size_t kMaxDepth = 64;
  /// A bound on the resolved tree: objects referred to many times are copied each time.
  static constexpr std::size_t kMaxResolvedValues = 1u << 20;

  /// Throws KeyedArchiveError when the input is not a well-formed keyed archive.
  static KeyedArchive decode(std::span<const std::byte> bytes);
  static KeyedArchive decode(std::string_view bytes);

  /// "$top" resolved; archives written by the phone keep their root object under "root".
  const std::map<std::string, ArchivedValue>& top() const { return top_; }
  const ArchivedValue* value(std::string_view key) const;

 private:
  std::map<std::string, ArchivedValue> top_;
};

}  // namespace platform
