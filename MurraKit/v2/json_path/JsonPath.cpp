/*
 * Walks a path of keys through a JSON document to read a value's text or to produce a changed
 * copy. Paths are immutable linked steps: the builder gathers keys and links them from the end,
 * and a root owns the first step. Reading and writing first check that the document is an object,
 * then recurse one step per level. Equality, hash and text form follow the same chain.
 */
#include <v2/json_path/JsonPath.h>

#include <core/JsonText.h>

#include <nlohmann/json.hpp>

namespace murra::v2::json_path::JsonPath {
namespace {

// A template so that ordered and sorted documents share one walk. For $.a.b on {"a":{"b":5}} it
// enters "a", finds "b" and returns "5".
template <class Json>
std::optional<std::string> read(const Element& step, const Json& object) {
  if (const auto* value = std::get_if<Value>(&step)) {
    const auto it = object.find(value->key());
    // A missing member and a null one both read as absent, so the caller cannot tell them apart.
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (it->is_object() || it->is_array()) {
      throw JsonPathError("Element '" + value->key() + "' is not a JSON primitive but " + it->type_name());
    }
    return core::primitiveText(*it, value->key());
  }
  const auto& inner = std::get<Object>(step);
  const auto it = object.find(inner.key());
  if (it == object.end()) return std::nullopt;
  // Null counts as a wrong kind here: {"a":null} raises an error for $.a.b, while {"a":{"b":null}}
  // reads as absent.
  if (!it->is_object()) {
    throw JsonPathError("Element '" + inner.key() + "' is not a JSON object but " + it->type_name());
  }
  return read(inner.next(), *it);
}

// Each level changes its own copy and returns it to the level above, so an error deep in the path
// leaves no half-written result. Long paths copy the inner objects repeatedly.
template <class Json>
Json write(const Element& step, const std::string& text, const Json& object) {
  Json copy = object;  // the caller's object is never changed
  if (const auto* value = std::get_if<Value>(&step)) {
    // Assigning through operator[] replaces a member in place and appends a new one last.
    copy[value->key()] = text;
    // The final member is replaced whatever its kind, even an object, and the value is stored as a
    // JSON string: writing 5 over the number 5 leaves "5".
    return copy;
  }
  const auto& inner = std::get<Object>(step);
  const auto it = copy.find(inner.key());
  if (it == copy.end()) {
    throw JsonPathError("Element '" + inner.key() + "' is missing; intermediate objects are not created");
  }
  if (!it->is_object()) {
    throw JsonPathError("Element '" + inner.key() + "' is not a JSON object but " + it->type_name());
  }
  *it = write(inner.next(), text, *it);
  return copy;
}

// Needed before the walk: `find` on a non-object merely reports nothing found, and operator[]
// would silently turn a null document into an object.
template <class Json>
void requireObject(const Json& json) {
  if (!json.is_object()) throw JsonPathError(std::string("Expected a JSON object but found ") + json.type_name());
}

}  // namespace

Object::Object(std::string key, Element next)
    : key_(std::move(key)), next_(std::make_shared<const Element>(std::move(next))) {}

Object Object::copy(std::string key, Element next) const { return Object(std::move(key), std::move(next)); }

bool operator==(const Object& a, const Object& b) {
  // Comparing pointers first settles shared tails at once; otherwise the remaining steps are
  // compared by content.
  return a.key_ == b.key_ && (a.next_ == b.next_ || *a.next_ == *b.next_);
}

Root::Root(Element next) : next_(std::make_shared<const Element>(std::move(next))) {}

bool operator==(const Root& a, const Root& b) { return a.next_ == b.next_ || *a.next_ == *b.next_; }

std::optional<std::string> Root::getValue(const nlohmann::ordered_json& jsonObject) const {
  requireObject(jsonObject);
  return read(*next_, jsonObject);
}

std::optional<std::string> Root::getValue(const nlohmann::json& jsonObject) const {
  requireObject(jsonObject);
  return read(*next_, jsonObject);
}

nlohmann::ordered_json Root::addValue(const std::string& value, const nlohmann::ordered_json& jsonObject) const {
  requireObject(jsonObject);
  return write(*next_, value, jsonObject);
}

nlohmann::json Root::addValue(const std::string& value, const nlohmann::json& jsonObject) const {
  requireObject(jsonObject);
  return write(*next_, value, jsonObject);
}

std::string Root::toString() const {
  std::string text = "$";
  const Element* step = next_.get();
  // Ends at the first step that is not an Object, which must then be the Value. Keys are not
  // escaped, so a single key "a.b" and the steps a, b both print as $.a.b.
  while (const auto* object = std::get_if<Object>(step)) {
    text += "." + object->key();
    step = &object->next();
  }
  return text + "." + std::get<Value>(*step).key();
}

RootBuilder& RootBuilder::obj(std::string key) {
  keys_.push_back(std::move(key));
  return *this;
}

// Copies the keys instead of consuming them, so later calls still see them. With no object keys
// the path is the value step alone.
Root RootBuilder::value(std::string key) const {
  Element element = Value(std::move(key));
  // Runs backwards because an Object needs its next step when it is made: keys a, b and value c
  // give c, then b→c, then a→b→c.
  for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) element = Object(*it, std::move(element));
  return Root(std::move(element));
}

// The returned path owns its steps, so it outlives the local builder. An empty `block` throws
// std::bad_function_call.
Root path(const std::function<Root(RootBuilder&)>& block) {
  RootBuilder builder;
  return block(builder);
}

std::string toString(const Element& element) {
  if (const auto* value = std::get_if<Value>(&element)) return "Value(key=" + value->key() + ")";
  const auto& object = std::get<Object>(element);
  return "Object(key=" + object.key() + ", next=" + toString(object.next()) + ")";
}

std::string toString(const Root& root) { return root.toString(); }

// Depends on order: a then b hashes to 31·h(a)+h(b). The unsigned arithmetic wraps on overflow.
std::size_t hashOf(const Element& element) {
  if (const auto* value = std::get_if<Value>(&element)) return std::hash<std::string>{}(value->key());
  const auto& object = std::get<Object>(element);
  return 31 * std::hash<std::string>{}(object.key()) + hashOf(object.next());
}

}  // namespace murra::v2::json_path::JsonPath
