/*
 * Converts between property-list bytes and DefaultsValue, with a libplist tree as the middle step.
 * Reading goes from parsePlist to toValue, which copies everything out before the tree is freed;
 * writing goes from toNode to the library's XML or binary writer. checkWritable applies the
 * refusals of toNode without building a tree, so a rule added to one of the two must be added to
 * the other.
 */
#include <Platform/Storage/PropertyList.h>

#include <Platform/Storage/PlistNode.h>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

namespace platform {

namespace {

using detail::PlistNode;

// Property-list dates count from 2001-01-01T00:00:00Z.
constexpr std::chrono::seconds kPlistReferenceDateOffset{978307200};

// The library keeps a date as a double and hands it out as whole seconds truncated toward zero
// plus the fraction's magnitude, so before the reference date the fraction counts backwards.
// (Within the second just before it the sign is lost; no stored date of ours falls there.)
DefaultsValue::Date dateFrom(std::int32_t seconds, std::int32_t microseconds) {
  // For -3 seconds and 250000 microseconds this yields -3.25 seconds from the reference date.
  if (seconds < 0) microseconds = -microseconds;
  return DefaultsValue::Date{std::chrono::duration_cast<std::chrono::system_clock::duration>(
      kPlistReferenceDateOffset + std::chrono::seconds{seconds} + std::chrono::microseconds{microseconds})};
}

// Recurses once per level, starting from depth 0 in parse.
DefaultsValue toValue(plist_t node, std::size_t depth) {
  if (depth > PropertyList::kMaxDepth) throw PropertyListError("property list nested too deep");
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return DefaultsValue(value != 0);
    }
    case PLIST_UINT: {
      std::uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // The library keeps every integer as 64 bits; negative ones come back two's-complement.
      return DefaultsValue(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return DefaultsValue(value);
    }
    case PLIST_STRING: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      // Pointer and length are both replaced when the library returns null, so the result is then
      // an empty string.
      return DefaultsValue(std::string(text != nullptr ? text : "", text != nullptr ? length : 0));
    }
    case PLIST_DATE: {
      std::int32_t seconds = 0;
      std::int32_t microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      return DefaultsValue(dateFrom(seconds, microseconds));
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
      return DefaultsValue(bytes != nullptr ? DefaultsValue::Data(begin, begin + length) : DefaultsValue::Data{});
    }
    case PLIST_ARRAY: {
      DefaultsValue::Array array;
      const std::uint32_t size = plist_array_get_size(node);
      array.reserve(size);
      for (std::uint32_t i = 0; i < size; ++i) {
        array.push_back(toValue(plist_array_get_item(node, i), depth + 1));
      }
      return DefaultsValue(std::move(array));
    }
    case PLIST_DICT: {
      DefaultsValue::Dictionary dictionary;
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      // The iterator and each key are the caller's to free, and the guards do so even when a
      // nested toValue throws. Items stay owned by the dictionary.
      std::unique_ptr<void, decltype(&std::free)> iterGuard(iter, &std::free);
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        std::unique_ptr<char, decltype(&std::free)> keyGuard(key, &std::free);
        if (item == nullptr) break;
        // If a key is delivered twice, the later value replaces the earlier one.
        dictionary.insert_or_assign(key != nullptr ? std::string(key) : std::string(), toValue(item, depth + 1));
      }
      return DefaultsValue(std::move(dictionary));
    }
    // DefaultsValue has no form for a reference, so a keyed archive is refused here instead of
    // losing its links; KeyedArchive reads those.
    case PLIST_UID:
      throw PropertyListError("property list holds an archive reference (a keyed archive?)");
    default:
      throw PropertyListError("property list holds a value of unknown type");
  }
}

// Strings and keys reach libplist as C strings, so without this check text after an embedded NUL
// would be dropped without notice.
void checkText(std::string_view text, std::string_view what) {
  if (text.find('\0') != std::string_view::npos) {
    throw PropertyListError(std::string(what) + " holds a NUL character");
  }
}

// The date as the format holds it: whole seconds and microseconds since its reference date.
std::pair<std::int32_t, std::int32_t> plistDate(const DefaultsValue::Date& date) {
  using namespace std::chrono;
  // Rounds down rather than toward zero, so the microseconds are never negative: a quarter second
  // before the reference date becomes -1 second and 750000 microseconds.
  const auto sinceReference = floor<microseconds>(date.time_since_epoch()) -
                              duration_cast<microseconds>(kPlistReferenceDateOffset);
  const auto seconds = floor<std::chrono::seconds>(sinceReference);
  const auto micros = sinceReference - seconds;
  // Signed 32-bit seconds reach about 68 years either side of 2001. The test has to precede the
  // narrowing casts.
  if (seconds.count() < std::numeric_limits<std::int32_t>::min() ||
      seconds.count() > std::numeric_limits<std::int32_t>::max()) {
    throw PropertyListError("date out of the property-list range");
  }
  return {static_cast<std::int32_t>(seconds.count()), static_cast<std::int32_t>(micros.count())};
}

