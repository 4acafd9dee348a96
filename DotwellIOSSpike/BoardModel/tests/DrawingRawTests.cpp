/*
 * Pins the JSON form of a drawing: what DrawingRaw accepts, what it refuses with a JsonError, and
 * the exact text it writes back. Most tests go straight from literal text to DrawingRaw and need
 * no board or main loop. The last one feeds the drawing packaged with the app through the same
 * decoder and on into a BoardModel, so a bad resource shows up here.
 */
#include <BoardModel/BoardModel.h>
#include <BoardModel/DrawingRaw.h>

#include <Platform/Core/Json.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace dotwell {
namespace {

using platform::json::JsonError;

TEST(DrawingRawJson, DecodesEveryKey) {
  // The unknown "extra" key must not make decoding fail, and a colour keeps its text with or
  // without the "#".
  const auto d = DrawingRaw::fromJsonText(
      R"({"id":"p-7","difficulty":2,"colors":{"1":"#ff0000","2":"00ff00"},"matrix":[[0,1],[2,-1]],"extra":[1]})");
  EXPECT_EQ(d.id, "p-7");
  EXPECT_EQ(d.difficulty, 2);
  EXPECT_EQ(d.colors, (std::map<std::string, std::string>{{"1", "#ff0000"}, {"2", "00ff00"}}));
  EXPECT_EQ(d.matrix, (std::vector<std::vector<std::int64_t>>{{0, 1}, {2, -1}}));
}

TEST(DrawingRawJson, DifficultyMayBeAbsentOrNull) {
  EXPECT_EQ(DrawingRaw::fromJsonText(R"({"id":"a","colors":{},"matrix":[]})").difficulty, std::nullopt);
  EXPECT_EQ(DrawingRaw::fromJsonText(R"({"id":"a","difficulty":null,"colors":{},"matrix":[]})").difficulty,
            std::nullopt);
}

TEST(DrawingRawJson, RefusesMissingKeysAndOtherTypes) {
  struct Case {
    const char* json;
    const char* mentions;  // part of the error message
  };
  // Array places count from zero, outer list first: in [[1],[1.0]] the bad value is
  // "matrix"[1][0]. It is refused although 1.0 is a whole number, because it is written as a
  // floating-point number. 18446744073709551615 is an integer, but too large for int64_t, so it
  // gets the range message instead.
  const Case cases[] = {
      {R"({"colors":{},"matrix":[]})", "\"id\""},
      {R"({"id":"a","matrix":[]})", "\"colors\""},
      {R"({"id":"a","colors":{}})", "\"matrix\""},
      {R"({"id":7,"colors":{},"matrix":[]})", "\"id\""},
      {R"({"id":null,"colors":{},"matrix":[]})", "\"id\""},
      {R"({"id":"a","colors":[],"matrix":[]})", "\"colors\""},
      {R"({"id":"a","colors":{"1":16711680},"matrix":[]})", "\"colors\".\"1\""},
      {R"({"id":"a","colors":{},"matrix":{}})", "\"matrix\""},
      {R"({"id":"a","colors":{},"matrix":[1,2]})", "\"matrix\"[0]"},
      {R"({"id":"a","colors":{},"matrix":[[1],[1.0]]})", "\"matrix\"[1][0]"},
      {R"({"id":"a","colors":{},"matrix":[[1,"2"]]})", "\"matrix\"[0][1]"},
      {R"({"id":"a","colors":{},"matrix":[[1,null]]})", "\"matrix\"[0][1]"},
      {R"({"id":"a","colors":{},"matrix":[[18446744073709551615]]})", "out of range"},
      {R"({"id":"a","difficulty":1.5,"colors":{},"matrix":[]})", "difficulty"},
      {R"({"id":"a","difficulty":"2","colors":{},"matrix":[]})", "difficulty"},
      {R"([1,2])", "expected an object"},
      {R"({"id":"a","colors":{},"matrix":[[1]])", ""},  // malformed text
  };
  for (const Case& c : cases) {
    try {
      (void)DrawingRaw::fromJsonText(c.json);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const JsonError& e) {
      // An empty mentions is found in any text, so the malformed case only requires that a
      // JsonError is thrown.
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST(DrawingRawJson, KeepsColourTextsAndRaggedRowsAsWritten) {
  // Colours are not judged here and rows of other lengths are kept: the board decides.
  const auto d = DrawingRaw::fromJsonText(
      R"({"id":"a","colors":{"x":"nonsense","1":"#12"},"matrix":[[1,1,1],[1],[]]})");
  EXPECT_EQ(d.colors.at("x"), "nonsense");
  // Stops the test here if rows were dropped, since the indexing below would run past the end.
  ASSERT_EQ(d.matrix.size(), 3u);
  EXPECT_EQ(d.matrix[1].size(), 1u);
  EXPECT_TRUE(d.matrix[2].empty());
}

TEST(DrawingRawJson, EncodesInKeyOrderAndRoundTrips) {
  DrawingRaw d;
  d.id = "a/b";
  d.colors = {{"1", "#010203"}};
  d.matrix = {{1, -1}, {0, 1}};
  // The comparison is on the whole text, so key order, the escaped slash and the absence of spaces
  // all count. An unset difficulty is left out, not written as null.
  EXPECT_EQ(d.toJsonText(), R"({"id":"a\/b","colors":{"1":"#010203"},"matrix":[[1,-1],[0,1]]})");
  d.difficulty = 3;
  EXPECT_EQ(d.toJsonText(), R"({"id":"a\/b","difficulty":3,"colors":{"1":"#010203"},"matrix":[[1,-1],[0,1]]})");
  EXPECT_EQ(DrawingRaw::fromJsonText(d.toJsonText()), d);
  // Through nlohmann values too, as records embedding a drawing use it.
  const nlohmann::json j = d;
  EXPECT_EQ(j.get<DrawingRaw>(), d);
}

TEST(DrawingRawJson, PackagedFallbackDrawingBuildsABoard) {
  const auto path = platform::Bundle::main().url("drawing", "json");
  ASSERT_TRUE(path.has_value());
  std::ifstream in(*path);
  std::stringstream text;
  text << in.rdbuf();
  const DrawingRaw d = DrawingRaw::fromJsonText(text.str());

  // Locals are destroyed in reverse order: the board goes first, then the defaults, their folder
  // and finally the loop.
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults("test.board", dir.path());
  // With no store there is no saved progress to restore, so the result depends on the drawing
  // alone.
  const BoardModel board(d, false, nullptr, defaults);
  EXPECT_EQ(board.loadError.get(), std::nullopt);
  EXPECT_EQ(board.drawingId(), d.id);
  EXPECT_GT(board.foreground(), 0);
  for (const auto& row : d.matrix) EXPECT_EQ(static_cast<std::int64_t>(row.size()), board.cols());
}

}  // namespace
}  // namespace dotwell
