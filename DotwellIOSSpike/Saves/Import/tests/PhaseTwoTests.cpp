// Phase two over the generated fixtures: old drawings become community projects once, in the old
// list order and with their progress; the old database is only read; the errors of the database
// and of its rows; the tutorial backfills.
#include "LegacySandbox.h"

#include <Content/ProjectData.h>

#include <Platform/Core/Uuid.h>
#include <Platform/TestSupport/TempDir.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace dotwell {
namespace {

using import_test::CreatedProject;
using import_test::LegacySandbox;
using platform::DefaultsValue;

// Turns the outcome of a call into one string, "domain:code description", so a single comparison
// checks all three parts. Only ReportedErrorException is caught; an exception of another type
// passes through to the test framework and fails the test. A body that returns normally gives "no
// error".
std::string legacyErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const ReportedErrorException& e) {
    return e.error().domain + ":" + std::to_string(e.error().code) + " " + e.error().description;
  }
  return "no error";
}

// Keeps the order of creation, so comparing the result with a list checks order and count as well
// as membership.
std::vector<std::string> createdIds(const std::vector<CreatedProject>& created) {
  std::vector<std::string> ids;
  for (const auto& project : created) ids.push_back(project.generatedId);
  return ids;
}

TEST(UnityMigratorPhaseTwo, OldDrawingsBecomeProjectsOnceInTheOldListOrder) {
  LegacySandbox sandbox("complete");
  // Taken before phase one, so the comparisons further down cover both phases and the repeated
  // import.
  const std::string databaseBefore = sandbox.document(UnityMigrator::kDatabaseFile);
  UnityMigrator::runPhase1(sandbox.environment());
  UnityMigrator::runPhase2(sandbox.environment());

  const auto& created = sandbox.bridge().created;
  // Fatal on purpose: the loop below indexes the five expected rows by the number of created
  // projects, so a sixth project would read past the array.
  ASSERT_EQ(created.size(), 5u);
  struct Expected {
    const char* oldId;
    const char* type;
    std::vector<std::string> drawingIds;
  };
  const Expected expected[] = {
      {"old-single", "pixel_drawing", {"drawing_single"}},
      {"old-done", "pixel_drawing", {"drawing_done"}},
      {"old-book", "book", {"page_0", "page_1", "page_2"}},
      // A one-page book becomes a single drawing.
      {"old-one-page-book", "pixel_drawing", {"lonely_page"}},
      // No list entry: position 0, last.
      {"old-untyped", "pixel_drawing", {"drawing_untyped"}},
  };
  for (std::size_t i = 0; i < created.size(); ++i) {
    SCOPED_TRACE(expected[i].oldId);
    EXPECT_EQ(created[i].type, expected[i].type);
    // The new id must be computable from the old id alone. That is what lets a later run recognise
    // a project it has already imported.
    EXPECT_EQ(created[i].generatedId, UnityMigrator::importedProjectId(expected[i].oldId));
    const auto content = decodeProjectData(created[i].data, created[i].type);
    std::vector<std::string> ids;
    // The ids are collected in stored order, so a book with its pages swapped fails just as one
    // with a page missing does.
    for (const auto& drawing : content.drawings) ids.push_back(drawing.id);
    EXPECT_EQ(ids, expected[i].drawingIds);
    EXPECT_EQ(content.originType, "catalog");
  }
  // Progress travels with each drawing.
  const auto single = decodeProjectData(created[0].data, "pixel_drawing");
  EXPECT_EQ(single.title, "Cat");
  EXPECT_EQ(single.saves.at(0).status, "in_progress");
  EXPECT_DOUBLE_EQ(single.saves.at(0).completion, 0.44);
  // The painted cells are counted from the progression together with the matrix, so this checks
  // the cells themselves and not merely the completion number stored beside them.
  EXPECT_EQ(paintedIndices(single.saves.at(0).progression, single.drawings.at(0).matrix).size(), 4u);
  const auto book = decodeProjectData(created[2].data, "book");
  EXPECT_EQ(book.title, "Garden");
  EXPECT_EQ(book.saves.at(0).status, "done");
  // Index 1 is the second page. It stands at 0.22 while the first page is done, so each page needs
  // its own save rather than one shared by the book.
  EXPECT_DOUBLE_EQ(book.saves.at(1).completion, 0.22);

  // The key receives a drawing id, here the first page of "old-book", and not the id of a project.
  EXPECT_EQ(sandbox.defaults().string("resume_drawing_save_project_in_progress"), "page_0");
  EXPECT_TRUE(sandbox.defaults().boolValue(UnityMigrator::kProjectsMigratedKey));
  EXPECT_TRUE(sandbox.logged("[UnityMigrator] importing 5 local Unity projects"));
  // Phase two sends the queue (phase one's twenty and its own two).
  ASSERT_EQ(sandbox.sender().reports.size(), 22u);
  EXPECT_EQ(sandbox.sender().reports.back().content, R"({"phase":"2","step":"tutorials"})");
  EXPECT_EQ(sandbox.document(UnityMigrator::kDatabaseFile), databaseBefore);

  // However often the step runs again, nothing is created twice.
  sandbox.defaults().setBool(UnityMigrator::kProjectsMigratedKey, false);
  // The step's own mark is cleared together with the migrated flag, so neither record of the first
  // run can account for the count staying at five.
  sandbox.defaults().setBool(UnityMigrator::stepDoneKey(2, "projects"), false);
  UnityMigrator::runPhase2(sandbox.environment());
  EXPECT_EQ(sandbox.bridge().created.size(), 5u);
  EXPECT_EQ(sandbox.document(UnityMigrator::kDatabaseFile), databaseBefore);
}

