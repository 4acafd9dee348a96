// The state folder: bounded record lists, atomic rewrites, and files that are never clobbered.
#include <Services/StateStore.h>

#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace dotwell::services {
namespace {

using platform::test::fileText;

TEST(StateStoreTest, KeepsOnlyTheNewestRecords) {
  platform::test::TempDir dir;
  StateStore store(dir / "state");
  for (int i = 0; i < 5; ++i) store.appendRecord("records.json", {{"n", i}}, 3);
  EXPECT_EQ(store.records("records.json"), nlohmann::json::parse(R"([{"n":2},{"n":3},{"n":4}])"));
  EXPECT_EQ(store.records("absent.json"), nlohmann::json::array());
}

TEST(StateStoreTest, ConcurrentAppendsLoseNothing) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&store, t] {
      for (int i = 0; i < 10; ++i) store.appendRecord("records.json", {{"t", t}, {"i", i}}, 1000);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(store.records("records.json").size(), 40u);
}

TEST(StateStoreTest, AFileThatIsNotJsonIsNeverOverwritten) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  std::ofstream(dir / "records.json") << "{ half written";
  EXPECT_THROW(store.appendRecord("records.json", {{"n", 1}}, 10), StateError);
  EXPECT_THROW(store.read("records.json"), StateError);
  EXPECT_EQ(fileText(dir / "records.json"), "{ half written");

  // A change that fails leaves the file as it was.
  store.write("object.json", {{"a", 1}});
  EXPECT_THROW(store.appendRecord("object.json", {{"n", 1}}, 10), StateError);
  EXPECT_EQ(store.read("object.json"), nlohmann::json({{"a", 1}}));
}

TEST(StateStoreTest, RefusesNamesThatAreNotPlainFileNames) {
  platform::test::TempDir dir;
  StateStore store(dir / "state");
  for (const char* name : {"", "../escape.json", "sub/file.json", "/etc/passwd", ".hidden", ".."}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(store.write(name, nlohmann::json::object()), StateError);
    EXPECT_THROW(store.read(name), StateError);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "escape.json"));
}

}  // namespace
}  // namespace dotwell::services
