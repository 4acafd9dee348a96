// What a log line may carry: whatever a caller passes (a parser's reason quoting a damaged file,
// a server's answer), the line stays one line of readable text.
#include <Platform/Core/Log.h>
#include <Platform/Core/LogExcerpt.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

struct CapturedLines {
  std::vector<std::string> messages;
  CapturedLines() {
    setLogSink([this](const LogRecord& record) { messages.push_back(record.message); });
  }
  ~CapturedLines() { setLogSink(nullptr); }
};

TEST(LogTests, LinesEscapeControlCharactersAndBytesThatAreNotText) {
  const struct {
    std::string message;
    std::string expected;
  } cases[] = {
      {"plain text", "plain text"},
      {"caf\xC3\xA9 \xE3\x81\x82 \xF0\x9F\x8E\xA8", "caf\xC3\xA9 \xE3\x81\x82 \xF0\x9F\x8E\xA8"},  // UTF-8 kept
      {std::string("two\nlines\r\tand a NUL \0 here", 27), "two\\nlines\\r\\tand a NUL \\x00 here"},
      {"\x1B[31mred", "\\x1b[31mred"},
      {"noise \x9F\xFF\xC3", "noise \\x9f\\xff\\xc3"},          // stray bytes, a cut sequence
      {"\xED\xA0\x80 \xC0\xAF", "\\xed\\xa0\\x80 \\xc0\\xaf"},  // a surrogate, an overlong form
  };
  const Logger logger("com.velloro.dotwell.tests", "Log");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    CapturedLines lines;
    logger.warning("{}", c.message);
    ASSERT_EQ(lines.messages.size(), 1u);
    EXPECT_EQ(lines.messages[0], c.expected);
  }
}

TEST(LogTests, AnExcerptIsShortEscapedAndNeverCutsACharacter) {
  EXPECT_EQ(logExcerpt("short"), "short");
  EXPECT_EQ(logExcerpt(std::string(100, 'a'), 10), std::string(10, 'a') + "...");
  EXPECT_EQ(logExcerpt("\x01\x02\x03\x04", 2), "\\x01\\x02...");
  // "é" is two bytes: a cut in its middle ends the excerpt before it.
  EXPECT_EQ(logExcerpt("abc\xC3\xA9", 4), "abc...");
  EXPECT_EQ(logExcerpt(std::string(4000, '\xFE')).size(), 48u * 4 + 3);
}

}  // namespace
}  // namespace platform
