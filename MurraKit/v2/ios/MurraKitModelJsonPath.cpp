/*
 * Wraps the library's JSON path values and lets documents cross as text. A path is a chain: object
 * steps each hold the next step, and a value step ends it. The wrappers store only the library's
 * value and build exported steps from it on demand, so next() returns a new object at each call;
 * compare steps with isEqual, not by address. Reading and writing parse the text, then leave the
 * walk to the library's root.
 */
#include <v2/ios/MurraKitModelJsonPath.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace JsonPath = murra::v2::json_path::JsonPath;

namespace {

// ordered_json keeps members in document order, which a rewritten document relies on. Both
// nlohmann JSON types share one parse_error class, so the catch below matches.
nlohmann::ordered_json parseDocument(const std::string& text) {
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::invalid_argument(std::string("Not a JSON document: ") + e.what());
  }
}

}  // namespace

MurraKitJsonPathElement::MurraKitJsonPathElement(JsonPath::Element element) : element_(std::move(element)) {}
MurraKitJsonPathElement::~MurraKitJsonPathElement() = default;
bool MurraKitJsonPathElement::isEqual(const MurraKitJsonPathElement& other) const { return element_ == other.element_; }
std::size_t MurraKitJsonPathElement::hash() const { return JsonPath::hashOf(element_); }
std::string MurraKitJsonPathElement::description() const { return JsonPath::toString(element_); }

// Picks the exported class from the kind held and recurses to the end of the chain. For $.a.b, the
// object step "a" first has its next step "b" wrapped as a value, then copies that element; the
// temporary wrapper lives until the make_shared call is over.
std::shared_ptr<const MurraKitJsonPathElement> MurraKitJsonPathElement::from(JsonPath::Element element) {
  if (const auto* value = std::get_if<JsonPath::Value>(&element))
    return std::make_shared<MurraKitJsonPathValue>(value->key());
  const auto& object = std::get<JsonPath::Object>(element);
  return std::make_shared<MurraKitJsonPathObject>(object.key(), *from(object.next()));
}

MurraKitJsonPathValue::MurraKitJsonPathValue(std::string key)
    : MurraKitJsonPathElement(JsonPath::Value(std::move(key))) {}
MurraKitJsonPathValue MurraKitJsonPathValue::doCopyKey(std::string key) const {
  return MurraKitJsonPathValue(std::move(key));
}
// The constructor stored a Value, so this std::get finds one; the object class relies on its own
// constructor in the same way.
std::string MurraKitJsonPathValue::key() const { return std::get<JsonPath::Value>(element()).key(); }

MurraKitJsonPathObject::MurraKitJsonPathObject(std::string key, const MurraKitJsonPathElement& next)
    : MurraKitJsonPathElement(JsonPath::Object(std::move(key), next.element())) {}
MurraKitJsonPathObject MurraKitJsonPathObject::doCopyKey(std::string key, const MurraKitJsonPathElement& next) const {
  return MurraKitJsonPathObject(std::move(key), next);
}
std::string MurraKitJsonPathObject::key() const { return std::get<JsonPath::Object>(element()).key(); }
std::shared_ptr<const MurraKitJsonPathElement> MurraKitJsonPathObject::next() const {
  return from(std::get<JsonPath::Object>(element()).next());
}

MurraKitJsonPathRoot::MurraKitJsonPathRoot(const MurraKitJsonPathElement& next) : root_(next.element()) {}
MurraKitJsonPathRoot::MurraKitJsonPathRoot(JsonPath::Root root) : root_(std::move(root)) {}
MurraKitJsonPathRoot MurraKitJsonPathRoot::doCopyNext(const MurraKitJsonPathElement& next) const {
  return MurraKitJsonPathRoot(next);
}
std::shared_ptr<const MurraKitJsonPathElement> MurraKitJsonPathRoot::next() const {
  return MurraKitJsonPathElement::from(root_.next());
}
std::optional<std::string> MurraKitJsonPathRoot::getValueJsonObject(const std::string& jsonObject) const {
  return root_.getValue(parseDocument(jsonObject));
}
std::string MurraKitJsonPathRoot::addValueValue(const std::string& value, const std::string& jsonObject) const {
  // dump() without an indent writes compact text, so the input's spacing is lost. With the path
  // $.b and the value "x", {"a": 1} becomes {"a":1,"b":"x"}.
  return root_.addValue(value, parseDocument(jsonObject)).dump();
}
bool MurraKitJsonPathRoot::isEqual(const MurraKitJsonPathRoot& other) const { return root_ == other.root_; }
std::size_t MurraKitJsonPathRoot::hash() const { return std::hash<JsonPath::Root>{}(root_); }
std::string MurraKitJsonPathRoot::description() const { return JsonPath::toString(root_); }

MurraKitJsonPathRootBuilder::MurraKitJsonPathRootBuilder() = default;
MurraKitJsonPathRootBuilder& MurraKitJsonPathRootBuilder::objKey(std::string key) {
  builder_.obj(std::move(key));
  return *this;
}
// Const, so the collected keys stay in the builder and it can end further paths with the same
// prefix.
MurraKitJsonPathRoot MurraKitJsonPathRootBuilder::valueKey(std::string key) const {
  return MurraKitJsonPathRoot(builder_.value(std::move(key)));
}

const MurraKitJsonPath& MurraKitJsonPath::shared() {
  static const MurraKitJsonPath instance;
  return instance;
}
MurraKitJsonPathRoot MurraKitJsonPath::pathBlock(
    const std::function<MurraKitJsonPathRoot(MurraKitJsonPathRootBuilder&)>& block) const {
  // The builder lives only for this call, so the block must not keep a reference to it.
  // objKey("a") followed by valueKey("b") gives $.a.b.
  MurraKitJsonPathRootBuilder builder;
  return block(builder);
}
