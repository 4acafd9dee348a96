/*
 * Checks which update patches come out when the old and new data of a project are compared. The
 * helpers build the two JSON texts and the expected patches, and one table runs them through
 * generateUpdatePatches. A patch is due when the completion of a drawing has changed enough; it
 * carries the new progress under the id that the project already holds.
 */
#include <Community/PixelProjectUpdatePatchGenerator.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dotwell {
namespace {

// The extra text goes in just before the closing brace, so it must begin with a comma. The number
// is written by the JSON library, which keeps enough digits for the parsed value to equal the one
// passed in.
std::string patchTestDrawing(double completion, const std::string& extra = "") {
  return R"({"pixel_drawing_id":"d1","matrix":[[1,2]],"colors":{"1":"#000000","2":"#FFFFFF"},"completion":)" +
         nlohmann::json(completion).dump() + extra + "}";
}

// Page i is the same whatever the page count, with completions 0.25, 0.5, 0.75 and so on. A book
// of one page and a book of two therefore differ in p1 alone.
std::string patchTestBook(int pages) {
  nlohmann::json book = {{"title", "b"}, {"pages", nlohmann::json::array()}};
  for (int i = 0; i < pages; ++i) {
    book["pages"].push_back({{"pixel_drawing_id", "p" + std::to_string(i)},
                             {"matrix", {{1}}},
                             {"progression", {{1}}},
                             {"completion", 0.25 * (i + 1)},
                             {"completion_status", "in_progress"}});
  }
  return book.dump();
}

nlohmann::json patchTestData(const std::string& id, nlohmann::json progression, double completion,
                             const std::string& status) {
  return {{"data",
           {{"pixel_drawing_id", id},
            {"progression_matrix", progression},
            {"completion", completion},
            {"completion_status", status}}}};
}

TEST(PixelProjectUpdatePatchGeneratorTests, OnePatchPerDrawingWhoseCompletionChanged) {
  struct Case {
    const char* name;
    std::string type;
    std::string oldData;
    std::string newData;
    std::vector<nlohmann::json> expected;
  };
  // A difference of 0.000001 gives no patch, while exactly 0.00001 does, so the limit itself
  // counts as a change. That row also shows the defaults for absent fields: an empty progression
  // and "not_started". Pages are matched by position: x0 has p0's 0.25 and is left out, x1 moves
  // from 0.5 to 0.75 and is sent as p1. A page without an old counterpart starts from 0 and keeps
  // its new id.
  const std::vector<Case> cases = {
      {"within 1e-5: no patch", "pixel_drawing", patchTestDrawing(0.5), patchTestDrawing(0.500001), {}},
      {"changed completion",
       "pixel_drawing",
       patchTestDrawing(0.5),
       patchTestDrawing(0.5002, R"(,"progression":[[1,-2]],"completion_status":"in_progress")"),
       {patchTestData("d1", {{1, -2}}, 0.5002, "in_progress")}},
      {"only the status changed",
       "pixel_drawing",
       patchTestDrawing(0.5, R"(,"completion_status":"a")"),
       patchTestDrawing(0.5, R"(,"completion_status":"b")"),
       {}},
      {"empty old data reads as completion 0", "pixel_drawing", "{}", patchTestDrawing(0), {}},
      {"empty old data, 1e-5 done",
       "pixel_drawing",
       "{}",
       patchTestDrawing(0.00001),
       {patchTestData("d1", nlohmann::json::array(), 0.00001, "not_started")}},
      {"unreadable old data, book of three",
       "book",
       "not json",
       patchTestBook(3),
       {patchTestData("p0", {{1}}, 0.25, "in_progress"), patchTestData("p1", {{1}}, 0.5, "in_progress"),
        patchTestData("p2", {{1}}, 0.75, "in_progress")}},
      {"a page added to a book",
       "book",
       patchTestBook(1),
       patchTestBook(2),
       {patchTestData("p1", {{1}}, 0.5, "in_progress")}},
      {"new book without pages", "book", patchTestBook(2), R"({"pages":[]})", {}},
      {"unreadable new data", "pixel_drawing", patchTestDrawing(0.5), "[", {}},
      // The save of a picture first opened offline carries the post's id as its drawing's: the
      // patch names the drawing the project holds.
      {"saved drawing named by its post",
       "pixel_drawing",
       patchTestDrawing(0.25),
       R"({"pixel_drawing_id":"post-7","matrix":[[1,2]],"colors":{"1":"#000000","2":"#FFFFFF"},"completion":0.5,"progression":[[1,-2]],"completion_status":"in_progress"})",
       {patchTestData("d1", {{1, -2}}, 0.5, "in_progress")}},
      {"a book's pages by the project's ids",
       "book",
       patchTestBook(2),
       R"({"pages":[{"pixel_drawing_id":"x0","matrix":[[1]],"completion":0.25},{"pixel_drawing_id":"x1","matrix":[[1]],"progression":[[1]],"completion":0.75,"completion_status":"in_progress"}]})",
       {patchTestData("p1", {{1}}, 0.75, "in_progress")}},
  };
  PixelProjectUpdatePatchGenerator generator;
  for (const auto& c : cases) {
    const auto patches = generator.generateUpdatePatches(c.type, c.oldData, c.newData);
    std::vector<nlohmann::json> parsed;
    // Parsed before comparing, so key order and spacing in the patch text do not matter, but the
    // order of the patches does.
    for (const auto& patch : patches) parsed.push_back(nlohmann::json::parse(patch));
    EXPECT_EQ(parsed, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace dotwell
