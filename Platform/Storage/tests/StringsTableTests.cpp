// The phone's strings-table format, and the package's tables and identifier read through Bundle.
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/StringsTable.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <gtest/gtest.h>

#include <fstream>

namespace platform {
namespace {

TEST(StringsTableTest, ParsesPairsCommentsAndEscapes) {
  const std::string text =
      "/* A comment\n over lines */\n"
      "\"title\" = \"Hello \\\"you\\\"\";  // trailing comment\n"
      "\"lines\"=\"a\\nb\\tc\\\\\";\n"
      "bare_key = bare.value;\n"
      "\"unicode\" = \"caf\\U00e9 \\UD83D\\UDE00\";\n"
      "\"title\" = \"later wins\";\n";
  const auto table = parseStringsTable(text, 1 << 20);
  // "title" occurs twice in the text, and the later entry replaces the earlier one.
  EXPECT_EQ(table.at("title"), "later wins");
  EXPECT_EQ(table.at("lines"), "a\nb\tc\\");
  EXPECT_EQ(table.at("bare_key"), "bare.value");
  // The two \U escapes are a UTF-16 surrogate pair and must be joined before encoding: D83D and
  // DE00 make U+1F600, four bytes in UTF-8. Encoded one by one they would give invalid text.
  EXPECT_EQ(table.at("unicode"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
}

TEST(StringsTableTest, ReadsUtf16WithAByteOrderMark) {
  const std::string utf8 = "\"k\" = \"\xC3\xA9\";";
  // FF FE marks little-endian UTF-16, so each ASCII character below is followed by a zero byte and
  // U+00E9 becomes E9 00.
  std::string utf16le = "\xFF\xFE";
  for (char c : std::string("\"k\" = \"")) utf16le += std::string{c, '\0'};
  utf16le += std::string("\xE9\x00", 2);
  for (char c : std::string("\";")) utf16le += std::string{c, '\0'};
  EXPECT_EQ(parseStringsTable(utf16le, 1 << 20).at("k"), "\xC3\xA9");
  EXPECT_EQ(parseStringsTable(utf8, 1 << 20).at("k"), "\xC3\xA9");
}

TEST(StringsTableTest, RefusesMalformedAndOversizedTables) {
  // In order: no closing semicolon, no equals sign, an open string, an open comment, a \U escape
  // with two digits, and no key.
  const char* malformed[] = {"\"a\" = \"b\"", "\"a\" \"b\";",       "\"a\" = \"b",
                             "/* open",       "\"a\" = \"\\U12\";", "= \"b\";"};
  for (const char* text : malformed) EXPECT_THROW(parseStringsTable(text, 1 << 20), StringsTableError) << text;
  // Blank text holds nothing malformed, so only the ten-byte limit can refuse it.
  EXPECT_THROW(parseStringsTable(std::string(100, ' '), 10), StringsTableError);
}

TEST(BundleStringsTest, LanguageTableThenRootTableThenTheDefault) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "fr.lproj");
  // Each temporary stream closes at the end of its statement, so the tables are fully on disk
  // before the bundle reads them.
  std::ofstream(dir.path() / "fr.lproj" / "Localizable.strings") << "\"hello\" = \"bonjour\";";
  std::ofstream(dir.path() / "Localizable.strings") << "\"hello\" = \"hello\"; \"bye\" = \"bye\";";
  std::ofstream(dir.path() / "Broken.strings") << "\"unterminated";
  Bundle bundle(dir.path());
  bundle.setPreferredLanguage("fr");
  EXPECT_EQ(bundle.localizedString("hello", "x"), "bonjour");
  EXPECT_EQ(bundle.localizedString("bye", "x"), "bye");
  EXPECT_EQ(bundle.localizedString("none", "x"), "x");
  EXPECT_EQ(bundle.localizedString("hello", "x", "Broken"), "x");          // a broken table counts as empty
  EXPECT_EQ(bundle.localizedString("hello", "x", "../Localizable"), "x");  // never a path
  // A language spelled as a path finds no table, which leaves the root one: "hello", not
  // "bonjour". It also shows that a change of language takes effect on a bundle already in use.
  bundle.setPreferredLanguage("../fr");
  EXPECT_EQ(bundle.localizedString("hello", "x"), "hello");
  EXPECT_TRUE(bundle.directory("fr", "lproj"));
  EXPECT_FALSE(bundle.directory("de", "lproj"));
}

TEST(BundleIdentifierTest, ReadsInfoPlist) {
  test::TempDir dir;
  Bundle empty(dir.path());
  // A folder without Info.plist gives an empty identifier, not an error.
  EXPECT_EQ(empty.bundleIdentifier(), "");
  std::ofstream(dir.path() / "Info.plist")
      << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
         "<string>com.example.app</string></dict></plist>";
  // Asked of a new Bundle, so the answer does not depend on whether `empty` remembers its earlier
  // miss.
  EXPECT_EQ(Bundle(dir.path()).bundleIdentifier(), "com.example.app");
  // The app package has one.
  EXPECT_EQ(Bundle(test::sourceFolder(__FILE__) / ".." / ".." / ".." / "Resources").bundleIdentifier(),
            "com.velloro.dotwell");
}

}  // namespace
}  // namespace platform
