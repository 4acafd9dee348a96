#pragma once
// A path to one value inside an entity's data document (a JSON object), by the chain of member
// names that leads to it through nested objects: zero or more `Object` steps, then one `Value`.
// There are no array indices, wildcards or escapes; a key is matched character for character.
//
// getValue reads the text of the value at the path; addValue returns a copy of the document with
// a string stored at the path and never changes its input. Wrong kinds on the way (and, when
// writing, a missing intermediate object) raise JsonPathError; a missing member at the end is no
// error. Writing keeps member order, so documents are passed as nlohmann::ordered_json; the
// sorted nlohmann::json is accepted too.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace murra::v2::json_path {

class JsonPathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace JsonPath {

class Object;
class Value;
/// One step of a path.
using Element = std::variant<Object, Value>;

/// The last step: the member that holds the value itself.
class Value {
 public:
  explicit Value(std::string key) : key_(std::move(key)) {}
  const std::string& key() const { return key_; }
  Value copy(std::string key) const { return Value(std::move(key)); }
  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::string key_;
};

/// A step into the nested object under `key`, continuing with `next`.
class Object {
 public:
  Object(std::string key, Element next);
  const std::string& key() const { return key_; }
  const Element& next() const { return *next_; }
  Object copy(std::string key, Element next) const;
  friend bool operator==(const Object& a, const Object& b);

 private:
  std::string key_;
  // Shared, never changed: copies of a path share their tail.
  std::shared_ptr<const Element> next_;
};

/// A whole path; its text form is "$" followed by "." and each key ("$.a.b.c").
class Root {
 public:
  explicit Root(Element next);
  const Element& next() const { return *next_; }
  Root copy(Element next) const { return Root(std::move(next)); }

  /// The text of the value at the path: a string without its quotes, a number or a truth value
  /// as written; absent when a member on the way or at the end is missing, or the value is null.
  std::optional<std::string> getValue(const nlohmann::ordered_json& jsonObject) const;
  std::optional<std::string> getValue(const nlohmann::json& jsonObject) const;

  /// A new object equal to `jsonObject` with the string `value` at the path. A replaced member
  /// keeps its place; a new member goes last. Intermediate objects are never created.
  nlohmann::ordered_json addValue(const std::string& value, const nlohmann::ordered_json& jsonObject) const;
  nlohmann::json addValue(const std::string& value, const nlohmann::json& jsonObject) const;

  std::string toString() const;

  friend bool operator==(const Root& a, const Root& b);

 private:
  std::shared_ptr<const Element> next_;
};

/// Collects the object keys of a path; `value` ends a path and may be called again.
class RootBuilder {
 public:
  RootBuilder& obj(std::string key);
  Root value(std::string key) const;

 private:
  std::vector<std::string> keys_;
};

/// Runs `block` on a new builder and returns the path it makes:
/// `path([](RootBuilder& b) { return b.obj("a").value("b"); })`.
Root path(const std::function<Root(RootBuilder&)>& block);

/// "Object(key=a, next=Value(key=b))", "Value(key=b)".
std::string toString(const Element& element);
std::string toString(const Root& root);

std::size_t hashOf(const Element& element);

}  // namespace JsonPath
}  // namespace murra::v2::json_path

template <>
struct std::hash<murra::v2::json_path::JsonPath::Root> {
  std::size_t operator()(const murra::v2::json_path::JsonPath::Root& root) const noexcept {
    return murra::v2::json_path::JsonPath::hashOf(root.next());
  }
};
