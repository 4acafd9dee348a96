/*
 * Checks how drawings and books are turned into stored JSON text and back, and how painting
 * progress and community posts are converted. Reading is lenient: a bad field falls back to its
 * default, while text that cannot be read as an object gives empty content. Writing is strict: a
 * value that JSON cannot hold yields no text. Progress exists in two forms, a list of cell indices
 * and a matrix shaped like the drawing, and the tests hold the two conversions to being inverses.
 * Drawings and saves are parallel lists matched by index.
 */
#include <Content/CatalogPost.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectData.h>

#include <Platform/Core/Json.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace dotwell {
namespace {

// The defaults are what a drawing without stored progress reads as, so a bare call gives the
// expected save for a page that has none.
MurraSave projectDataSave(std::optional<CellMatrix> progression = std::nullopt, double completion = 0,
                          std::string status = "not_started") {
  return MurraSave{std::move(progression), completion, std::move(status)};
}

// The second member stays empty, since none of the data texts here supplies a value for it.
DrawingRaw projectDataDrawing(std::string id, std::map<std::string, std::string> colors = {}, CellMatrix matrix = {}) {
  return DrawingRaw{std::move(id), std::nullopt, std::move(colors), std::move(matrix)};
}

TEST(ProjectDataTests, DataTextsReadIntoContent) {
  // Two fallbacks must be kept apart. Text that is no JSON object gives content without any
  // drawing; an object lacking usable keys still gives one blank drawing with a default save.
  const ProjectDataContent emptyContent;
  ProjectDataContent oneBlankDrawing;
  oneBlankDrawing.drawings = {projectDataDrawing("")};
  oneBlankDrawing.saves = {projectDataSave()};

  ProjectDataContent single;
  single.title = "Cat";
  single.originType = "ml";
  single.aiPrompt = "a cat";
  single.animationFileId = "anim";
  single.drawings = {projectDataDrawing("d1", {{"1", "#FF0000"}}, {{1, 0}, {0, 1}})};
  // The matrix has two coloured cells. Only the first is painted, the rest hold -2, and so the
  // completion is 0.5.
  single.saves = {projectDataSave(CellMatrix{{1, -2}, {-2, -2}}, 0.5, "in_progress")};
  const std::string singleText =
      R"({"title":"Cat","colors":{"1":"#FF0000"},"matrix":[[1,0],[0,1]],"pixel_drawing_id":"d1","prompt_used":"a cat",)"
      R"("description":"x","categories":["c"],"tags":["t"],"origin_type":"ml","progression":[[1,-2],[-2,-2]],)"
      R"("completion":0.5,"completion_status":"in_progress","availability":"free","animation_file_id":"anim"})";

  ProjectDataContent book;
  book.title = "Book";
  // Origin and prompt come from the first page: the second page says "other", yet the book reads
  // as "user". The animation id on a page is dropped.
  book.originType = "user";
  book.aiPrompt = "p";
  book.drawings = {projectDataDrawing("a", {{"1", "#000000"}}, {{1}}), projectDataDrawing("b")};
  // The second page stores no progress but still gets a default save, which keeps both lists the
  // same length.
  book.saves = {projectDataSave(CellMatrix{{1}}, 1, "done"), projectDataSave()};
  const std::string bookText =
      R"({"title":"Book","pages":[{"title":"a","colors":{"1":"#000000"},"matrix":[[1]],"pixel_drawing_id":"a",)"
      R"("origin_type":"user","prompt_used":"p","progression":[[1]],"completion":1,"completion_status":"done",)"
      R"("animation_file_id":"not carried"},{"pixel_drawing_id":"b","origin_type":"other"}]})";

  // An empty page list is a valid book with no drawings, so no blank drawing is put in.
  ProjectDataContent bookTitleOnly;
  bookTitleOnly.title = "Empty book";
  // Expected when book text is read as a single drawing: the title is the only top-level key both
  // layouts share, so the drawing itself stays blank.
  ProjectDataContent bookAsOneDrawing = oneBlankDrawing;
  bookAsOneDrawing.title = "Book";

  // Each key of the wrong type reads as if it were absent; none of them makes the whole text fail.
  ProjectDataContent wrongTypes = oneBlankDrawing;
  ProjectDataContent integralReal;
  // 3.0 has no fraction and is read as 3, while the 1.5 in the progression discards that whole
  // matrix and leaves the default save.
  integralReal.drawings = {projectDataDrawing("r", {}, {{3, 4}})};
  integralReal.saves = {projectDataSave()};

  struct Case {
    const char* name;
    std::string data;
    std::string type;
    ProjectDataContent expected;
  };
  // The book layout is tried only for the exact type "book". If it does not fit, because pages are
  // missing, a page is no object or the title is no string, the text is read as a single drawing
  // instead.
  const std::vector<Case> cases = {
      {"empty object, any type", "{}", "pixel_drawing", oneBlankDrawing},
      {"empty object as a book", "{}", "book", oneBlankDrawing},
      {"full single drawing", singleText, "pixel_drawing", single},
      {"book with pages", bookText, "book", book},
      {"book type is case-sensitive", bookText, "Book", bookAsOneDrawing},
      {"single drawing stored under the book type", singleText, "book", single},
      {"book data under another type", bookText, "pixel_drawing", bookAsOneDrawing},
      {"book without pages", R"({"title":"Empty book","pages":[]})", "book", bookTitleOnly},
      {"book title of the wrong type", R"({"title":3,"pages":[]})", "book", oneBlankDrawing},
      {"book page that is not an object", R"({"title":"Book","pages":[1]})", "book", bookAsOneDrawing},
      {"every key of the wrong type",
       R"({"title":1,"colors":{"1":2},"matrix":[[1,"x"]],"pixel_drawing_id":[],"progression":"no","completion":"1",)"
       R"("completion_status":5,"origin_type":false,"prompt_used":{},"animation_file_id":null})",
       "pixel_drawing", wrongTypes},
      {"ragged matrix rows of the wrong type", R"({"matrix":[[1,2],3]})", "pixel_drawing", oneBlankDrawing},
      {"integral reals are integers, fractions are not",
       R"({"pixel_drawing_id":"r","matrix":[[3.0,4]],"progression":[[1.5]]})", "pixel_drawing", integralReal},
      {"not JSON", "{not json", "pixel_drawing", emptyContent},
      {"top level not an object", "[1,2]", "book", emptyContent},
      {"text that is not UTF-8", "{\"title\":\"\xff\"}", "pixel_drawing", emptyContent},
      {"empty text", "", "pixel_drawing", emptyContent},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeProjectData(c.data, c.type), c.expected) << c.name;
  }
}

