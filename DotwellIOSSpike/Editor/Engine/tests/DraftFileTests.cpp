// The draft file: the reader's table of accepted and refused files, dates, and the round trip.
#include <Editor/Engine/PixelEditorDraft.h>
#include <Editor/Engine/PixelEditorDraftRaw.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <string>

namespace dotwell {
namespace {

constexpr std::string_view kId = "0b6c1c8e-6a4f-4c1e-9b8e-2a8f1c3d4e5f";

/// A valid file with one member replaced (or removed, with an empty value).
std::string draftFile(std::string_view replaceKey = {}, std::string_view replacement = {}) {
  struct Member {
    std::string_view key;
    std::string value;
  };
  // Values are raw JSON text, so strings carry their own quotes and a replacement may have the
  // wrong type. The vector fixes the member order in the file.
  std::vector<Member> members = {
      {"version", "1"},
      {"id", "\"" + std::string(kId) + "\""},
      {"name", "\"Cat\""},
      {"colors", R"({"1":"#FFFFFFFF","2":"#000000FF"})"},
      {"matrix", "[[-1,2],[2,-1]]"},
      {"created_at", "\"2024-03-05T09:07:02.5000000Z\""},
      {"updated_at", "\"2024-03-05T09:10:44.0120000Z\""},
  };
  std::string out = "{";
  for (const auto& m : members) {
    std::string value = m.value;
    if (m.key == replaceKey) {
      // An empty replacement drops the whole member. To write an empty JSON string, pass the two
      // quote characters instead.
      if (replacement.empty()) continue;
      value = std::string(replacement);
    }
    // The test looks at what has been written so far, not at the position in the list, so removing
    // the first member leaves no stray comma after the brace.
    if (out.size() > 1) out += ',';
    out += "\"" + std::string(m.key) + "\":" + value;
  }
  return out + "}";
}

TEST(DraftFileReader, ReadsTheExampleFile) {
  platform::test::TestLoop loop;
  const auto read = PixelEditorDraftRaw::readDraft(draftFile());
  ASSERT_TRUE(read) << read.error;
  const auto& draft = **read.value;
  EXPECT_EQ(draft.id, kId);
  EXPECT_EQ(draft.name, "Cat");
  // Cell values count from 1, so key "1" lands at index 0 of the vector.
  EXPECT_EQ(draft.colors, (std::vector<RGBA32>{{255, 255, 255, 255}, {0, 0, 0, 255}}));
  EXPECT_EQ(draft.pixels, (PixelRows{{-1, 2}, {2, -1}}));
  EXPECT_EQ(platform::formatISO8601(draft.createdAt, true), "2024-03-05T09:07:02.500Z");
  EXPECT_EQ(platform::formatISO8601(draft.updatedAt, true), "2024-03-05T09:10:44.012Z");
}

TEST(DraftFileReader, RefusesWhatIsNotADraft) {
  platform::test::TestLoop loop;
  struct Case {
    const char* what;
    std::string file;
    // Empty: accepted; else the start of the error text.
    std::string_view error;
  };
  // The rows also pin the order of the checks. Wrong types and missing keys fail in decoding; then
  // an empty palette is reported as corruptDraft even in a version 2 file, so that check comes
  // before the one on the version. Any version up to 1 shown here is accepted, zero and negatives
  // included. Keys "1" and "01" are the same number and clash. 18446744073709551615 is 2^64 - 1,
  // too large for a signed 64-bit cell, and fails as dataCorrupted before the palette limit is
  // looked at.
  const Case cases[] = {
      {"version 0", draftFile("version", "0"), ""},
      {"negative version", draftFile("version", "-3"), ""},
      {"version 2", draftFile("version", "2"), "unsupportedVersion"},
      {"version 2, empty colours",
       R"({"version":2,"id":"0b6c1c8e-6a4f-4c1e-9b8e-2a8f1c3d4e5f","name":"C","colors":{},"matrix":[[1]],)"
       R"("created_at":"","updated_at":""})",
       "corruptDraft"},
      {"version as text", draftFile("version", "\"1\""), "typeMismatch"},
      {"version as a real", draftFile("version", "1.0"), "typeMismatch"},
      {"no updated_at", draftFile("updated_at"), "keyNotFound"},
      {"not JSON", "{\"version\":1", "dataCorrupted"},
      {"not an object", "[1,2]", "typeMismatch"},
      {"empty colours", draftFile("colors", "{}"), "corruptDraft"},
      {"empty matrix", draftFile("matrix", "[]"), "corruptDraft"},
      {"colour keys in reverse order", draftFile("colors", R"({"2":"#000000FF","1":"#FFFFFFFF"})"), ""},
      {"colour without # and alpha", draftFile("colors", R"({"1":"FFFFFF","2":"000000"})"), ""},
      {"colour keys 1 and 3", draftFile("colors", R"({"1":"#FFFFFFFF","3":"#000000FF"})"), "corruptDraft"},
      {"colour key 0", draftFile("colors", R"({"0":"#FFFFFFFF","2":"#000000FF"})"), "corruptDraft"},
      {"colour key not a number", draftFile("colors", R"({"1":"#FFFFFFFF","x":"#000000FF"})"), "corruptDraft"},
      {"one number spelt twice", draftFile("colors", R"({"1":"#FFFFFFFF","01":"#000000FF"})"), "corruptDraft"},
      {"colour value not a colour", draftFile("colors", R"({"1":"#FFFFFFFF","2":"black"})"), "corruptDraft"},
      {"colour value not text", draftFile("colors", R"({"1":"#FFFFFFFF","2":7})"), "typeMismatch"},
      {"matrix of one empty row", draftFile("matrix", "[[]]"), "corruptDraft"},
      {"ragged matrix", draftFile("matrix", "[[-1,2],[2]]"), "corruptDraft"},
      {"matrix not square", draftFile("matrix", "[[-1,2,1],[2,-1,1]]"), "corruptDraft"},
      {"matrix with a real", draftFile("matrix", "[[-1,2.5],[2,-1]]"), "typeMismatch"},
      {"matrix row not an array", draftFile("matrix", "[1,2]"), "typeMismatch"},
      {"value past the palette", draftFile("matrix", "[[-1,3],[2,-1]]"), "corruptDraft"},
      {"negative value past the palette", draftFile("matrix", "[[-3,2],[2,-1]]"), "corruptDraft"},
      {"value beyond 64 bits", draftFile("matrix", "[[-1,18446744073709551615],[2,-1]]"), "dataCorrupted"},
      {"upper-case id", draftFile("id", "\"0B6C1C8E-6A4F-4C1E-9B8E-2A8F1C3D4E5F\""), "corruptDraft"},
      {"id that leaves the folder", draftFile("id", "\"../x\""), "corruptDraft"},
      {"id not text", draftFile("id", "5"), "typeMismatch"},
  };
  for (const auto& c : cases) {
    const auto read = PixelEditorDraftRaw::readDraft(c.file);
    if (c.error.empty()) {
      EXPECT_TRUE(read) << c.what << ": " << read.error;
    } else {
      EXPECT_FALSE(read) << c.what;
      // Only the start is compared, because the error text may go on with details after its kind.
      EXPECT_EQ(read.error.substr(0, c.error.size()), c.error) << c.what << ": " << read.error;
    }
  }
}

TEST(DraftFileReader, PaletteFollowsKeysNotMemberOrder) {
  platform::test::TestLoop loop;
  // Black stands first in the text but has key 2. A reader that kept member order would swap the
  // colours of every cell.
  const auto read = PixelEditorDraftRaw::readDraft(draftFile("colors", R"({"2":"#000000FF","1":"FF0000"})"));
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ((*read.value)->colors, (std::vector<RGBA32>{{255, 0, 0, 255}, {0, 0, 0, 255}}));
}

TEST(DraftFileReader, RefusesFilesOverFourMebibytesUnread) {
  std::string big = draftFile();
  // The padding goes in before the closing brace, so the text stays well-formed JSON. It alone is
  // as long as the limit, which puts the whole file over it, and the error must name the size
  // rather than a parse failure.
  big.insert(big.size() - 1, ",\"padding\":\"" + std::string(PixelEditorDraftRaw::kMaxFileBytes, 'x') + "\"");
  const auto read = PixelEditorDraftRaw::readDraft(big);
  EXPECT_FALSE(read);
  EXPECT_NE(read.error.find("4 MiB"), std::string::npos) << read.error;
}

TEST(DraftFileDates, ReadToTheMillisecondAndFallBackToNow) {
  platform::test::TestLoop loop;
  // The loop's clock moves only when a test advances it, so the time of reading can be compared
  // exactly. It is floored because parseDate returns whole milliseconds.
  const auto now = std::chrono::floor<std::chrono::milliseconds>(platform::Clock::shared().now());
  struct Case {
    std::string_view text;
    std::optional<std::string_view> expected;  // none: the time of reading
  };
  // Extra digits are cut, not rounded: .1239999 becomes .123. An offset is converted to UTC, so
  // 10:07:02+01:00 is 09:07:02Z. A text without a time or without a zone counts as unreadable and
  // yields the current time instead of an error.
  const Case cases[] = {
      {"2024-03-05T09:07:02.5000000Z", "2024-03-05T09:07:02.500Z"},
      {"2024-03-05T09:07:02.1239999Z", "2024-03-05T09:07:02.123Z"},
      {"2024-03-05T09:07:02Z", "2024-03-05T09:07:02.000Z"},
      {"2024-03-05T10:07:02+01:00", "2024-03-05T09:07:02.000Z"},
      {"2024-03-05", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
      {"2024-03-05T09:07:02", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto date = PixelEditorDraftRaw::parseDate(c.text);
    if (c.expected) {
      EXPECT_EQ(platform::formatISO8601(date, true), *c.expected) << c.text;
    } else {
      EXPECT_EQ(date, now) << c.text;
    }
  }
  // The writer pads the fraction to seven digits, whatever the precision of the date.
  EXPECT_EQ(PixelEditorDraftRaw::formatDate(*platform::parseISO8601("2024-03-05T09:07:02.5Z")),
            "2024-03-05T09:07:02.5000000Z");
  const auto precise = platform::parseISO8601("2024-03-05T09:07:02.0123456Z");
  EXPECT_EQ(PixelEditorDraftRaw::formatDate(*precise), "2024-03-05T09:07:02.0123456Z");
  // Writing keeps .0123456, but reading floors it to .012, so a date survives the round trip
  // unchanged only if it is already a whole millisecond.
  EXPECT_EQ(PixelEditorDraftRaw::parseDate(PixelEditorDraftRaw::formatDate(*precise)),
            std::chrono::floor<std::chrono::milliseconds>(*precise));
}

TEST(DraftFileWriter, WritesEveryColourAndReadsBackEqual) {
  platform::test::TestLoop loop;
  // Both dates are whole milliseconds. A finer one would be cut on reading and fail the equality
  // checks at the end.
  const auto created = *platform::parseISO8601("2024-03-05T09:07:02.5Z");
  // The quotes, the slash and the non-ASCII letters must come through JSON escaping unchanged.
  const PixelEditorDraft draft(std::string(kId), "Cat \"quoted\" / ünïcode", {{-1, 2, 0}, {2, -1, 0}, {0, 0, 1}},
                               {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}}, created,
                               created + std::chrono::milliseconds(1234));
  const auto raw = draft.makeRaw();
  EXPECT_EQ(raw.colors.size(), 3u);
  EXPECT_EQ(raw.colors.at("3"), "#FF0000FF");
  EXPECT_EQ(raw.createdAt, "2024-03-05T09:07:02.5000000Z");
  const auto bytes = raw.encode();
  ASSERT_TRUE(bytes) << bytes.error;
  // These twelve characters show that the version is the first member written.
  EXPECT_EQ(bytes.value->substr(0, 12), "{\"version\":1");
  // Decoding yields only the raw form, which must equal what was encoded; makeDraft then turns it
  // into a draft. Doing the two steps apart shows which one loses data.
  const auto decoded = PixelEditorDraftRaw::decode(*bytes.value);
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(*decoded.value, raw);
  const auto back = decoded.value->makeDraft();
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ((*back.value)->name, draft.name);
  EXPECT_EQ((*back.value)->pixels, draft.pixels);
  EXPECT_EQ((*back.value)->colors, draft.colors);
  EXPECT_EQ((*back.value)->createdAt, draft.createdAt);
  EXPECT_EQ((*back.value)->updatedAt, draft.updatedAt);
}

TEST(DraftFileWriter, ANameThatIsNotUtf8IsAnEncodingError) {
  PixelEditorDraftRaw raw;
  // The bytes FF and FE never occur in UTF-8. The failure must come back in the result with a
  // text, not as an exception.
  raw.name = "\xff\xfe";
  const auto bytes = raw.encode();
  EXPECT_FALSE(bytes);
  EXPECT_FALSE(bytes.error.empty());
}

}  // namespace
}  // namespace dotwell
