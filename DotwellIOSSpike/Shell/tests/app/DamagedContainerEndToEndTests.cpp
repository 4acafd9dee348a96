// A damaged file never stops the launch: a container that has been used (a picture coloured, the
// community database, the settings, the kits' files, the journal) has every one of its files
// damaged the same way, one way per launch: cut short, emptied, overwritten with noise, or
// replaced by a folder. Each launch still comes up: the community bootstrap succeeds (no
// recovery window, then or a moment later) and the saves are read.
#include "AppLaunch.h"

#include <BoardModel/BoardModel.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Progress/AchievementsStore.h>
#include <Saves/ProjectStoreImpl.h>
#include <Shell/MurraBootstrapRecoveryState.h>

#include <Platform/Storage/DamagedFile.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace dotwell::test {
namespace {

constexpr const char* kDamagedPost = "01fa34b9-732a-5f2a-bf6f-4e394f145343";

/// The store's record of the drawing shows every one of `cells` (sorted) painted.
bool recordShows(const ProjectStore& store, const std::string& drawingId, const std::vector<std::int64_t>& cells) {
  const auto it = store.records().find(drawingId);
  if (it == store.records().end()) return false;
  auto shown = it->second->paintedIndices;
  std::sort(shown.begin(), shown.end());
  return std::includes(shown.begin(), shown.end(), cells.begin(), cells.end());
}

/// A launch that uses the container as a person would: the drawing opened and coloured, saved.
[[noreturn]] void useTheContainer(const fs::path& root) {
  AppLaunch::withContainer(root);
  platform::UserDefaults::standard().setBool(onboardingShownKey(), true);
  platform::UserDefaults::flushAllSuites();
  AppLaunch app(root, std::string(kDamagedPost));
  app.waitFor("the drawing's board", [] { return BoardModel::current() != nullptr; });
  app.waitFor("the project store's first projection",
              [] { return ProjectStore::shared() != nullptr && ProjectStore::shared()->projectedOnce(); });
  auto board = BoardModel::current();
  std::vector<BoardCell> cells;
  for (std::int64_t col = 0; col < board->cols() && cells.size() < 5; ++col)
    if (board->value(col, board->rows() / 2) > 0) cells.push_back({col, board->rows() / 2});
  board->paintCells(cells);
  std::vector<std::int64_t> numbers;
  for (const auto& cell : cells) numbers.push_back(cell.row * board->cols() + cell.col);
  std::sort(numbers.begin(), numbers.end());
  // The service must hold the cells before the launch ends: a later launch whose Application
  // Support folder (the journal's home) is gone can get them only from there.
  app.waitFor("the saves on the service", [&] {
    const auto store = std::dynamic_pointer_cast<ProjectStoreImpl>(ProjectStore::shared());
    return store != nullptr && store->pendingSaves().empty() && recordShows(*store, board->drawingId(), numbers);
  });
  platform::UserDefaults::flushAllSuites();
  // What the painting earned is kept with the cells: a damaged file must neither lose it nor count
  // it again.
  const auto pixels = AchievementsStore::shared().value("AchievementPixels");
  std::ofstream(colouredFile(root)) << nlohmann::json{
      {"drawing_id", board->drawingId()},
      {"cells", numbers},
      {"pixels", pixels}}.dump();
  std::_Exit(0);
}

enum class Damage { truncated, empty, garbage, folder };

void damage(const fs::path& file, Damage how) {
  const auto size = fs::file_size(file);
  switch (how) {
    case Damage::truncated:
      fs::resize_file(file, size / 2);
      break;
    case Damage::empty:
      fs::resize_file(file, 0);
      break;
    case Damage::garbage: {
      std::mt19937 random(static_cast<unsigned>(size));
      std::string noise(std::max<std::uintmax_t>(size, 64), '\0');
      for (auto& c : noise) c = static_cast<char>(random());
      std::ofstream(file, std::ios::binary | std::ios::trunc) << noise;
      break;
    }
    case Damage::folder:
      fs::remove(file);
      fs::create_directories(file / "inner");
      break;
  }
}

/// Every file of the container damaged `how`; how many there were.
std::size_t damageEveryFile(const fs::path& container, Damage how) {
  std::vector<fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(container))
    if (item.is_regular_file()) files.push_back(item.path());
  for (const auto& file : files) damage(file, how);
  return files.size();
}