TEST(ProjectDataTests, OversizedInputReadsAsEmpty) {
  // A text past 16 MB is not parsed at all.
  std::string huge = R"({"pixel_drawing_id":"big","title":")";
  // The padding alone reaches the limit, and the surrounding keys push the text past it. It is
  // otherwise valid JSON, so only its size can make it read as empty.
  huge.append(project_data::kMaxDataTextBytes, 'a');
  huge += "\"}";
  EXPECT_EQ(decodeProjectData(huge, "pixel_drawing"), ProjectDataContent{});

  // A matrix (or progression) past the board's 2048 x 2048 reads as no matrix; the rest stays.
  const auto rowsOf = [](std::size_t rows, std::size_t columns) {
    // Builds long or wide matrices of few cells, so the bounds are tested without allocating a
    // full board.
    nlohmann::json m = nlohmann::json::array();
    for (std::size_t r = 0; r < rows; ++r) m.push_back(nlohmann::json(std::vector<int>(columns, 1)));
    return m;
  };
  struct Case {
    const char* name;
    nlohmann::json matrix;
    bool kept;
  };
  // Rows and columns are limited separately: 2049 rows of one cell are refused although they hold
  // far fewer cells than a full board.
  const std::vector<Case> cases = {
      {"2048 rows of 1", rowsOf(2048, 1), true},
      {"2049 rows", rowsOf(2049, 1), false},
      {"a row of 2049 cells", rowsOf(1, 2049), false},
  };
  for (const auto& c : cases) {
    const std::string text =
        nlohmann::json{{"pixel_drawing_id", "d"}, {"matrix", c.matrix}, {"progression", c.matrix}}.dump();
    const auto content = decodeProjectData(text, "pixel_drawing");
    // Guards the element accesses below, which need at least one drawing.
    ASSERT_EQ(content.drawings.size(), 1u) << c.name;
    EXPECT_EQ(content.drawings[0].id, "d") << c.name;
    EXPECT_EQ(!content.drawings[0].matrix.empty(), c.kept) << c.name;
    EXPECT_EQ(content.saves[0].progression.has_value(), c.kept) << c.name;
  }
}