TEST(UnityMigratorPhaseTwo, ImportedIdsAreVersionFiveAndStable) {
  const std::string id = UnityMigrator::importedProjectId("old-single");
  const auto parsed = platform::Uuid::parse(id);
  // The parsed value is dereferenced on the next line, so a text that does not parse has to end
  // the test here.
  ASSERT_TRUE(parsed);
  EXPECT_EQ(id, parsed->uppercased());
  // In the 8-4-4-4-12 text form, index 14 is the first digit of the third group (8 + 1 + 4 + 1),
  // which holds the version.
  EXPECT_EQ(id[14], '5');
  // Index 19 opens the fourth group. Its top two bits are 10 for the standard variant, which
  // leaves the digits 8, 9, A and B; uppercase is enough because the id was just compared with its
  // uppercased form.
  EXPECT_TRUE(std::string("89AB").find(id[19]) != std::string::npos);
  EXPECT_EQ(UnityMigrator::importedProjectId("old-single"), id);
  EXPECT_NE(UnityMigrator::importedProjectId("old-single2"), id);
}

TEST(UnityMigratorPhaseTwo, UnusableRowsFailTheStepAfterTheRestAndARerunCreatesNothingTwice) {
  LegacySandbox sandbox("unparsable-rows");
  UnityMigrator::runPhase1(sandbox.environment());
  // Set after phase one and before phase two, so finding "kept" at the end shows that phase two
  // neither overwrote nor cleared the key.
  sandbox.defaults().setString("resume_drawing_save_project_in_progress", "kept");
  UnityMigrator::runPhase2(sandbox.environment());

  // NULL ids and NULL data are passed over; an integer id reads as its decimal text; data that
  // reads as a drawing without cells is imported, only text that reads as no drawing is not.
  const std::vector<std::string> expected{UnityMigrator::importedProjectId("old-fine"),
                                          UnityMigrator::importedProjectId("77"),
                                          UnityMigrator::importedProjectId("old-empty")};
  EXPECT_EQ(createdIds(sandbox.bridge().created), expected);
  EXPECT_FALSE(sandbox.logged("[UnityMigrator] skipping unparsable project old-empty"));
  EXPECT_TRUE(sandbox.logged("[UnityMigrator] skipping unparsable project old-garbage"));
  EXPECT_TRUE(sandbox.logged("[UnityMigrator] step projects FAILED: Unparsable Unity projects: 1"));
  // The resume file names an unparsable project: the key stays as it was.
  EXPECT_EQ(sandbox.defaults().string("resume_drawing_save_project_in_progress"), "kept");
  EXPECT_FALSE(sandbox.defaults().boolValue(UnityMigrator::kProjectsMigratedKey));
  // The steps are marked separately: the failed projects step does not keep the tutorials step
  // after it from running and being marked done.
  EXPECT_TRUE(sandbox.defaults().boolValue(UnityMigrator::stepDoneKey(2, "tutorials")));
  const auto errors = sandbox.reporter().errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, 200);
  // The signature joins the step's name to the domain and code of its error, so the report tells
  // which step failed and why.
  EXPECT_EQ(errors[0].userInfo.at("failure_signatures"), "projects=com.velloro.dotwell.unity-migration:2003");

  // No flag is reset here. The failure left the migrated flag unset, so phase two tries the import
  // again by itself, and the unreadable row fails it again without duplicating the three good
  // projects.
  UnityMigrator::runPhase2(sandbox.environment());
  EXPECT_EQ(createdIds(sandbox.bridge().created), expected);
  EXPECT_FALSE(sandbox.defaults().boolValue(UnityMigrator::kProjectsMigratedKey));
}