// What toNode refuses, found without building the nodes.
void checkWritableValue(const DefaultsValue& value, std::size_t depth) {
  if (depth > PropertyList::kMaxDepth) throw PropertyListError("value nested too deep to write");
  // Kinds without a branch here, such as numbers and data, are not checked further.
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          checkText(v, "string");
        } else if constexpr (std::is_same_v<T, DefaultsValue::Date>) {
          (void)plistDate(v);
        } else if constexpr (std::is_same_v<T, DefaultsValue::Array>) {
          for (const auto& item : v) checkWritableValue(item, depth + 1);
        } else if constexpr (std::is_same_v<T, DefaultsValue::Dictionary>) {
          for (const auto& [key, item] : v) {
            checkText(key, "dictionary key");
            checkWritableValue(item, depth + 1);
          }
        }
      },
      value.storage());
}

// Builds the tree from the leaves up. Each node has an owner until it is handed to its parent, so
// a throw deep inside frees what was already built.
PlistNode toNode(const DefaultsValue& value, std::size_t depth) {
  if (depth > PropertyList::kMaxDepth) throw PropertyListError("value nested too deep to write");
  return std::visit(
      [&](const auto& v) -> PlistNode {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          return PlistNode(plist_new_bool(v ? 1 : 0));
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          // Negative numbers are stored as their 64-bit pattern, which toValue casts back.
          return PlistNode(plist_new_uint(static_cast<std::uint64_t>(v)));
        } else if constexpr (std::is_same_v<T, double>) {
          return PlistNode(plist_new_real(v));
        } else if constexpr (std::is_same_v<T, std::string>) {
          checkText(v, "string");
          return PlistNode(plist_new_string(v.c_str()));
        } else if constexpr (std::is_same_v<T, DefaultsValue::Date>) {
          const auto [seconds, micros] = plistDate(v);
          return PlistNode(plist_new_date(seconds, micros));
        } else if constexpr (std::is_same_v<T, DefaultsValue::Data>) {
          return PlistNode(plist_new_data(reinterpret_cast<const char*>(v.data()), v.size()));
        } else if constexpr (std::is_same_v<T, DefaultsValue::Array>) {
          PlistNode array(plist_new_array());
          // Appending passes ownership to the array, hence release(); the child is complete before
          // that happens.
          for (const auto& item : v) plist_array_append_item(array.get(), toNode(item, depth + 1).release());
          return array;
        } else {
          PlistNode dictionary(plist_new_dict());
          for (const auto& [key, item] : v) {
            checkText(key, "dictionary key");
            // Finished and held under its own owner first, then released into the dictionary,
            // which takes it over.
            PlistNode child = toNode(item, depth + 1);
            plist_dict_set_item(dictionary.get(), key.c_str(), child.release());
          }
          return dictionary;
        }
      },
      value.storage());
}

}  // namespace

DefaultsValue PropertyList::parse(std::span<const std::byte> bytes, std::size_t maxBytes) {
  PlistNode root = detail::parsePlist(bytes, maxBytes, kMaxDepth);
  return toValue(static_cast<plist_t>(root.get()), 0);
}

DefaultsValue PropertyList::parse(std::string_view bytes, std::size_t maxBytes) {
  return parse(std::as_bytes(std::span<const char>(bytes.data(), bytes.size())), maxBytes);
}

// Starts at depth 1 because the value is judged as an entry of an enclosing dictionary, which
// itself takes level 0 when written. Starting at 0 would accept a value one level too deep for
// write.
void PropertyList::checkWritable(std::string_view key, const DefaultsValue& value) {
  checkText(key, "dictionary key");
  checkWritableValue(value, 1);
}

// Returns a copy of the library's buffer, taken by length because binary output may contain zero
// bytes.
std::string PropertyList::write(const DefaultsValue& value, PropertyListFormat format) {
  PlistNode root = toNode(value, 0);
  char* buffer = nullptr;
  std::uint32_t length = 0;
  if (format == PropertyListFormat::Binary) {
    plist_to_bin(static_cast<plist_t>(root.get()), &buffer, &length);
    // Each format's buffer goes back through libplist's matching free function. The guard is in
    // place before the null test and the string copy, so it also covers a copy that throws; a null
    // buffer is not passed to it.
    std::unique_ptr<char, void (*)(char*)> guard(buffer, &plist_to_bin_free);
    if (buffer == nullptr) throw PropertyListError("could not write binary property list");
    return std::string(buffer, length);
  }
  plist_to_xml(static_cast<plist_t>(root.get()), &buffer, &length);
  std::unique_ptr<char, void (*)(char*)> guard(buffer, &plist_to_xml_free);
  if (buffer == nullptr) throw PropertyListError("could not write XML property list");
  return std::string(buffer, length);
}

}  // namespace platform