TEST(ProjectDataTests, BookEncodingCarriesSavesByIndexAndReadsBack) {
  const std::vector<DrawingRaw> drawings = {projectDataDrawing("p1", {{"1", "#111111"}}, {{1, 1}}),
                                            projectDataDrawing("p2", {{"2", "#222222"}}, {{2}}),
                                            projectDataDrawing("p3", {{"3", "#333333"}}, {{0, 3}})};
  // One save for three drawings: it belongs to the first by index, and the other two pages are
  // written without progress keys.
  const std::vector<MurraSave> saves = {projectDataSave(CellMatrix{{1, -2}}, 0.5, "in_progress")};
  const auto text = DotwellProject::encodeData(drawings, "My book", "ml", saves);
  ASSERT_TRUE(text);

  const nlohmann::json written = nlohmann::json::parse(*text);
  EXPECT_EQ(written["title"], "My book");
  ASSERT_EQ(written["pages"].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& page = written["pages"][i];
    // A page is titled with its drawing's id; the book's own title appears only at the top level.
    EXPECT_EQ(page["title"], page["pixel_drawing_id"]);
    EXPECT_EQ(page["categories"], nlohmann::json::array());
    EXPECT_EQ(page["origin_type"], "ml");
    EXPECT_EQ(page.contains("progression"), i == 0) << i;
    EXPECT_EQ(page.contains("completion"), i == 0) << i;
    EXPECT_EQ(page.contains("completion_status"), i == 0) << i;
    // Values that are not set are left out entirely, not written as null.
    for (const char* absent : {"prompt_used", "description", "tags", "availability", "animation_file_id"}) {
      EXPECT_FALSE(page.contains(absent)) << absent;
    }
  }

  const auto back = decodeProjectData(*text, "book");
  EXPECT_EQ(back.title, "My book");
  EXPECT_EQ(back.originType, "ml");
  EXPECT_EQ(back.drawings, drawings);
  // The list comes back longer than it went in, because reading fills in a default save for each
  // page that had none.
  EXPECT_EQ(back.saves, (std::vector<MurraSave>{saves[0], projectDataSave(), projectDataSave()}));

  // A non-finite completion cannot be written: no text at all, never an empty object.
  const std::vector<MurraSave> broken = {projectDataSave(std::nullopt, std::numeric_limits<double>::quiet_NaN())};
  EXPECT_EQ(DotwellProject::encodeData(drawings, "My book", "ml", broken), std::nullopt);
  MurraDrawingData single = MurraDrawingData::generated(drawings[0], "t", "p");
  // A single drawing follows the same rule as a book: infinity, like NaN, has no form in JSON.
  single.completion = std::numeric_limits<double>::infinity();
  EXPECT_EQ(single.toJsonText(), std::nullopt);
}

TEST(ProjectDataTests, GeneratedDrawingWritesTheFormatsKeys) {
  const auto text =
      MurraDrawingData::generated(projectDataDrawing("g", {{"1", "#ABCDEF"}}, {{1}}), "Title", "a prompt").toJsonText();
  ASSERT_TRUE(text);
  // Comparing parsed values leaves key order and spacing out of it, but a missing or surplus key
  // still fails. Categories are written as an empty list even though none were given.
  EXPECT_EQ(nlohmann::json::parse(*text),
            nlohmann::json::parse(R"({"title":"Title","colors":{"1":"#ABCDEF"},"matrix":[[1]],"categories":[],)"
                                  R"("pixel_drawing_id":"g","prompt_used":"a prompt","origin_type":"ml"})"));
  const auto back = MurraDrawingData::fromJsonText(*text);
  // Reading returns an optional, so it must hold a value before it is dereferenced.
  ASSERT_TRUE(back);
  EXPECT_EQ(*back,
            MurraDrawingData::generated(projectDataDrawing("g", {{"1", "#ABCDEF"}}, {{1}}), "Title", "a prompt"));
}