TEST(UnityMigratorPhaseTwo, UnreadableResumeFileFailsAfterTheProjectsAndTheRerunAddsNone) {
  LegacySandbox sandbox("broken-resume");
  const auto env = sandbox.environment();
  // The import is called directly because runPhase2 logs a failing step instead of letting its
  // exception reach the caller.
  EXPECT_EQ(legacyErrorOf([&] { UnityMigrator::importProjects(env); }),
            "com.velloro.dotwell.unity-migration:1002 Invalid JSON in resume_drawing_save.json");
  // The resume file is read after the projects are created, so its error leaves the one project in
  // place.
  EXPECT_EQ(sandbox.bridge().created.size(), 1u);
  sandbox.writeDocument(UnityMigrator::kResumeFile, R"({"project_in_progress": "old-single"})");
  EXPECT_EQ(legacyErrorOf([&] { UnityMigrator::importProjects(env); }), "no error");
  EXPECT_EQ(sandbox.bridge().created.size(), 1u);
  // The file names the old project "old-single", yet the key becomes "resumed", so the id is
  // translated. This works even though the second run created nothing.
  EXPECT_EQ(sandbox.defaults().string("resume_drawing_save_project_in_progress"), "resumed");
}

TEST(UnityMigratorPhaseTwo, BookPagesKeepTheirProgressAndAOnePageBookIsADrawing) {
  LegacySandbox sandbox("book");
  UnityMigrator::importProjects(sandbox.environment());
  const auto& created = sandbox.bridge().created;
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0].type, "book");
  const auto book = decodeProjectData(created[0].data, "book");
  ASSERT_EQ(book.drawings.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(book.drawings[i].id, "garden_" + std::to_string(i));
    // The pages have 0, 3 and 6 painted cells. As the counts differ, a save paired with the wrong
    // page is noticed, and the first page covers progress with nothing painted.
    EXPECT_EQ(paintedIndices(book.saves[i].progression, book.drawings[i].matrix).size(), i * 3);
  }
  EXPECT_EQ(created[1].type, "pixel_drawing");
  EXPECT_EQ(decodeProjectData(created[1].data, "pixel_drawing").drawings.at(0).id, "single_page");
  EXPECT_EQ(sandbox.defaults().string("resume_drawing_save_project_in_progress"), "garden_0");
}

