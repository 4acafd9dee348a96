#pragma once
// The exported JSON paths: a path to one value in an entity's data document, built step by step
// or through the builder, read with getValueJsonObject and written with addValueValue. Each
// class holds the library's value; documents cross as JSON text, so the app needs no JSON
// library of ours. A document that is not JSON text is refused with std::invalid_argument;
// the library's own refusals (a wrong kind on the way) come as its JsonPathError.
//
// Values: immutable, safe to share between threads (the builder is a plain local helper).
#include <MurraKitExport.h>

#include <v2/json_path/JsonPath.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

/// One step of a path: an object member to go into, or the member holding the value.
class MURRAKIT_EXPORT MurraKitJsonPathElement {
 public:
  virtual ~MurraKitJsonPathElement();

  bool isEqual(const MurraKitJsonPathElement& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitJsonPathElement& other) const { return isEqual(other); }

  const murra::v2::json_path::JsonPath::Element& element() const { return element_; }
  static std::shared_ptr<const MurraKitJsonPathElement> from(murra::v2::json_path::JsonPath::Element element);

 protected:
  explicit MurraKitJsonPathElement(murra::v2::json_path::JsonPath::Element element);

 private:
  murra::v2::json_path::JsonPath::Element element_;
};

class MURRAKIT_EXPORT MurraKitJsonPathValue final : public MurraKitJsonPathElement {
 public:
  explicit MurraKitJsonPathValue(std::string key);
  MurraKitJsonPathValue doCopyKey(std::string key) const;
  std::string key() const;
};

class MURRAKIT_EXPORT MurraKitJsonPathObject final : public MurraKitJsonPathElement {
 public:
  MurraKitJsonPathObject(std::string key, const MurraKitJsonPathElement& next);
  MurraKitJsonPathObject doCopyKey(std::string key, const MurraKitJsonPathElement& next) const;
  std::string key() const;
  std::shared_ptr<const MurraKitJsonPathElement> next() const;
};

class MURRAKIT_EXPORT MurraKitJsonPathRoot {
 public:
  explicit MurraKitJsonPathRoot(const MurraKitJsonPathElement& next);
  explicit MurraKitJsonPathRoot(murra::v2::json_path::JsonPath::Root root);

  MurraKitJsonPathRoot doCopyNext(const MurraKitJsonPathElement& next) const;
  std::shared_ptr<const MurraKitJsonPathElement> next() const;

  /// The text of the value at the path in the JSON object `jsonObject`; nothing when a member
  /// is missing or the value is null.
  std::optional<std::string> getValueJsonObject(const std::string& jsonObject) const;
  /// The JSON text of a copy of `jsonObject` with the string `value` at the path (member order
  /// kept; a new member goes last).
  std::string addValueValue(const std::string& value, const std::string& jsonObject) const;

  bool isEqual(const MurraKitJsonPathRoot& other) const;
  std::size_t hash() const;
  /// "$.a.b".
  std::string description() const;
  bool operator==(const MurraKitJsonPathRoot& other) const { return isEqual(other); }

  const murra::v2::json_path::JsonPath::Root& root() const { return root_; }

 private:
  murra::v2::json_path::JsonPath::Root root_;
};

/// Collects object keys; `valueKey` ends the path.
class MURRAKIT_EXPORT MurraKitJsonPathRootBuilder {
 public:
  MurraKitJsonPathRootBuilder();
  MurraKitJsonPathRootBuilder& objKey(std::string key);
  MurraKitJsonPathRoot valueKey(std::string key) const;

 private:
  murra::v2::json_path::JsonPath::RootBuilder builder_;
};

class MURRAKIT_EXPORT MurraKitJsonPath {
 public:
  static const MurraKitJsonPath& shared();
  static const MurraKitJsonPath& jsonPath() { return shared(); }
  /// The path `block` builds on a new builder.
  MurraKitJsonPathRoot pathBlock(const std::function<MurraKitJsonPathRoot(MurraKitJsonPathRootBuilder&)>& block) const;

 private:
  MurraKitJsonPath() = default;
};