[[noreturn]] void launchOnTheDamagedContainer(const fs::path& root) {
  AppLaunch app(root);
  app.waitFor("the community bootstrap", [] { return MurraBridge::shared() != nullptr; });
  app.require(!MurraBootstrapRecoveryState::shared().failure.get().has_value(), "no recovery window");
  app.waitFor("the project store's first projection",
              [] { return ProjectStore::shared() != nullptr && ProjectStore::shared()->projectedOnce(); });
  app.settleFor(2);
  app.require(!MurraBootstrapRecoveryState::shared().failure.get().has_value(), "still no recovery window");
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(DamagedContainerEndToEnd, EveryFileDamagedEachWayStillLaunches) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  const SharedLaunchRoot root(dir.path());
  const fs::path used = root.path / "used";
  const struct {
    const char* name;
    Damage how;
  } cases[] = {{"truncated", Damage::truncated},
               {"empty", Damage::empty},
               {"garbage", Damage::garbage},
               {"folder", Damage::folder}};
  // A launch process runs this body again up to its own launch: only the test itself prepares.
  const bool inLaunchProcess = !GTEST_FLAG_GET(internal_run_death_test).empty();
  // The container used once, kept aside; each case starts from a copy of it.
  fs::create_directories(used);
  ASSERT_EXIT(useTheContainer(used), ::testing::ExitedWithCode(0), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path launch = root.path / c.name;
    if (!inLaunchProcess) {
      fs::remove_all(launch);
      fs::copy(used, launch, fs::copy_options::recursive);
      const auto damaged = damageEveryFile(launch / "container", c.how);
      ASSERT_GT(damaged, 5u) << "a used container has files to damage";
    }
    EXPECT_EXIT(launchOnTheDamagedContainer(launch), ::testing::ExitedWithCode(0), "");
  }
}

/// `launch` made anew as a copy of the used container and its services' state.
void freshCopyOf(const fs::path& used, const fs::path& launch) {
  fs::remove_all(launch);
  fs::create_directories(launch);
  fs::copy(used / "container", launch / "container", fs::copy_options::recursive);
  fs::copy(used / "state", launch / "state", fs::copy_options::recursive);
}

/// The files of a container, by their path inside it, in order.
std::vector<fs::path> filesOf(const fs::path& container) {
  std::vector<fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(container))
    if (item.is_regular_file()) files.push_back(fs::relative(item.path(), container));
  std::sort(files.begin(), files.end());
  return files;
}

/// A damaged file as the launch meets it: a folder, or its bytes.
struct DamagedState {
  bool folder = false;
  std::string bytes;

  static DamagedState of(const fs::path& path) {
    if (fs::is_directory(fs::symlink_status(path))) return {.folder = true, .bytes = {}};
    std::ifstream in(path, std::ios::binary);
    return {.folder = false, .bytes = std::string(std::istreambuf_iterator<char>(in), {})};
  }

  /// Whether `path` is still what the damage left: the rule is that what the app cannot read
  /// counts as absent and is moved aside (a cache may be removed) or written anew, never kept.
  bool stillAt(const fs::path& path) const {
    if (!fs::exists(fs::symlink_status(path))) return false;
    if (folder) return fs::is_directory(fs::symlink_status(path));
    if (!platform::damagedCopiesOf(path).empty()) return false;
    return DamagedState::of(path).bytes == bytes;
  }
};