TEST(UnityMigratorPhaseTwo, DatabaseFailuresStopBeforeAnyProjectIsCreated) {
  struct DatabaseCase {
    const char* fixture;
    const char* error;
  };
  const DatabaseCase cases[] = {
      {"broken-database", "com.velloro.dotwell.unity-migration:2001 Cannot open murra_database.s3db"},
      {"broken-query", "com.velloro.dotwell.unity-migration:2002 Cannot query murra_database.s3db"},
      // A scan that stops on a damaged page is not a short list.
      {"broken-scan", "com.velloro.dotwell.unity-migration:2002 Cannot query murra_database.s3db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    LegacySandbox sandbox(c.fixture);
    const std::string before = sandbox.document(UnityMigrator::kDatabaseFile);
    const auto env = sandbox.environment();
    EXPECT_EQ(legacyErrorOf([&] { UnityMigrator::importProjects(env); }), c.error);
    // For the scan that breaks partway, this means that no project is created from the rows read
    // before the damage.
    EXPECT_TRUE(sandbox.bridge().created.empty());
    EXPECT_EQ(sandbox.document(UnityMigrator::kDatabaseFile), before);
  }
  // A database reached through a link is not opened.
  LegacySandbox linked;
  platform::test::TempDir elsewhere;
  std::filesystem::copy(import_test::legacyFixturesFolder() / "book" / "Documents" / "murra",
                        elsewhere.path() / "murra", std::filesystem::copy_options::recursive);
  // The link stands in for the whole folder and leads to a copy of the "book" fixture, which other
  // tests import without error, so the link is the reason for the refusal.
  std::filesystem::create_directory_symlink(elsewhere.path() / "murra", linked.documents() / "murra");
  const auto env = linked.environment();
  // Linked data still counts as legacy data, so the import reports an error instead of passing as
  // if there were nothing to migrate.
  EXPECT_TRUE(UnityMigrator::hasLegacyData(env));
  EXPECT_EQ(legacyErrorOf([&] { UnityMigrator::importProjects(env); }),
            "com.velloro.dotwell.unity-migration:2001 Cannot open murra_database.s3db");
  EXPECT_TRUE(linked.bridge().created.empty());
}

TEST(UnityMigratorPhaseTwo, WithoutADatabaseTheStepSucceedsAndReadsNoResumeFile) {
  LegacySandbox sandbox;
  // Reading this text would raise an invalid JSON error, so "no error" below shows that the file
  // was left alone.
  sandbox.writeDocument(UnityMigrator::kResumeFile, "{not json");
  const auto env = sandbox.environment();
  EXPECT_EQ(legacyErrorOf([&] { UnityMigrator::importProjects(env); }), "no error");
  EXPECT_TRUE(sandbox.bridge().created.empty());
}

// Makes one save per number, with no drawings and a meaningless status, so what the backfills find
// can come only from the completions.
DotwellProject projectWithCompletions(std::vector<double> completions) {
  DotwellProject project;
  for (double completion : completions)
    project.saves.push_back(MurraSave{.progression = {}, .completion = completion, .status = "x"});
  return project;
}

TEST(UnityMigratorPhaseTwo, BackfillsTeachNothingAgainToPlayersWhoFinishedDrawings) {
  const std::set<std::string> firstUse{"FirstDrawingStarted", "FirstDrawingTutorialCompleted", "BonusTutorialBucket",
                                       "BonusTutorialBomb"};
  const std::set<std::string> texture{"PixelTextureMenu", "PixelTextureMenuSelect", "PixelTextureWand"};
  auto joined = [](std::initializer_list<std::set<std::string>> sets) {
    // Starts from the feature each sandbox already stores, so a backfill that replaced the list
    // instead of adding to it would fail.
    std::set<std::string> out{"AlreadyKnown"};
    for (const auto& set : sets) out.insert(set.begin(), set.end());
    return out;
  };
  struct BackfillCase {
    const char* name;
    // One inner list per project, one completion per save in it.
    std::vector<std::vector<double>> projects;
    std::optional<std::set<std::string>> expected;  // none: "FeatureDiscovery" untouched
  };
  // A save counts as finished from 1.0 upwards. In the first case 1.0, 1.0, 1.0 and 1.5 count
  // while 0.2 and 0.9 do not, which makes four; the fifth finished drawing is what adds
  // "BonusTutorialFireworks".
  const BackfillCase cases[] = {
      {"four finished",
       {{1.0}, {0.2, 1.0}, {1.0}, {1.5}, {0.9}},
       joined({firstUse, texture, {"BonusTutorialMagicFinger"}})},
      {"five finished",
       {{1.0}, {1.0}, {1.0}, {1.0}, {1.0}},
       joined({firstUse, texture, {"BonusTutorialMagicFinger", "BonusTutorialFireworks"}})},
      {"one finished", {{1.0}}, joined({firstUse, texture})},
      {"none finished", {{0.99}, {0.0, 0.5}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LegacySandbox sandbox("book");
    for (const auto& completions : c.projects) sandbox.bridge().projects.push_back(projectWithCompletions(completions));
    sandbox.defaults().set("FeatureDiscovery", DefaultsValue(DefaultsValue::Array{DefaultsValue("AlreadyKnown")}));
    int reloads = 0;
    auto env = sandbox.environment();
    env.reloadDiscoveredFeatures = [&reloads] { ++reloads; };

    // Before the projects are migrated the once-only backfills wait.
    UnityMigrator::backfillTutorialsOnce(env);
    UnityMigrator::backfillTextureTutorialsOnce(env);
    EXPECT_FALSE(sandbox.defaults().boolValue(UnityMigrator::kTutorialsBackfilledKey));

    sandbox.defaults().setBool(UnityMigrator::kProjectsMigratedKey, true);
    UnityMigrator::backfillTutorialsOnce(env);
    UnityMigrator::backfillTextureTutorialsOnce(env);
    // Both marks are set even when no drawing was finished, so a player with nothing to backfill
    // is not examined again.
    EXPECT_TRUE(sandbox.defaults().boolValue(UnityMigrator::kTutorialsBackfilledKey));
    EXPECT_TRUE(sandbox.defaults().boolValue(UnityMigrator::kTextureTutorialsBackfilledKey));
    std::set<std::string> stored;
    const auto features = sandbox.defaults().array("FeatureDiscovery").value();
    for (const auto& value : features) stored.insert(*value.stringValue());
    EXPECT_EQ(stored, c.expected.value_or(std::set<std::string>{"AlreadyKnown"}));
    // Each of the two backfills reloads once when it adds features, and neither does when nothing
    // is finished.
    EXPECT_EQ(reloads, c.expected ? 2 : 0);
  }
}

TEST(UnityMigratorPhaseTwo, AfterTheProjectsAreMigratedOnlyTheBackfillChecksRun) {
  LegacySandbox sandbox("complete");
  sandbox.defaults().setBool(UnityMigrator::kProjectsMigratedKey, true);
  sandbox.defaults().setBool(UnityMigrator::kTutorialsBackfilledKey, true);
  sandbox.defaults().setBool(UnityMigrator::kTextureTutorialsBackfilledKey, true);
  // Leaves one entry waiting in the queue. Phase two would normally send it, so the empty reports
  // and the single entry below show that it neither sent nor recorded anything.
  UnityMigrator::recordStepTelemetry(sandbox.environment(), 1, "coins", nullptr);
  UnityMigrator::runPhase2(sandbox.environment());
  EXPECT_TRUE(sandbox.bridge().created.empty());
  EXPECT_TRUE(sandbox.sender().reports.empty());
  EXPECT_EQ(sandbox.telemetry().size(), 1u);

  // Without a community bridge nothing runs and nothing is marked.
  LegacySandbox noBridge("complete");
  // The fixture does hold drawings to import, so the missing bridge is what stops the run. Leaving
  // the step unmarked lets a later run with a bridge still import them.
  noBridge.bridgeInstalled = false;
  UnityMigrator::runPhase2(noBridge.environment());
  EXPECT_FALSE(noBridge.defaults().boolValue(UnityMigrator::stepDoneKey(2, "projects")));
  EXPECT_TRUE(noBridge.telemetry().empty());
}

}  // namespace
}  // namespace dotwell
