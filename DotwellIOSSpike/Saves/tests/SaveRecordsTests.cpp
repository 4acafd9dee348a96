// The save records' in-memory coding and the orderings the store's queries sort by.
#include <Content/ProfileProjectPost.h>
#include <Content/SaveRecords.h>

#include <Platform/Core/Json.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace dotwell {
namespace {

using std::chrono::seconds;
using TimePoint = std::chrono::system_clock::time_point;

// The id is moved into the record first, so the drawing must take its id from record.drawingId;
// the parameter no longer holds it by then.
GameSaveRecord recordsFixtureRecord(std::string id, TimePoint lastEdit) {
  GameSaveRecord record;
  record.drawingId = std::move(id);
  record.drawing = DrawingRaw{
      .id = record.drawingId, .difficulty = std::nullopt, .colors = {{"1", "#000000"}}, .matrix = {{1, 0}}};
  record.paintedIndices = {0};
  record.progress = 0.5;
  record.lastEdit = lastEdit;
  return record;
}

// An absent optional leaves no key at all, not a null, so the bare record writes exactly the six
// required keys. The second half sets origin, animationFileId and parentPostId to show that they
// survive the round trip.
TEST(SaveRecordCoding, WritesOnlyPresentOptionalsAndReadsBackEqual) {
  GameSaveRecord bare = recordsFixtureRecord("d1", TimePoint(seconds(1'700'000'000)));
  const nlohmann::json written = bare;
  std::vector<std::string> keys;
  for (const auto& [key, value] : written.items()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"complete", "drawing", "drawingId", "lastEdit", "paintedIndices", "progress"}));
  EXPECT_EQ(written.get<GameSaveRecord>(), bare);

  GameSaveRecord full = bare;
  full.origin = "ml";
  full.animationFileId = "anim";
  full.parentPostId = "post";
  EXPECT_EQ(nlohmann::json(full).get<GameSaveRecord>(), full);
}

// Null and missing are the same for an optional but not for a required key, where a missing one
// must throw and not fall back to a default.
TEST(SaveRecordCoding, NullOptionalReadsAbsentAndMissingRequiredKeyFails) {
  nlohmann::json written = recordsFixtureRecord("d1", TimePoint(seconds(10)));
  written["origin"] = nullptr;
  EXPECT_FALSE(written.get<GameSaveRecord>().origin.has_value());
  for (const char* key : {"drawingId", "drawing", "paintedIndices", "progress", "complete", "lastEdit"}) {
    // A fresh copy each round, so exactly one required key is missing at a time and the failure
    // can be laid to that key.
    nlohmann::json broken = written;
    broken.erase(key);
    EXPECT_THROW(broken.get<GameSaveRecord>(), std::exception) << key;
  }
  // A value of the wrong kind is refused, not converted: the string "yes" does not become true.
  // Here the error type is checked too, while a missing key may raise any std::exception.
  nlohmann::json wrongKind = written;
  wrongKind["complete"] = "yes";
  EXPECT_THROW(wrongKind.get<GameSaveRecord>(), platform::json::JsonError);
}

TEST(SaveRecordOrder, NewestFirstWithGreaterIdOnTies) {
  std::vector<GameSaveRecord> records = {recordsFixtureRecord("a", TimePoint(seconds(5))),
                                         recordsFixtureRecord("c", TimePoint(seconds(5))),
                                         recordsFixtureRecord("b", TimePoint(seconds(9)))};
  // newestFirst takes save records and profile projects alike, so its bare name would be ambiguous
  // as a sort argument; the lambda lets the argument types choose.
  std::sort(records.begin(), records.end(), [](const auto& x, const auto& y) { return newestFirst(x, y); });
  EXPECT_EQ(records[0].drawingId, "b");
  EXPECT_EQ(records[1].drawingId, "c");
  EXPECT_EQ(records[2].drawingId, "a");
  // std::sort needs a strict ordering, in which no record comes before itself; a comparison that
  // was true for equal records would make the sort undefined.
  EXPECT_FALSE(newestFirst(records[0], records[0]));
}

// A project without pages has no edit time to sort by. The one with a page has the smallest id, so
// it would come last if ids alone decided; its page puts it first, and "y" then comes before "x"
// by id.
TEST(SaveRecordOrder, ProfileProjectsWithoutPagesComeLastGreaterIdFirst) {
  const ProfileProjectRecord withPage{.projectId = "a", .pages = {recordsFixtureRecord("d", TimePoint(seconds(1)))}};
  const ProfileProjectRecord emptyX{.projectId = "x"};
  const ProfileProjectRecord emptyY{.projectId = "y"};
  std::vector<ProfileProjectRecord> all = {emptyX, withPage, emptyY};
  std::sort(all.begin(), all.end(), [](const auto& p, const auto& q) { return newestFirst(p, q); });
  EXPECT_EQ(all[0].projectId, "a");
  EXPECT_EQ(all[1].projectId, "y");
  EXPECT_EQ(all[2].projectId, "x");
}

// An earlier done does not count: {"done", "in_progress"} is not completed, {"in_progress",
// "done"} is. An empty list has no last status and must read as not completed.
TEST(SaveRecordOrder, ProfileProjectCompletedByItsLastStatus) {
  struct Case {
    std::vector<std::string> statuses;
    bool completed;
  };
  for (const Case& c : {Case{{"done", "in_progress"}, false}, Case{{"in_progress", "done"}, true}, Case{{}, false}}) {
    // The inner parentheses are needed because the macro would split its arguments at the commas
    // inside the braces.
    EXPECT_EQ((ProfileProjectRecord{.projectId = "p", .saveStatuses = c.statuses}.isCompleted()), c.completed)
        << testing::PrintToString(c.statuses);
  }
}

TEST(ProfileProjectPost, NamesTheParentPostElseTheProjectAndListsEveryPage) {
  ProfileProjectRecord project{.projectId = "proj", .title = "Mine"};
  project.pages = {recordsFixtureRecord("d1", TimePoint(seconds(1))),
                   recordsFixtureRecord("d2", TimePoint(seconds(2)))};
  const CatalogPost own = catalogPost(project);
  EXPECT_EQ(own.post_id, "proj");
  // With pages listed, the post has no colours at its top level, so a reader must look for the
  // drawings in pages.
  EXPECT_FALSE(own.data.colors.has_value());
  ASSERT_TRUE(own.data.pages.has_value());
  ASSERT_EQ(own.data.pages->size(), 2u);
  EXPECT_EQ((*own.data.pages)[1].pixel_drawing_id, "d2");
  EXPECT_EQ((*own.data.pages)[1].matrix, project.pages[1].drawing.matrix);
  // The same project is used again with one field changed, so the new post_id can come from the
  // parent post alone.
  project.parentPostId = "post-7";
  EXPECT_EQ(catalogPost(project).post_id, "post-7");
}

}  // namespace
}  // namespace dotwell
