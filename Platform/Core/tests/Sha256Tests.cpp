/*
 * Compares SHA-256 digests with published values, then checks that feeding a message in pieces,
 * reusing a hasher and moving it do not change the result. The known digests are stored as hex
 * text, so the one-shot test relies on hex() as well, which has its own test at the end.
 */
#include <Platform/Core/Sha256.h>

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct Vector {
  std::string message;
  std::string digest;
};

// FIPS 180-2 examples and the empty message.
const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256Tests, OneShotMatchesKnownDigests) {
  // The 56-byte message leaves no room for the length in its 64-byte block, so padding spills into
  // a second one.
  for (const auto& v : kVectors) {
    EXPECT_EQ(hex(sha256(v.message)), v.digest) << v.message.size() << " bytes";
    EXPECT_EQ(sha256(std::as_bytes(std::span(v.message))), sha256(v.message));
  }
}

TEST(Sha256Tests, IncrementalMatchesOneShotForAnySplit) {
  // 56 + 200 bytes make 256, exactly four blocks. Chunks of 63 and 65 straddle the block edges,
  // and 1000 passes everything in one update.
  const std::string message = kVectors[2].message + std::string(200, 'z');
  const auto expected = sha256(message);
  Sha256 hasher;
  for (std::size_t chunk : {1u, 3u, 63u, 64u, 65u, 1000u}) {
    for (std::size_t at = 0; at < message.size(); at += chunk) {
      hasher.update(std::string_view(message).substr(at, chunk));
    }
    EXPECT_EQ(hasher.finish(), expected) << "chunk " << chunk;  // finish() also starts over
  }
}

TEST(Sha256Tests, FinishStartsANewMessage) {
  Sha256 hasher;
  hasher.update("abc");
  EXPECT_EQ(hex(hasher.finish()), kVectors[1].digest);
  // Nothing was added since the last finish(), so this must be the digest of the empty message.
  EXPECT_EQ(hex(hasher.finish()), kVectors[0].digest);

  Sha256 moved = std::move(hasher);
  moved.update("abc");
  EXPECT_EQ(hex(moved.finish()), kVectors[1].digest);
}

TEST(Sha256Tests, HexIsLowerCaseTwoDigitsPerByte) {
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
  EXPECT_EQ(hex(bytes), "000fa0ff");
  EXPECT_EQ(hex(std::span<const std::uint8_t>{}), "");
}

}  // namespace
}  // namespace platform
