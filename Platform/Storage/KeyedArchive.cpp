/*
 * Turns keyed-archive bytes into a tree of values that owns its contents. KeyedArchive::decode has
 * the property list parsed, checks the archive's envelope, then gives each entry of "$top" to a
 * Decoder. There inlineValue, reference and object call one another: a reference leads to an entry
 * of "$objects", whose fields hold further values or references. One Decoder serves the whole
 * archive, so its count of produced values and its marks for objects being resolved span all
 * entries. It reads raw libplist nodes, so the parsed tree must outlive it; the finished values do
 * not need the tree.
 */
#include <Platform/Storage/KeyedArchive.h>

#include <Platform/Storage/PlistNode.h>
#include <Platform/Storage/PropertyList.h>

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// Dates in archives count from 2001-01-01T00:00:00Z.
constexpr std::chrono::seconds kArchiveReferenceDateOffset{978307200};
// Archives nest shallowly as property lists (top dict, $objects, object, field, references).
constexpr std::size_t kMaxPlistDepth = 32;

// Being noreturn, this can end a branch that must otherwise return a value, such as the default
// case in primitive.
[[noreturn]] void fail(const std::string& why) { throw KeyedArchiveError("keyed archive: " + why); }

// Copies by the reported length rather than up to a terminator. A null pointer from libplist
// yields an empty string.
std::string stringOf(plist_t node) {
  std::uint64_t length = 0;
  const char* text = plist_get_string_ptr(node, &length);
  return text != nullptr ? std::string(text, length) : std::string();
}

// Shifts archive time to the system clock's epoch: 86400.5 becomes 2001-01-02T00:00:00.5Z. NaN and
// infinities are refused before the cast to an integer duration, where they would have no defined
// result.
ArchivedValue::Date dateFromSeconds(double seconds) {
  // About ±3000 years: keeps the conversion to nanoseconds from overflowing.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) fail("date out of range");
  const auto sinceReference = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(seconds));
  return ArchivedValue::Date{
      std::chrono::duration_cast<std::chrono::system_clock::duration>(kArchiveReferenceDateOffset) + sinceReference};
}

// Calls visit with a copy of the key and a borrowed node that still belongs to the dictionary. The
// iterator and the keys are allocated by libplist for the caller to free, so both sit in guards
// that also release them when visit throws, as it does on a refused value.
template <class F>
void forEachDictItem(plist_t dict, F&& visit) {
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(dict, &iter);
  std::unique_ptr<void, decltype(&std::free)> iterGuard(iter, &std::free);
  for (;;) {
    // Reset on each round, because a null item is the only sign that the dictionary is exhausted.
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(dict, iter, &key, &item);
    std::unique_ptr<char, decltype(&std::free)> keyGuard(key, &std::free);
    if (item == nullptr) break;
    visit(std::string(key != nullptr ? key : ""), item);
  }
}

// Expands references by recursion. Depth is passed down as an argument, while the cycle marks and
// the value count are members shared by the whole recursion. After a throw the marks are left set,
// so a Decoder that has failed must not be used again; decode drops it.
class Decoder {
 public:
  explicit Decoder(plist_t objects)
      : objects_(objects), count_(plist_array_get_size(objects)), onStack_(count_, false) {}

  // Resolves one UID node. The index is checked against count_ first, since it is then used on
  // both onStack_ and the array.
  ArchivedValue reference(plist_t uidNode, std::size_t depth) {
    std::uint64_t index = 0;
    plist_get_uid_val(uidNode, &index);
    if (index >= count_) {
      fail("reference " + std::to_string(index) + " outside $objects (" + std::to_string(count_) + " objects)");
    }
    // Entry 0 is known to be "$null" because decode checks it before building the Decoder.
    if (index == 0) return ArchivedValue{};
    // The mark means "being resolved now", not "seen before". If object 3 refers to 5 and 5 back
    // to 3, the second visit to 3 finds its mark and fails; two fields that both refer to 5 are
    // fine, as the mark is cleared in between, and each gets its own expansion.
    if (onStack_[index]) fail("reference cycle through object " + std::to_string(index));
    enter(depth);
    onStack_[index] = true;
    ArchivedValue value = object(plist_array_get_item(objects_, static_cast<std::uint32_t>(index)), depth);
    onStack_[index] = false;
    return value;
  }

