// Every text a bonus tool shows (its locked hint, its name once unlocked, its tutorial lines) is
// in every string table the app ships, so no player ever reads a raw key.
#include <BoardModel/BoardToolServices.h>

#include <Platform/TestSupport/SourcePath.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace dotwell {
namespace {

TEST(BonusDefinitionTest, EveryTextKeyIsInEveryStringTable) {
  const auto folder = platform::test::sourceFolder(__FILE__) / "../../../Resources/strings";
  std::size_t tables = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    ++tables;
    std::ifstream in(entry.path());
    const auto table = nlohmann::json::parse(in);
    for (const auto tool : {BoardTool::bucket, BoardTool::bomb, BoardTool::magicFinger, BoardTool::fireworks}) {
      const auto* def = BoardBonusDef::find(tool);
      ASSERT_NE(def, nullptr);
      for (const auto key : {def->lockedTooltip, def->unlockedName, def->tutorialFirstText, def->tutorialSecondText}) {
        EXPECT_TRUE(table.contains(std::string(key))) << entry.path().filename() << " lacks " << key;
      }
    }
  }
  EXPECT_GE(tables, 9u);
}

}  // namespace
}  // namespace dotwell