TEST(ProjectDataTests, StreamedTextIsThePlatformWritersText) {
  // Every key present, with texts that need escaping and reals in both layouts.
  MurraDrawingData d;
  // Mixes characters that need escaping, control characters among them, with UTF-8 sequences of
  // two and four bytes.
  d.title = "a/b \"q\" \\ \n\t\x01 é 🎨";
  d.colors = {{"1", "#FF/00"}, {"10", "#000000"}};
  // Covers an empty row and both ends of the 64-bit range. The largest value has no exact double,
  // so cells must be written as integers.
  d.matrix = {{1, -3, 0}, {}, {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}};
  d.pixelDrawingId = "id/1";
  d.promptUsed = "prompt";
  d.description = "desc";
  d.categories = {"x", "y/z"};
  // Present but empty, which has to be written as an empty list and not be left out like an unset
  // value.
  d.tags = std::vector<std::string>{};
  d.originType = "ml";
  d.progression = CellMatrix{{1, -2}};
  // The sum is 0.30000000000000004 as a double, so a writer that rounds to fewer digits would
  // differ here.
  d.completion = 0.1 + 0.2;
  d.completionStatus = "in_progress";
  d.availability = "free";
  d.animationFileId = "anim";
  // The ordered type keeps the keys in the sequence listed, where plain nlohmann::json would sort
  // them by name. The comparison is on text, so order and escaping both count.
  nlohmann::ordered_json expected = {{"title", *d.title},
                                     {"colors", d.colors},
                                     {"matrix", d.matrix},
                                     {"categories", d.categories},
                                     {"tags", *d.tags},
                                     {"progression", *d.progression},
                                     {"completion", *d.completion},
                                     {"availability", "free"},
                                     {"description", "desc"},
                                     {"pixel_drawing_id", "id/1"},
                                     {"prompt_used", "prompt"},
                                     {"origin_type", "ml"},
                                     {"completion_status", "in_progress"},
                                     {"animation_file_id", "anim"}};
  EXPECT_EQ(d.toJsonText(), platform::json::write(expected));
  // Small enough for exponent notation, the other layout of reals. Assigning to the existing key
  // keeps its place in the order.
  d.completion = 1e-7;
  expected["completion"] = 1e-7;
  EXPECT_EQ(d.toJsonText(), platform::json::write(expected));

  // Pairs a full page with one left at its defaults and omits the title, so unset values must come
  // back unset.
  MurraBookData book{.title = std::nullopt, .pages = {d, MurraDrawingData{}}};
  const auto bookText = book.toJsonText();
  ASSERT_TRUE(bookText);
  EXPECT_EQ(MurraBookData::fromJsonText(*bookText), book);

  // 0xC3 opens a two-byte sequence, but 0x28 cannot continue one. A single bad string withholds
  // the whole text.
  d.title = std::string("\xC3\x28");  // not UTF-8
  EXPECT_EQ(d.toJsonText(), std::nullopt);
}

TEST(ProjectDataTests, PaintedCellsAndProgressionMatrices) {
  const CellMatrix m = {{1, 0}, {2, 2}};
  // A cell's index is row times width plus column, so the painted cells are 0 and 1 * 2 + 1 = 3.
  // Cells holding -2 are not painted.
  EXPECT_EQ(paintedIndices(CellMatrix{{1, -2}, {-2, 2}}, m), (std::vector<std::int64_t>{0, 3}));
  EXPECT_TRUE(paintedIndices(std::nullopt, m).empty());
  EXPECT_TRUE(paintedIndices(CellMatrix{{1}}, {}).empty());
  // The reverse direction: the coloured cell 2 is missing from the list and becomes -2, as does
  // cell 1, which has no colour.
  EXPECT_EQ(progressionMatrix({0, 3}, m), (CellMatrix{{1, -2}, {-2, 2}}));
  // Complete: hidden (negative) colours show.
  EXPECT_EQ(progressionMatrix({0, 2, 3}, {{1, -3}, {2, 2}}), (CellMatrix{{1, 3}, {2, 2}}));
  // Indices that name no coloured cell do not make an incomplete drawing complete.
  EXPECT_EQ(progressionMatrix({0, 1, 7, 99}, {{1, -3}, {2, 2}}), (CellMatrix{{1, -2}, {-2, -2}}));
  EXPECT_TRUE(progressionMatrix({0}, {}).empty());
  // Ragged: rows longer than the first are bounded by its width, shorter ones by their own.
  EXPECT_EQ(progressionMatrix({0, 1, 2, 4}, {{1, 1}, {1}, {1, 1, 1}}), (CellMatrix{{1, 1}, {1}, {1, -2, -2}}));
  // The 5 would be index 3, but row 1 of the drawing has one cell, so it is ignored. Row 2 of the
  // progression has one cell, index 2 * 2 + 0 = 4.
  EXPECT_EQ(paintedIndices(CellMatrix{{1, 1}, {1, 5}, {1}}, {{1, 1}, {1}, {1, 1, 1}}),
            (std::vector<std::int64_t>{0, 1, 2, 4}));
}