/// A launch on a container with one file damaged: it comes up, the picture coloured before still
/// shows every cell coloured (from the journal, the community database or the service), and the
/// damaged file is no longer in its place as it was.
[[noreturn]] void launchFindsTheColouredCells(const fs::path& root, const fs::path& usedRoot, const fs::path& file) {
  const fs::path damaged = root / "container" / file;
  const DamagedState before = DamagedState::of(damaged);
  // An empty file cut short is not damaged at all. A database whose write-ahead log holds its
  // pages reads them from there, whatever its own file holds until the next checkpoint. The
  // onboarding's pages are read only while the onboarding shows, which a used container never
  // does again; its images are looked at when the stored configuration is, at every launch.
  const DamagedState original = DamagedState::of(usedRoot / "container" / file);
  const bool changed = original.folder != before.folder || original.bytes != before.bytes;
  // Credentials are read as the account needs them (the items of one environment, the refresh
  // token when the access token lapses), and a token cut short is still text a token may be: the
  // account storage's own tests damage each of them every way.
  // A temporary file of a write under way when the used container's launch ended is read by none.
  const bool leftOfAWrite = file.filename().string().starts_with(".") &&
                            file.filename().string().find(".tmp-") != std::string::npos;
  const bool onboardingPage = file.parent_path() == "Library/Caches/DynamicScreenConfiguration" &&
                              file.extension() != ".png";
  const bool readInThisLaunch = !fs::exists(fs::path(damaged.string() + "-wal")) && !onboardingPage &&
                                file.parent_path() != "Library/Credentials" && !leftOfAWrite;
  AppLaunch app(root);
  app.waitFor("the community bootstrap", [] { return MurraBridge::shared() != nullptr; });
  app.require(!MurraBootstrapRecoveryState::shared().failure.get().has_value(), "no recovery window");
  std::ifstream in(colouredFile(usedRoot));
  const auto coloured = nlohmann::json::parse(in);
  const auto drawingId = coloured.at("drawing_id").get<std::string>();
  auto cells = coloured.at("cells").get<std::vector<std::int64_t>>();
  std::sort(cells.begin(), cells.end());
  app.waitFor("the coloured cells", [&] {
    const auto store = ProjectStore::shared();
    return store && store->projectedOnce() && recordShows(*store, drawingId, cells);
  });
  app.settleFor(2);
  app.require(!changed || !readInThisLaunch || !before.stillAt(damaged),
              "the damaged file set aside, removed or written anew");
  app.require(AchievementsStore::shared().value("AchievementPixels") == coloured.at("pixels").get<std::int64_t>(),
              "the pixels earned kept, and counted once");
  std::fflush(stderr);
  std::_Exit(0);
}

// Each file of a used container damaged alone, one launch each: the rule for damaged files holds
// for every one of them and nothing else the person had is lost. The files are shared between two
// tests (every other one each), so that each test stays well within a test's time on a busy machine.
void launchWithEachFileDamaged(Damage how, std::size_t half) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  const SharedLaunchRoot root(dir.path());
  const fs::path used = root.path / "used";
  const bool inLaunchProcess = !GTEST_FLAG_GET(internal_run_death_test).empty();
  fs::create_directories(used);
  ASSERT_EXIT(useTheContainer(used), ::testing::ExitedWithCode(0), "");
  ASSERT_TRUE(fs::exists(colouredFile(used)));
  const auto files = filesOf(used / "container");
  ASSERT_GT(files.size(), 5u);
  const fs::path launch = root.path / "launch";
  for (std::size_t i = half; i < files.size(); i += 2) {
    const fs::path& file = files[i];
    SCOPED_TRACE(file.string());
    if (!inLaunchProcess) {
      freshCopyOf(used, launch);
      damage(launch / "container" / file, how);
    }
    EXPECT_EXIT(launchFindsTheColouredCells(launch, used, file), ::testing::ExitedWithCode(0), "");
  }
}

/// The folders of a container, by their path inside it, in order.
std::vector<fs::path> foldersOf(const fs::path& container) {
  std::vector<fs::path> folders;
  for (const auto& item : fs::recursive_directory_iterator(container))
    if (item.is_directory()) folders.push_back(fs::relative(item.path(), container));
  std::sort(folders.begin(), folders.end());
  return folders;
}