  // A value stored directly in an object's field or in $top: a primitive, a reference, or a
  // collection of those.
  ArchivedValue inlineValue(plist_t node, std::size_t depth) {
    // References and collections go one level down. A "$top" entry starts at depth 0, so the
    // object it refers to is resolved at depth 1 and that object's own references at depth 2.
    switch (plist_get_node_type(node)) {
      case PLIST_UID:
        return reference(node, depth + 1);
      case PLIST_ARRAY: {
        enter(depth + 1);
        ArchivedValue::Array array;
        const std::uint32_t size = plist_array_get_size(node);
        for (std::uint32_t i = 0; i < size; ++i) array.push_back(inlineValue(plist_array_get_item(node, i), depth + 1));
        return ArchivedValue(std::move(array));
      }
      case PLIST_DICT: {
        enter(depth + 1);
        ArchivedValue::Dictionary dictionary;
        forEachDictItem(node, [&](std::string key, plist_t item) {
          ArchivedValue value = inlineValue(item, depth + 1);
          dictionary.emplace_back(ArchivedValue(std::move(key)), std::move(value));
        });
        return ArchivedValue(std::move(dictionary));
      }
      default:
        return primitive(node);
    }
  }

 private:
  // Counts one value and checks its depth. The limits themselves are still accepted: depth 64
  // passes and 65 fails.
  void enter(std::size_t depth) {
    if (depth > KeyedArchive::kMaxDepth) {
      fail("nested deeper than " + std::to_string(KeyedArchive::kMaxDepth));
    }
    // Depth alone does not bound the work: 21 arrays, each holding two references to the next,
    // would expand to 2^21 - 1 values, about twice the limit.
    if (++produced_ > KeyedArchive::kMaxResolvedValues) fail("expands to too many values");
  }

