/*
 * Checks how identifiers are parsed, printed, generated, compared and hashed. Parsing yields an
 * empty optional for bad text, and the later tests use it to build their values, so a parser fault
 * can fail them too. Letter case matters only in the printed form: equality and hashing follow the
 * 16 bytes.
 */
#include <Platform/Core/Uuid.h>

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace platform {
namespace {

TEST(UuidTests, ParsesCanonicalTextInEitherCase) {
  const Uuid::Bytes expected{0x12, 0x3e, 0x45, 0x67, 0xe8, 0x9b, 0x12, 0xd3,
                             0xa4, 0x56, 0x42, 0x66, 0x14, 0x17, 0x40, 0x00};
  for (const auto* text : {"123e4567-e89b-12d3-a456-426614174000", "123E4567-E89B-12D3-A456-426614174000",
                           "123e4567-E89B-12d3-A456-426614174000"}) {
    const auto id = Uuid::parse(text);
    ASSERT_TRUE(id.has_value()) << text;
    EXPECT_EQ(id->bytes(), expected) << text;
  }
}

TEST(UuidTests, RejectsEverythingButCanonicalText) {
  for (const auto* text : {
           "",
           "123e4567e89b12d3a456426614174000",        // no dashes
           "{123e4567-e89b-12d3-a456-426614174000}",  // braces
           "123e4567-e89b-12d3-a456-42661417400",     // one digit short
           "123e4567-e89b-12d3-a456-4266141740000",   // one digit long
           "123e4567-e89b-12d3-a456-42661417400g",    // not hex
           "123e4567e-89b-12d3-a456-426614174000",    // dash moved
           " 123e4567-e89b-12d3-a456-42661417400",    // leading space
           "123e4567-e89b-12d3-a456+426614174000",    // wrong separator
           "urn:uuid:123e4567-e89b-12d3-a456-426614",
       }) {
    // Several of these texts have the right length of 36, such as the one with a leading space, so
    // a length check alone would let them through.
    EXPECT_FALSE(Uuid::parse(text).has_value()) << '"' << text << '"';
  }
}

TEST(UuidTests, TextFormsAreUpperCaseByDefault) {
  const auto id = Uuid::parse("0aBcDeF0-1234-5678-9abc-def012345678").value();
  EXPECT_EQ(id.toString(), "0ABCDEF0-1234-5678-9ABC-DEF012345678");
  EXPECT_EQ(id.uppercased(), "0ABCDEF0-1234-5678-9ABC-DEF012345678");
  EXPECT_EQ(id.lowercased(), "0abcdef0-1234-5678-9abc-def012345678");
  EXPECT_EQ(Uuid().toString(), "00000000-0000-0000-0000-000000000000");
}

TEST(UuidTests, RandomIdsAreVersion4AndDistinct) {
  std::set<Uuid> seen;
  for (int i = 0; i < 1000; ++i) {
    const auto id = Uuid::random();
    // The high half of byte 6 carries the version, and the top two bits of byte 8 must be binary
    // 10, so that byte lies between 0x80 and 0xBF.
    EXPECT_EQ(id.bytes()[6] >> 4, 4) << id.toString();
    EXPECT_EQ(id.bytes()[8] & 0xC0, 0x80) << id.toString();
    EXPECT_EQ(Uuid::parse(id.lowercased()), id);
    EXPECT_TRUE(seen.insert(id).second) << "repeated " << id.toString();
  }
}

TEST(UuidTests, OrdersByBytesAndHashesAsAValue) {
  const auto low = Uuid::parse("00000000-0000-0000-0000-0000000000FF").value();
  const auto high = Uuid::parse("01000000-0000-0000-0000-000000000000").value();
  // The first byte decides, 0x00 against 0x01; comparing from the last byte would put 0xFF above
  // 0x00 and reverse the order.
  EXPECT_LT(low, high);
  EXPECT_NE(low, high);
  EXPECT_EQ(low, Uuid::parse("00000000-0000-0000-0000-0000000000ff"));

  // The third entry is low again, parsed from its own text, so it must collapse into the first and
  // leave two.
  std::unordered_set<Uuid> set{low, high, Uuid::parse(low.lowercased()).value()};
  EXPECT_EQ(set.size(), 2u);
  // Identifiers that differ in one byte anywhere must not all share a hash.
  std::unordered_set<std::size_t> hashes;
  // A hash that merely XORed the two 8-byte halves would give bytes 0 and 8 the same value and
  // leave only 8 distinct hashes.
  for (std::size_t i = 0; i < 16; ++i) {
    Uuid::Bytes bytes{};
    bytes[i] = 1;
    hashes.insert(std::hash<Uuid>{}(Uuid(bytes)));
  }
  EXPECT_EQ(hashes.size(), 16u);
}

}  // namespace
}  // namespace platform
