/*
 * Checks reading and writing of property lists in the XML and binary forms: values survive a round
 * trip, bad input ends in PropertyListError, and values the format cannot hold are refused. The
 * malformed binary inputs are assembled byte by byte by handBinary(), which lets a test choose
 * references that a writer would not produce. The last test runs the separate writable check
 * beside a real write and holds both to the same expected answer.
 */
#include <Platform/Storage/PropertyList.h>

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using namespace std::chrono;

// Holds one value of each kind plus nested containers. "scale" is a real without a fraction, the
// one most easily mistaken for an integer on the way back.
DefaultsValue sample() {
  return DefaultsValue::Dictionary{
      {"name", "Harbour at dusk"},
      {"cells", 4096},
      {"progress", 0.25},
      {"scale", 2.0},
      {"done", false},
      {"created", DefaultsValue::Date{} + seconds{1'600'000'000}},
      {"thumbnail", DefaultsValue::Data{1, 2, 3}},
      {"palette", DefaultsValue::Array{"#ffffff", -1, DefaultsValue::Dictionary{}}},
  };
}

TEST(PropertyListTests, XmlAndBinaryRoundTripAndAreToldApart) {
  for (auto format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
    const std::string bytes = PropertyList::write(sample(), format);
    // rfind with position 0 is a prefix test: the eight-byte header must be there for the binary
    // form and absent for XML.
    EXPECT_EQ(bytes.rfind("bplist00", 0) == 0, format == PropertyListFormat::Binary);
    const DefaultsValue back = PropertyList::parse(bytes);
    EXPECT_EQ(back, sample());
    // The kinds are checked on their own, so a 2.0 that came back as the integer 2 is caught
    // whatever equality makes of it.
    EXPECT_TRUE(back.dictionaryValue()->at("scale").isReal());
    EXPECT_TRUE(back.dictionaryValue()->at("cells").isInteger());
  }
}

TEST(PropertyListTests, ReadsHandWrittenXml) {
  // The XML comment opens two arrays and closes neither, so a nesting count over the raw text has
  // to skip comments. `<array/>` opens and closes in one tag.
  const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <!-- <array><array> inside a comment does not count -->
  <key>enabled</key><true/>
  <key>count</key><integer>-3</integer>
  <key>ratio</key><real>1.5</real>
  <key>tags</key><array><string>a</string><string>b</string></array>
  <key>empty</key><array/>
</dict>
</plist>)";
  const DefaultsValue expected = DefaultsValue::Dictionary{{"enabled", true},
                                                           {"count", -3},
                                                           {"ratio", 1.5},
                                                           {"tags", DefaultsValue::Array{"a", "b"}},
                                                           {"empty", DefaultsValue::Array{}}};
  EXPECT_EQ(PropertyList::parse(xml), expected);
}

// The tags balance, so the result is well formed at any depth and only its nesting can be refused.
std::string nestedArraysXml(int depth) {
  std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
  for (int i = 0; i < depth; ++i) xml += "<array>";
  for (int i = 0; i < depth; ++i) xml += "</array>";
  return xml + "</plist>";
}

// Writes the most significant byte first, as the binary format requires: bigEndian(258, 4) gives
// 00 00 01 02.
std::string bigEndian(std::uint64_t value, int width) {
  std::string bytes;
  for (int i = width - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A binary property list written by hand (libplist cannot even free a tree as deep as some of
// these): `objects` are the encoded objects in order, object 0 is the top, references are
// `refWidth` bytes.
std::string handBinary(const std::vector<std::string>& objects, int refWidth = 1) {
  std::string out = "bplist00";
  std::vector<std::size_t> offsets;
  for (const auto& object : objects) {
    // Offsets count from the start of the data, header included, so object 0 is at 8.
    offsets.push_back(out.size());
    out += object;
  }
  const std::size_t table = out.size();
  // Four bytes per offset, which must match the 4 written into the trailer below.
  for (auto offset : offsets) out += bigEndian(offset, 4);
  // The trailer is 32 bytes: six zeros, the offset width, the reference width, then the object
  // count, the top object's index and the position of the offset table in eight bytes each.
  out += std::string(6, '\0');
  out += static_cast<char>(4);
  out += static_cast<char>(refWidth);
  out += bigEndian(objects.size(), 8);
  out += bigEndian(0, 8);
  out += bigEndian(table, 8);
  return out;
}

// Arrays each holding the next, `depth` levels.
std::string nestedArraysBinary(int depth) {
  std::vector<std::string> objects;
  // 0xA1 marks an array of one element and is followed by its reference. For depth 3 the objects
  // are an array naming 1, an array naming 2, and the empty array 0xA0 that ends the chain.
  for (int i = 0; i + 1 < depth; ++i) objects.push_back("\xA1" + bigEndian(static_cast<std::uint64_t>(i + 1), 4));
  objects.push_back("\xA0");
  // References are four bytes wide because the deepest case has 200,000 objects, more than two
  // bytes can number.
  return handBinary(objects, 4);
}

TEST(PropertyListTests, BadInputGetsAClearErrorNeverACrash) {
  // Each level is an array holding the next level twice: 2^40 objects once expanded.
  std::vector<std::string> doubling;
  for (int i = 0; i < 40; ++i) doubling.push_back({'\xA2', static_cast<char>(i + 1), static_cast<char>(i + 1)});
  // Object 40, where the doubling ends: marker 0x10 for a one-byte integer, then the value 1. All
  // indexes up to 40 fit the one-byte references.
  doubling.push_back("\x10\x01");

  struct Case {
    const char* name;
    std::string bytes;
    std::size_t maxBytes;
  };
  const Case cases[] = {
      {"empty", "", PropertyList::kDefaultMaxBytes},
      {"garbage", "hello, world", PropertyList::kDefaultMaxBytes},
      {"unclosed xml", "<?xml version=\"1.0\"?><plist><dict><key>a</key>", PropertyList::kDefaultMaxBytes},
      {"truncated binary", PropertyList::toBinary(sample()).substr(0, 40), PropertyList::kDefaultMaxBytes},
      {"binary header only", "bplist00", PropertyList::kDefaultMaxBytes},
      {"over the size limit", PropertyList::toXml(sample()), 64},
      {"xml too deep", nestedArraysXml(300), PropertyList::kDefaultMaxBytes},
      {"xml very deep", nestedArraysXml(1'000'000), PropertyList::kDefaultMaxBytes},
      {"binary too deep", nestedArraysBinary(300), PropertyList::kDefaultMaxBytes},
      {"binary very deep", nestedArraysBinary(200'000), PropertyList::kDefaultMaxBytes},
      {"binary self reference", handBinary({"\xA1\x00"}), PropertyList::kDefaultMaxBytes},
      {"binary reference out of range", handBinary({std::string("\xA1\x05", 2)}), PropertyList::kDefaultMaxBytes},
      {"binary exponential expansion", handBinary(doubling), PropertyList::kDefaultMaxBytes},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(PropertyList::parse(c.bytes, c.maxBytes), PropertyListError) << c.name;
  }
  // The other side of the limit: 200 levels are accepted in both forms while 300 are refused, so a
  // stricter depth check would fail here.
  EXPECT_NO_THROW(PropertyList::parse(nestedArraysXml(200)));
  EXPECT_NO_THROW(PropertyList::parse(nestedArraysBinary(200)));
}

TEST(PropertyListTests, ValuesTheFormatCannotHoldAreRefused) {
  // DefaultsValue can hold all of these, but the format cannot: a NUL in a text, a NUL in a key,
  // and a date 54,750 days past the epoch, late in 2119. The explicit lengths keep the NULs from
  // ending the literals.
  const DefaultsValue cases[] = {
      std::string("a\0b", 3),
      DefaultsValue::Dictionary{{std::string("k\0", 2), 1}},
      DefaultsValue::Date{} + hours(24 * 365 * 150),
  };
  for (const auto& value : cases) {
    EXPECT_THROW(PropertyList::toBinary(value), PropertyListError);
    EXPECT_THROW(PropertyList::toXml(value), PropertyListError);
  }
  DefaultsValue deep = 1;
  // The loop runs kMaxDepth + 2 times, so that many arrays surround the integer.
  for (std::size_t i = 0; i <= PropertyList::kMaxDepth + 1; ++i) deep = DefaultsValue::Array{deep};
  EXPECT_THROW(PropertyList::toBinary(deep), PropertyListError);
}

TEST(PropertyListTests, TheWritableCheckRefusesExactlyWhatWritingRefuses) {
  // The check stands in for a write when a value is set; it must agree with the writer, nested
  // values and the nesting limit included.
  const auto nested = [](DefaultsValue value, std::size_t levels) {
    // Wraps the value in `levels` arrays. The dictionary that holds the key adds one more level,
    // so kMaxDepth - 1 arrays are the most that fit.
    for (std::size_t i = 0; i < levels; ++i) value = DefaultsValue::Array{value};
    return value;
  };
  struct Case {
    const char* name;
    std::string key;
    DefaultsValue value;
    bool refused;
  };
  const Case cases[] = {
      {"plain text", "k", std::string("text"), false},
      {"every kind nested", "k",
       DefaultsValue::Dictionary{{"a", DefaultsValue::Array{1, 2.5, true, std::string("x")}},
                                 {"d", DefaultsValue::Date{} + hours(24)},
                                 {"b", DefaultsValue::Data{1, 2}}},
       false},
      {"NUL in the key", std::string("k\0", 2), 1, true},
      {"NUL in a nested text", "k", DefaultsValue::Array{1, std::string("a\0b", 3)}, true},
      {"NUL in a nested key", "k",
       DefaultsValue::Dictionary{{"ok", DefaultsValue::Dictionary{{std::string("\0", 1), 1}}}}, true},
      {"date out of range, nested", "k", DefaultsValue::Array{DefaultsValue::Date{} + hours(24 * 365 * 150)}, true},
      {"as deep as allowed", "k", nested(1, PropertyList::kMaxDepth - 1), false},
      {"one level too deep", "k", nested(1, PropertyList::kMaxDepth), true},
  };
  for (const auto& c : cases) {
    bool writeRefused = false;
    try {
      // The writer takes no separate key, so the pair goes in as a one-entry dictionary.
      // checkWritable() has to count that level too, or the two would disagree at the limit.
      PropertyList::toBinary(DefaultsValue::Dictionary{{c.key, c.value}});
    } catch (const PropertyListError&) {
      writeRefused = true;
    }
    bool checkRefused = false;
    try {
      PropertyList::checkWritable(c.key, c.value);
    } catch (const PropertyListError&) {
      checkRefused = true;
    }
    // Each result is compared with the expected one, not with the other, so both being wrong in
    // the same way still fails.
    EXPECT_EQ(writeRefused, c.refused) << c.name;
    EXPECT_EQ(checkRefused, c.refused) << c.name;
  }
}

}  // namespace
}  // namespace platform
