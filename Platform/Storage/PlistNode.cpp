/*
 * Parses property-list bytes into a libplist tree that its owner frees through PlistFree.
 * parsePlist picks the format, runs the matching structure check and only then calls libplist;
 * that order is what keeps deep nesting away from the library's recursion. The binary check walks
 * the whole object graph, while the XML check merely counts open containers and leaves syntax to
 * the library.
 */
#include <Platform/Storage/PlistNode.h>

#include <Platform/Storage/PropertyList.h>

#include <plist/plist.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

namespace {

[[noreturn]] void malformed(std::string_view why) {
  throw PropertyListError("malformed binary property list: " + std::string(why));
}

// Two bytes 01 2C give 300. The caller must have checked that width bytes are readable and that
// width is at most 8, or the top bytes would be shifted out.
std::uint64_t readBigEndian(const std::uint8_t* p, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | p[i];
  return value;
}

// libplist copies an object once per reference to it, so a small file whose objects refer to one
// another twice per level would expand exponentially; this caps the expanded tree.
constexpr std::uint64_t kMaxExpandedObjects = std::uint64_t{1} << 21;

// Walks the object graph of a binary property list without recursion and refuses cycles,
// nesting deeper than `maxDepth` and trees that expand too far: libplist's own reader recurses
// once per level and would overflow the stack on a hostile file. Every offset and reference is
// bounds-checked here.
void checkBinaryStructure(const std::uint8_t* data, std::size_t size, std::size_t maxDepth) {
  constexpr std::size_t kHeader = 8;
  constexpr std::size_t kTrailer = 32;
  // The smallest accepted size is 41 bytes: header, trailer and one byte between them.
  if (size < kHeader + kTrailer + 1) malformed("too short");
  const std::uint8_t* trailer = data + size - kTrailer;
  const std::size_t offsetWidth = trailer[6];
  const std::size_t refWidth = trailer[7];
  const std::uint64_t objectCount = readBigEndian(trailer + 8, 8);
  const std::uint64_t topObject = readBigEndian(trailer + 16, 8);
  const std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
  const std::size_t tableEnd = size - kTrailer;
  // Both widths are divisors further down, so zero has to be refused here.
  if (offsetWidth < 1 || offsetWidth > 8 || refWidth < 1 || refWidth > 8) malformed("bad widths");
  // An object count beyond the file's size is impossible, and refusing it here bounds the two
  // per-object vectors allocated below.
  if (objectCount == 0 || objectCount > size) malformed("bad object count");
  if (topObject >= objectCount) malformed("top object out of range");
  // The order of the conditions matters: the subtraction is reached only once tableOffset is known
  // not to exceed tableEnd.
  if (tableOffset < kHeader || tableOffset > tableEnd || objectCount > (tableEnd - tableOffset) / offsetWidth) {
    malformed("offset table out of range");
  }

  const auto count = static_cast<std::size_t>(objectCount);
  // Objects must lie between the header and the offset table, so the marker byte at the returned
  // offset can be read.
  auto objectOffset = [&](std::size_t index) {
    std::uint64_t offset = readBigEndian(data + tableOffset + index * offsetWidth, offsetWidth);
    if (offset < kHeader || offset >= tableOffset) malformed("object offset out of range");
    return static_cast<std::size_t>(offset);
  };

  struct Children {
    std::size_t refs = 0;  // first reference's offset
    std::size_t total = 0;
  };
  // Finds where an object's references start and how many there are; objects that are not
  // containers have none. The marker's high half is the type and its low half the length, so 0xA3
  // is an array of three and 0xD2 a dictionary of two pairs with four references.
  auto childrenOf = [&](std::size_t index) -> Children {
    const std::size_t offset = objectOffset(index);
    const std::uint8_t marker = data[offset];
    const unsigned type = marker >> 4;
    // Arrays, ordered sets, sets and dictionaries are the only containers.
    if (type != 0xA && type != 0xB && type != 0xC && type != 0xD) return {};
    std::size_t position = offset + 1;
    std::uint64_t length = marker & 0xF;
    // A low half of 15 means the length follows as an integer object: DF 10 14 is a dictionary of
    // 20 pairs, its length held in one byte. Exponents above 3 would mean more than 8 bytes and
    // are refused.
    if (length == 0xF) {
      if (position >= tableOffset) malformed("truncated length");
      const std::uint8_t intMarker = data[position++];
      if ((intMarker >> 4) != 0x1 || (intMarker & 0xF) > 3) malformed("bad length marker");
      const std::size_t width = std::size_t{1} << (intMarker & 0xF);
      if (width > tableOffset - position) malformed("truncated length");
      length = readBigEndian(data + position, width);
      position += width;
    }
    // A dictionary stores its keys' references and then its values'. Doubling a huge length can
    // wrap around, but the test of length against size comes first and refuses it.
    const std::uint64_t total = type == 0xD ? length * 2 : length;
    if (length > size || total > (tableOffset - position) / refWidth) malformed("references out of range");
    return {position, static_cast<std::size_t>(total)};
  };
  auto reference = [&](const Children& children, std::size_t i) {
    std::uint64_t ref = readBigEndian(data + children.refs + i * refWidth, refWidth);
    if (ref >= objectCount) malformed("reference out of range");
    return static_cast<std::size_t>(ref);
  };

  auto tooDeep = [&] { throw PropertyListError("property list nested deeper than " + std::to_string(maxDepth)); };
  auto tooLarge = [&] { throw PropertyListError("property list expands to too many objects"); };

  // height[i]: 0 not seen, kOnStack being visited, else 1 + the tallest child.
  // expanded[i]: objects in i's subtree once every reference is copied.
  constexpr std::uint32_t kOnStack = std::numeric_limits<std::uint32_t>::max();
  // These results are kept so that an object shared by many parents is walked once, which keeps
  // the work proportional to the number of references even when the expanded tree is large.
  std::vector<std::uint32_t> height(count, 0);
  std::vector<std::uint64_t> expanded(count, 0);
  // One level of the walk: next is the reference to look at next, and objects starts at 1 to count
  // the object itself.
  struct Frame {
    std::size_t index;
    Children children;
    std::size_t next;
    std::uint32_t tallest;
    std::uint64_t objects;
  };
  std::vector<Frame> stack;
  const auto top = static_cast<std::size_t>(topObject);
  stack.push_back({top, childrenOf(top), 0, 0, 1});
  height[top] = kOnStack;
  while (!stack.empty()) {
    // This reference dies when the stack grows, so the push below is followed at once by continue.
    Frame& frame = stack.back();
    if (frame.next < frame.children.total) {
      const std::size_t child = reference(frame.children, frame.next++);
      if (height[child] == kOnStack) malformed("reference cycle");
      // A finished child is not entered again, but its stored height still counts: three frames on
      // the stack plus a child of height 2 reach depth 5.
      if (height[child] != 0) {
        if (stack.size() + height[child] > maxDepth) tooDeep();
        frame.tallest = std::max(frame.tallest, height[child]);
        frame.objects += expanded[child];
        if (frame.objects > kMaxExpandedObjects) tooLarge();
        continue;
      }
      // The child would become level stack.size() + 1, so a limit of 32 refuses the 33rd level.
      if (stack.size() >= maxDepth) tooDeep();
      height[child] = kOnStack;
      Children grandChildren = childrenOf(child);
      stack.push_back({child, grandChildren, 0, 0, 1});
      continue;
    }
    // All children are done: record the result, then add it to the parent. Checking the total
    // after each addition also keeps the sums far from overflowing.
    const std::uint32_t done = frame.tallest + 1;
    const std::uint64_t objects = frame.objects;
    height[frame.index] = done;
    expanded[frame.index] = objects;
    stack.pop_back();
    if (!stack.empty()) {
      Frame& parent = stack.back();
      parent.tallest = std::max(parent.tallest, done);
      parent.objects += objects;
      if (parent.objects > kMaxExpandedObjects) tooLarge();
    }
  }
}

// substr shortens a match that would run past the end, but at itself must not exceed the text's
// length; callers pass positions returned by find.
bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// Bounds the element nesting of an XML property list before libplist builds (and later frees,
// recursively) its tree. Comments and CDATA are skipped; anything else odd is left to libplist.
void checkXmlDepth(std::string_view text, std::size_t maxDepth) {
  std::size_t depth = 0;
  std::size_t i = 0;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    // Tags inside a comment or CDATA must not count as nesting. An unterminated one ends the
    // check, as no further markup can be told apart.
    if (startsWith(text, i, "<!--")) {
      std::size_t end = text.find("-->", i + 4);
      if (end == std::string_view::npos) return;
      i = end + 3;
      continue;
    }
    if (startsWith(text, i, "<![CDATA[")) {
      std::size_t end = text.find("]]>", i + 9);
      if (end == std::string_view::npos) return;
      i = end + 3;
      continue;
    }
    const std::size_t close = text.find('>', i);
    if (close == std::string_view::npos) return;
    const std::string_view tag = text.substr(i + 1, close - i - 1);
    i = close + 1;
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    // Compares the whole tag name, so that a longer name merely beginning with "dict" is not
    // counted.
    auto named = [&](std::string_view t, std::string_view name) {
      return t.substr(0, name.size()) == name &&
             (t.size() == name.size() || t[name.size()] == ' ' || t[name.size()] == '/' || t[name.size()] == '\t' ||
              t[name.size()] == '\n' || t[name.size()] == '\r');
    };
    if (!tag.empty() && tag.front() == '/') {
      const std::string_view name = tag.substr(1);
      // A stray closing tag at depth 0 is ignored, since decrementing the unsigned counter would
      // wrap it to a huge depth.
      if ((named(name, "array") || named(name, "dict")) && depth > 0) --depth;
    } else if (!selfClosing && (named(tag, "array") || named(tag, "dict"))) {
      if (++depth > maxDepth) {
        throw PropertyListError("property list nested deeper than " + std::to_string(maxDepth));
      }
    }
  }
}

}  // namespace

void PlistFree::operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }

// The second size limit exists because libplist takes lengths as 32-bit numbers, and the cast
// below would silently shorten a larger one.
PlistNode parsePlist(std::span<const std::byte> bytes, std::size_t maxBytes, std::size_t maxDepth) {
  if (bytes.size() > maxBytes || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw PropertyListError("property list larger than " + std::to_string(maxBytes) + " bytes");
  }
  if (bytes.empty()) throw PropertyListError("empty property list");
  const auto* data = reinterpret_cast<const char*>(bytes.data());
  const auto length = static_cast<std::uint32_t>(bytes.size());
  plist_t root = nullptr;
  if (plist_is_binary(data, length)) {
    checkBinaryStructure(reinterpret_cast<const std::uint8_t*>(data), bytes.size(), maxDepth);
    plist_from_bin(data, length, &root);
  } else {
    checkXmlDepth(std::string_view(data, bytes.size()), maxDepth);
    plist_from_xml(data, length, &root);
  }
  // A root that is still null is how a failed parse shows in either format.
  if (root == nullptr) throw PropertyListError("not a property list (neither valid XML nor binary)");
  return PlistNode(root);
}

}  // namespace platform::detail
