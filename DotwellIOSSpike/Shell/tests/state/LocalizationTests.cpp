// The language choice, table loading with its failures, and lookups with their fallbacks.
#include "ShellStateFixture.h"

#include <Platform/TestSupport/SourcePath.h>
#include <Shell/Localization.h>

namespace dotwell::test {
namespace {

// Tests set the languages and write their tables before the first lookup, because that lookup
// fixes the language until resetForTesting() is called.
class LocalizationTest : public ShellStateFixture {
 protected:
  void usePreferredLanguages(std::vector<std::string> languages) {
    // Works on a copy of the current profile and replaces only the languages, so the other device
    // settings stay as they were.
    auto profile = platform::DeviceProfile::current();
    profile.preferredLanguages = std::move(languages);
    platform::DeviceProfile::setCurrent(profile);
  }
  // The code becomes the file name, so it must match the one later passed to loadTable: "it" is
  // written to strings/it.json.
  void writeTable(const std::string& code, std::string_view json) {
    writePackageFile("strings/" + code + ".json", json);
  }
};

TEST_F(LocalizationTest, LanguageCodeIsTheFirstSupportedPrefix) {
  struct Case {
    std::vector<std::string> preferred;
    bool debug;
    const char* code;
  };
  // "EN-gb" shows that letter case does not matter. An unsupported language, a code as short as
  // "x" and an empty list all end at "en". With the debug flag on, "fr-FR" is passed over although
  // French is supported.
  const Case cases[] = {
      {{"zh-Hans", "pt-BR"}, false, "pt"},  // the first supported prefix wins, not the first language
      {{"EN-gb"}, false, "en"},
      {{"nl-NL"}, false, "en"},
      {{"x"}, false, "en"},
      {{}, false, "en"},
      {{"ja-JP", "fr"}, false, "ja"},
      {{"fr-FR"}, true, "debug_longest"},
  };
  for (const auto& c : cases) EXPECT_EQ(Localization::chooseLanguageCode(c.preferred, c.debug), c.code);
}

TEST_F(LocalizationTest, ProcessLanguageIsChosenOnceAndBothNamesAgree) {
  usePreferredLanguages({"fr-CA"});
  // This first call makes the choice, so the preferred languages have to be in place before it.
  EXPECT_EQ(Localization::languageCode(), "fr");
  usePreferredLanguages({"de"});
  EXPECT_EQ(Localization::languageCode(), "fr");  // fixed for the life of the process
  // Compares addresses, not text: both names must return a reference to one stored string, and two
  // equal copies would fail here.
  EXPECT_EQ(&Localization::currentLanguage(), &Localization::languageCode());
}

TEST_F(LocalizationTest, DebugSwitchUsesTheLongestTableOverEnglish) {
  usePreferredLanguages({"fr"});
  defaults().setBool(Localization::kDebugLongestKey, true);
  // Only "a" is in both tables. It shows that the longest table comes first, while "b" can only
  // come from English.
  writeTable("debug_longest", R"({"a": "Aaaaaaa"})");
  writeTable("en", R"({"a": "A", "b": "B"})");
  EXPECT_EQ(Localization::languageCode(), "debug_longest");
  EXPECT_EQ(Localization::localized("a"), "Aaaaaaa");
  EXPECT_EQ(Localization::localized("b"), "B");

  // A switch stored as another type is off.
  Localization::resetForTesting();
  // The reset above has to come first: without it the earlier choice, "debug_longest", would still
  // be returned whatever the switch now holds.
  defaults().setString(Localization::kDebugLongestKey, "true");
  EXPECT_EQ(Localization::languageCode(), "fr");
}

TEST_F(LocalizationTest, LookupsFallBackToEnglishThenTheKey) {
  usePreferredLanguages({"fr"});
  writeTable("fr", R"({"hello": "Bonjour"})");
  writeTable("en", R"({"hello": "Hello", "only_en": "English"})");
  EXPECT_EQ(Localization::localized("hello"), "Bonjour");
  EXPECT_EQ(Localization::localized("only_en"), "English");
  // A key found only in the English fallback counts as translated, although the French table lacks
  // it.
  EXPECT_TRUE(Localization::hasTranslation("only_en"));
  testing::internal::CaptureStdout();
  // Looked up twice on purpose: a miss is logged at each lookup, not just the first. The
  // hasTranslation() call inside the same capture adds no line, so three calls give two lines.
  EXPECT_EQ(Localization::localized("missing_key"), "missing_key");
  EXPECT_EQ(Localization::localized("missing_key"), "missing_key");
  EXPECT_FALSE(Localization::hasTranslation("missing_key"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Localization: The key doesn't have any translation: missing_key\n"
            "Localization: The key doesn't have any translation: missing_key\n");
}

TEST_F(LocalizationTest, EnglishHasNoFallbackTable) {
  usePreferredLanguages({"en-US"});
  writeTable("en", R"({"k": "v"})");
  EXPECT_EQ(Localization::localized("k"), "v");
  // With English as the language there is nothing further to fall back to, so the second table
  // stays empty instead of repeating the first.
  EXPECT_TRUE(Localization::fallbackTable().empty());
}

TEST_F(LocalizationTest, BadTablesAreEmptyWithOneLine) {
  // The text value alone has kMaxTableBytes characters, and the braces, key and quotes add 9 more.
  // The JSON is otherwise well formed, so only its size can be the reason for refusing it.
  const std::string oversized = "{\"k\": \"" + std::string(Localization::kMaxTableBytes, 'x') + "\"}";
  const std::pair<const char*, std::string> cases[] = {
      {"not json", "{"},
      {"an array", "[\"a\"]"},
      {"a value that is not text", R"({"a": "A", "b": 2})"},
      {"over the size bound", oversized},
  };
  for (const auto& [name, text] : cases) {
    writeTable("it", text);
    // GoogleTest allows one stdout capture at a time, so each case ends its own before the next
    // begins.
    testing::internal::CaptureStdout();
    const auto table = Localization::loadTable("it");
    // One bad value empties the whole table: in the third case "a" is proper text, yet it is
    // dropped together with the number in "b".
    EXPECT_TRUE(table.empty()) << name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Localization: failed to load it.json\n") << name;
  }
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Localization::loadTable("ko").empty());  // missing
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Localization: failed to load ko.json\n");
}

TEST_F(LocalizationTest, ShippedTablesDecodeAndCoverEveryEnglishKey) {
  // Shell/tests/state -> the repository's Resources.
  platform::Bundle::setMainRoot(platform::test::sourceFolder(__FILE__) / ".." / ".." / ".." / ".." / "Resources");
  const auto english = Localization::loadTable("en");
  // Stops the test here, since an empty English table would let the loops below pass without
  // checking a single key.
  ASSERT_FALSE(english.empty());
  std::vector<std::string> codes = Localization::supportedLanguages();
  codes.emplace_back(Localization::kDebugLongestTable);
  for (const auto& code : codes) {
    const auto table = Localization::loadTable(code);
    // The check goes one way: a key missing from a translation fails, while an extra key that
    // English lacks goes unnoticed.
    for (const auto& [key, text] : english) EXPECT_TRUE(table.contains(key)) << code << " lacks " << key;
  }
}

}  // namespace
}  // namespace dotwell::test