TEST(ProjectDataTests, PaintedIndicesRoundTripOverRandomAndRaggedMatrices) {
  // The fixed seed makes a failing round repeat on the next run.
  std::mt19937 rng(20261217);
  for (int round = 0; round < 200; ++round) {
    const bool ragged = round % 2 == 1;
    const std::size_t rows = 1 + rng() % 12;
    const std::size_t columns = 1 + rng() % 12;
    CellMatrix matrix(rows);
    for (auto& row : matrix) {
      // A ragged row has from 0 to 2 * columns - 1 cells, so it can be empty or longer than the
      // first row.
      row.resize(ragged ? rng() % (2 * columns) : columns);
      // The cast comes before the subtraction, since 0 - 2 in the generator's unsigned type would
      // wrap around.
      for (auto& cell : row) cell = static_cast<std::int64_t>(rng() % 7) - 2;  // -2 .. 4
    }
    // The first row sets the width for all indices. If it is empty, the width is 0 and no cell can
    // be painted.
    const std::size_t width = matrix.front().size();
    // A set iterates in ascending order, so the painted list comes out sorted, the order in which
    // paintedIndices returns its result.
    std::set<std::int64_t> coloured;
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < std::min(width, matrix[r].size()); ++c) {
        // With a width of 5, row 2 and column 3 give index 13. Columns beyond the width are
        // skipped, as their indices would collide with those of the next row.
        if (matrix[r][c] > 0) coloured.insert(static_cast<std::int64_t>(r * width + c));
      }
    }
    std::vector<std::int64_t> painted;
    for (const auto index : coloured) {
      if (rng() % 2 == 0) painted.push_back(index);
    }
    const CellMatrix progression = progressionMatrix(painted, matrix);
    ASSERT_EQ(progression.size(), matrix.size());
    for (std::size_t r = 0; r < rows; ++r) ASSERT_EQ(progression[r].size(), matrix[r].size());
    // When every coloured cell was picked, the progression also shows the hidden colours as
    // positive values. Those cells must still not be reported, so the drawing's own matrix has to
    // be consulted.
    EXPECT_EQ(paintedIndices(progression, matrix), painted) << "round " << round;
  }
}

TEST(ProjectDataTests, CommunityPostsBecomeCatalogPosts) {
  const DrawingRaw a = projectDataDrawing("a", {{"1", "#000001"}}, {{1}});
  const DrawingRaw b = projectDataDrawing("b", {{"2", "#000002"}}, {{2}});
  const DrawingRaw c = projectDataDrawing("c", {{"3", "#000003"}}, {{3}});
  DotwellPost bookPost{.localId = "l",
                       .remoteId = "r",
                       .type = "book",
                       .isBook = true,
                       .title = "Three",
                       .drawings = {a, b, c},
                       .animationFileId = "anim",
                       .authorProfileId = "au",
                       .isReported = true};
  const auto book = CatalogPost::fromCommunityPost(bookPost);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->post_id, "r");
  EXPECT_EQ(book->local_id, "l");
  EXPECT_EQ(book->authorId, "au");
  EXPECT_TRUE(book->reported);
  // A book takes one page per drawing, in order. The post's animation id is not carried over, so
  // it stays unset here.
  PostData bookData;
  bookData.title = "Three";
  bookData.pages = std::vector<BookPage>{{"a", a.colors, a.matrix, std::nullopt},
                                         {"b", b.colors, b.matrix, std::nullopt},
                                         {"c", c.colors, c.matrix, std::nullopt}};
  EXPECT_EQ(book->data, bookData);

  DotwellPost single = bookPost;
  // The three drawings remain in the post, but a single drawing uses only the first. Here the
  // animation id is carried over.
  single.type = "pixel_drawing";
  single.isBook = false;
  const auto one = CatalogPost::fromCommunityPost(single);
  ASSERT_TRUE(one);
  PostData singleData;
  singleData.colors = a.colors;
  singleData.matrix = a.matrix;
  singleData.title = "Three";
  singleData.animation_file_id = "anim";
  EXPECT_EQ(one->data, singleData);

  DotwellPost unreadable = single;
  // Without a drawing there is nothing to show, so the result is no post and not an empty one.
  unreadable.drawings.clear();
  EXPECT_EQ(CatalogPost::fromCommunityPost(unreadable), std::nullopt);
}

TEST(ProjectDataTests, CustomListIdsHashTheJoinedIds) {
  // The literal value pins both the hash and the way the ids are joined; changing either would
  // give existing lists new ids.
  EXPECT_EQ(MurraBridge::customListId({"p1", "p2"}), "cl_a974c26c");
  // The ids are not sorted before hashing, so the same drawings in another order form a different
  // list.
  EXPECT_NE(MurraBridge::customListId({"p2", "p1"}), MurraBridge::customListId({"p1", "p2"}));
  // An empty list still gets a fixed, well-formed id.
  EXPECT_EQ(MurraBridge::customListId({}), "cl_811c9dc5");
}

}  // namespace
}  // namespace dotwell