  // Counts for itself because primitives stored inline do not pass through enter. A string reached
  // by reference is therefore counted twice, once there and once here, which makes the limit
  // slightly stricter for such values.
  ArchivedValue primitive(plist_t node) {
    if (++produced_ > KeyedArchive::kMaxResolvedValues) fail("expands to too many values");
    switch (plist_get_node_type(node)) {
      case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return ArchivedValue(value != 0);
      }
      case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The node hands out 64 raw bits, so -1 arrives as 18446744073709551615 and the cast
        // restores it.
        return ArchivedValue(static_cast<std::int64_t>(value));
      }
      case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return ArchivedValue(value);
      }
      case PLIST_STRING:
        return ArchivedValue(stringOf(node));
      case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
        return ArchivedValue(bytes != nullptr ? ArchivedValue::Data(begin, begin + length) : ArchivedValue::Data{});
      }
      case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // Whole seconds truncated toward zero plus the fraction's magnitude.
        if (seconds < 0) micros = -micros;
        // With -3 whole seconds and 500000 microseconds, the sign flip above gives -3.5, not -2.5.
        return ArchivedValue(dateFromSeconds(seconds + micros / 1e6));
      }
      default:
        fail("unexpected value type");
    }
  }

  // Matches the class's own name or a listed superclass, so an NSMutableArray whose "$classes"
  // includes NSArray is decoded as an array.
  struct ClassInfo {
    std::string name;
    std::vector<std::string> classes;
    bool is(std::string_view candidate) const {
      return name == candidate || std::find(classes.begin(), classes.end(), candidate) != classes.end();
    }
  };

  // Reads the class entry directly instead of through reference, so it takes no part in depth,
  // cycle marks or the value count. Index 0 is refused because "$null" cannot describe a class.
  // "$classes" may be absent, in which case only the name can match.
  ClassInfo classOf(plist_t classRef) {
    if (plist_get_node_type(classRef) != PLIST_UID) fail("$class is not a reference");
    std::uint64_t index = 0;
    plist_get_uid_val(classRef, &index);
    if (index == 0 || index >= count_) fail("class reference " + std::to_string(index) + " out of range");
    plist_t node = plist_array_get_item(objects_, static_cast<std::uint32_t>(index));
    if (plist_get_node_type(node) != PLIST_DICT) fail("class entry is not a dictionary");
    plist_t name = plist_dict_get_item(node, "$classname");
    if (name == nullptr || plist_get_node_type(name) != PLIST_STRING) fail("class entry has no $classname");
    ClassInfo info{stringOf(name), {}};
    if (plist_t classes = plist_dict_get_item(node, "$classes"); classes != nullptr) {
      if (plist_get_node_type(classes) != PLIST_ARRAY) fail("$classes is not an array");
      const std::uint32_t size = plist_array_get_size(classes);
      for (std::uint32_t i = 0; i < size; ++i) {
        plist_t item = plist_array_get_item(classes, i);
        if (plist_get_node_type(item) != PLIST_STRING) fail("$classes holds a non-string");
        info.classes.push_back(stringOf(item));
      }
    }
    return info;
  }

  // Looks up a required field and checks its type, so that callers can use the getter for that
  // type without checking again.
  plist_t field(plist_t dict, const char* key, plist_type type, const ClassInfo& info) {
    plist_t node = plist_dict_get_item(dict, key);
    if (node == nullptr || plist_get_node_type(node) != type) {
      fail(info.name + " without a valid " + key);
    }
    return node;
  }

  // Passes depth on unchanged, because inlineValue adds the level itself. Elements may also be
  // stored inline rather than as references.
  ArchivedValue::Array references(plist_t array, std::size_t depth) {
    ArchivedValue::Array values;
    const std::uint32_t size = plist_array_get_size(array);
    for (std::uint32_t i = 0; i < size; ++i) values.push_back(inlineValue(plist_array_get_item(array, i), depth));
    return values;
  }

  // Interprets one entry of "$objects". Entries that are not dictionaries are plain values; a
  // dictionary must name its class, which decides how its fields are read.
  ArchivedValue object(plist_t node, std::size_t depth) {
    const plist_type type = plist_get_node_type(node);
    if (type == PLIST_ARRAY || type == PLIST_UID) fail("an entry of $objects is not an archived value");
    if (type != PLIST_DICT) return primitive(node);

    plist_t classRef = plist_dict_get_item(node, "$class");
    if (classRef == nullptr) fail("object without $class");
    const ClassInfo info = classOf(classRef);

    if (info.is("NSDictionary")) {
      plist_t keys = field(node, "NS.keys", PLIST_ARRAY, info);
      plist_t values = field(node, "NS.objects", PLIST_ARRAY, info);
      // Each element resolves to exactly one value, so equal sizes here let the pairing loop below
      // index both lists with one counter.
      if (plist_array_get_size(keys) != plist_array_get_size(values))
        fail(info.name + " with unequal keys and objects");
      ArchivedValue::Array resolvedKeys = references(keys, depth);
      ArchivedValue::Array resolvedValues = references(values, depth);
      ArchivedValue::Dictionary dictionary;
      dictionary.reserve(resolvedKeys.size());
      for (std::size_t i = 0; i < resolvedKeys.size(); ++i) {
        // Pairs stay in archive order and repeated keys are kept; ArchivedValue::find returns the
        // first match.
        dictionary.emplace_back(std::move(resolvedKeys[i]), std::move(resolvedValues[i]));
      }
      return ArchivedValue(std::move(dictionary));
    }
    // Sets come out as plain arrays in archived order, so a caller can no longer tell which of the
    // three classes it was.
    if (info.is("NSArray") || info.is("NSSet") || info.is("NSOrderedSet")) {
      return ArchivedValue(references(field(node, "NS.objects", PLIST_ARRAY, info), depth));
    }
    if (info.is("NSString")) return ArchivedValue(stringOf(field(node, "NS.string", PLIST_STRING, info)));
    if (info.is("NSData")) return primitive(field(node, "NS.data", PLIST_DATA, info));
    if (info.is("NSDate")) {
      // Not fetched through field, because the time may be stored as a real or as an integer.
      plist_t time = plist_dict_get_item(node, "NS.time");
      if (time == nullptr) fail("NSDate without NS.time");
      if (plist_get_node_type(time) == PLIST_REAL) {
        double seconds = 0;
        plist_get_real_val(time, &seconds);
        return ArchivedValue(dateFromSeconds(seconds));
      }
      if (plist_get_node_type(time) == PLIST_UINT) {
        std::uint64_t seconds = 0;
        plist_get_uint_val(time, &seconds);
        // The step through a signed integer keeps dates before 2001: -1 would otherwise read as
        // about 1.8e19 seconds and be refused as out of range.
        return ArchivedValue(dateFromSeconds(static_cast<double>(static_cast<std::int64_t>(seconds))));
      }
      fail("NSDate with a non-numeric NS.time");
    }

    // Any other class keeps its names and fields. "$class" is left out of the fields because
    // className and classes already carry it.
    auto result = std::make_shared<ArchivedObject>();
    result->className = info.name;
    result->classes = info.classes;
    forEachDictItem(node, [&](std::string key, plist_t item) {
      if (key == "$class") return;
      ArchivedValue value = inlineValue(item, depth);
      result->fields.insert_or_assign(std::move(key), std::move(value));
    });
    // The object becomes const once filled in, so copies of the value can share it through the
    // pointer.
    return ArchivedValue(ArchivedValue::Object(std::move(result)));
  }

  // Borrowed from the tree that decode keeps alive.
  plist_t objects_;
  std::uint32_t count_;
  std::vector<bool> onStack_;
  std::size_t produced_ = 0;
};

}  // namespace