/// A launch on a container with a file where `folder` belongs: it comes up without a recovery
/// window, the folder is made anew beside the file set aside, and the picture coloured before
/// shows its cells again (the service holds them) unless the folder held the account itself.
[[noreturn]] void launchMakesTheFolderAnew(const fs::path& root, const fs::path& usedRoot, const fs::path& folder) {
  AppLaunch app(root);
  app.waitFor("the community bootstrap", [] { return MurraBridge::shared() != nullptr; });
  app.require(!MurraBootstrapRecoveryState::shared().failure.get().has_value(), "no recovery window");
  app.waitFor("the project store's first projection",
              [] { return ProjectStore::shared() != nullptr && ProjectStore::shared()->projectedOnce(); });
  const fs::path made = root / "container" / folder;
  app.require(fs::is_directory(fs::symlink_status(made)), "the folder made anew");
  // A cache may simply be made again; anything else keeps what was in its way beside it.
  const bool cache = *folder.begin() == "Library" && folder.has_parent_path() &&
                     *std::next(folder.begin()) == "Caches" && folder != "Library/Caches";
  app.require(cache || !platform::damagedCopiesOf(made).empty(), "the file in its way set aside beside it");
  // The account's credentials and its state went with this folder: what the service holds is
  // another account's to find. (Without its credentials folder the account is kept, and so are
  // its pictures.)
  const bool heldTheAccount = folder == "Library";
  if (!heldTheAccount) {
    std::ifstream in(colouredFile(usedRoot));
    const auto coloured = nlohmann::json::parse(in);
    const auto drawingId = coloured.at("drawing_id").get<std::string>();
    auto cells = coloured.at("cells").get<std::vector<std::int64_t>>();
    std::sort(cells.begin(), cells.end());
    app.waitFor("the coloured cells", [&] { return recordShows(*ProjectStore::shared(), drawingId, cells); });
  }
  app.settleFor(2);
  app.require(!MurraBootstrapRecoveryState::shared().failure.get().has_value(), "still no recovery window");
  std::fflush(stderr);
  std::_Exit(0);
}

// Each folder of a used container replaced by a plain file, one launch each: the folder is set
// aside like a damaged file and made anew, and the launch goes on.
TEST(DamagedFolderEndToEnd, EachFolderReplacedByAFileAloneIsMadeAnew) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  const SharedLaunchRoot root(dir.path());
  const fs::path used = root.path / "used";
  const bool inLaunchProcess = !GTEST_FLAG_GET(internal_run_death_test).empty();
  fs::create_directories(used);
  ASSERT_EXIT(useTheContainer(used), ::testing::ExitedWithCode(0), "");
  const auto folders = foldersOf(used / "container");
  ASSERT_GT(folders.size(), 6u);
  const fs::path launch = root.path / "launch";
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder.string());
    if (!inLaunchProcess) {
      freshCopyOf(used, launch);
      fs::remove_all(launch / "container" / folder);
      std::ofstream(launch / "container" / folder) << "a file where a folder belongs";
    }
    EXPECT_EXIT(launchMakesTheFolderAnew(launch, used, folder), ::testing::ExitedWithCode(0), "");
  }
}

TEST(DamagedFileTruncatedEndToEnd, EachFileCutShortAloneLosesNothing) {
  launchWithEachFileDamaged(Damage::truncated, 0);
}
TEST(DamagedFileTruncatedEndToEnd, EachOtherFileCutShortAloneLosesNothing) {
  launchWithEachFileDamaged(Damage::truncated, 1);
}
TEST(DamagedFileEmptiedEndToEnd, EachFileEmptiedAloneLosesNothing) { launchWithEachFileDamaged(Damage::empty, 0); }
TEST(DamagedFileEmptiedEndToEnd, EachOtherFileEmptiedAloneLosesNothing) { launchWithEachFileDamaged(Damage::empty, 1); }
TEST(DamagedFileGarbageEndToEnd, EachFileOverwrittenAloneLosesNothing) {
  launchWithEachFileDamaged(Damage::garbage, 0);
}
TEST(DamagedFileGarbageEndToEnd, EachOtherFileOverwrittenAloneLosesNothing) {
  launchWithEachFileDamaged(Damage::garbage, 1);
}
TEST(DamagedFileFolderEndToEnd, EachFileReplacedByAFolderAloneLosesNothing) {
  launchWithEachFileDamaged(Damage::folder, 0);
}
TEST(DamagedFileFolderEndToEnd, EachOtherFileReplacedByAFolderAloneLosesNothing) {
  launchWithEachFileDamaged(Damage::folder, 1);
}

}  // namespace
}  // namespace dotwell::test