const ArchivedObject* ArchivedValue::objectValue() const {
  const Object* object = std::get_if<Object>(&value_);
  return object != nullptr ? object->get() : nullptr;
}

// Scans linearly and skips keys that are not strings. The pointer leads into this value and is
// good only while the value is neither changed nor destroyed.
const ArchivedValue* ArchivedValue::find(std::string_view key) const {
  const Dictionary* dictionary = dictionaryValue();
  if (dictionary == nullptr) return nullptr;
  for (const auto& [k, v] : *dictionary) {
    if (const std::string* text = k.stringValue(); text != nullptr && *text == key) return &v;
  }
  return nullptr;
}

// The variant's own comparison would compare object pointers by address, so objects are followed
// here. Elements of arrays and dictionaries come back through this operator. Kinds must match
// first: integer 1 and real 1.0 are unequal.
bool ArchivedValue::operator==(const ArchivedValue& other) const {
  if (value_.index() != other.value_.index()) return false;
  if (const Object* mine = std::get_if<Object>(&value_)) {
    const Object& theirs = std::get<Object>(other.value_);
    if (!*mine || !theirs) return *mine == theirs;
    return **mine == *theirs;
  }
  return value_ == other.value_;
}

// nullptr means the field is absent; a field archived as "$null" gives a pointer to a Null value.
const ArchivedValue* ArchivedObject::field(std::string_view name) const {
  auto it = fields.find(std::string(name));
  return it != fields.end() ? &it->second : nullptr;
}

// Checks the envelope before resolving anything. Each lookup is tested for presence and then type,
// as the getters used afterwards rely on the type.
KeyedArchive KeyedArchive::decode(std::span<const std::byte> bytes) {
  if (bytes.size() > kMaxInputBytes) fail("larger than " + std::to_string(kMaxInputBytes) + " bytes");
  detail::PlistNode root;
  try {
    root = detail::parsePlist(bytes, kMaxInputBytes, kMaxPlistDepth);
  } catch (const PropertyListError& error) {
    fail(std::string("not a property list: ") + error.what());
  }
  auto* top = static_cast<plist_t>(root.get());
  if (plist_get_node_type(top) != PLIST_DICT) fail("top level is not a dictionary");

  plist_t archiver = plist_dict_get_item(top, "$archiver");
  if (archiver == nullptr || plist_get_node_type(archiver) != PLIST_STRING || stringOf(archiver) != "NSKeyedArchiver") {
    fail("$archiver is not NSKeyedArchiver");
  }
  plist_t version = plist_dict_get_item(top, "$version");
  // Requires a version number but does not compare its value.
  if (version == nullptr || plist_get_node_type(version) != PLIST_UINT) fail("missing $version");
  plist_t objects = plist_dict_get_item(top, "$objects");
  if (objects == nullptr || plist_get_node_type(objects) != PLIST_ARRAY) fail("missing $objects");
  const std::uint32_t count = plist_array_get_size(objects);
  // Bounds the array before the Decoder allocates one mark per entry.
  if (count == 0 || count > kMaxObjects) fail("$objects holds " + std::to_string(count) + " objects");
  plist_t null = plist_array_get_item(objects, 0);
  if (plist_get_node_type(null) != PLIST_STRING || stringOf(null) != "$null") fail("$objects[0] is not $null");
  plist_t topRefs = plist_dict_get_item(top, "$top");
  if (topRefs == nullptr || plist_get_node_type(topRefs) != PLIST_DICT) fail("missing $top");

  Decoder decoder(objects);
  KeyedArchive archive;
  forEachDictItem(topRefs, [&](std::string key, plist_t item) {
    ArchivedValue value = decoder.inlineValue(item, 0);
    archive.top_.insert_or_assign(std::move(key), std::move(value));
  });
  return archive;
}

KeyedArchive KeyedArchive::decode(std::string_view bytes) {
  return decode(std::as_bytes(std::span<const char>(bytes.data(), bytes.size())));
}

const ArchivedValue* KeyedArchive::value(std::string_view key) const {
  auto it = top_.find(std::string(key));
  return it != top_.end() ? &it->second : nullptr;
}

}  // namespace platform
