// The event file: round trip, order and cap, atomic replacement, and unreadable files moved aside.
#include "AnalyticsFixture.h"

#include <Platform/Storage/AtomicFile.h>

#include <fstream>

namespace orvik::analytics::test {
namespace {

// Every field that is set follows from the two arguments, so two calls with the same arguments
// give equal events: index 7 has the time 1007 in both. Tests rely on this to name a stored event
// by building it again.
Event eventWithIndex(std::int64_t index, std::string type = "e") {
  Event e;
  e.eventType = std::move(type);
  e.value = "{}";
  e.localEventIndex = index;
  e.localTsMillis = 1000 + index;
  e.osVersion = "17.2";
  e.osName = "iOS";
  e.screenDensity = "3";
  e.emittingAppVersion = "2.4.0";
  e.supplementaryFields = "{}";
  return e;
}

std::vector<std::int64_t> indexes(const std::vector<Event>& events) {
  std::vector<std::int64_t> out;
  for (const auto& e : events) out.push_back(e.localEventIndex);
  return out;
}

class EventFileTests : public AnalyticsFixture {};

// Opening a storage only reads: the path must still be free after construction, and it is the
// first append that makes the file.
TEST_F(EventFileTests, NoFileStartsEmptyAndTheFirstAppendCreatesIt) {
  AnalyticsKitStorageImpl storage(eventFile());
  EXPECT_TRUE(storage.cachedEvents().empty());
  EXPECT_FALSE(std::filesystem::exists(eventFile()));

  storage.appendEvents({eventWithIndex(0)}, 300);
  AnalyticsKitStorageImpl reloaded(eventFile());
  // Compares whole events, read back from disk by a second storage, so a field lost in writing or
  // reading fails here even though the count is right.
  EXPECT_EQ(reloaded.cachedEvents(), storage.cachedEvents());
  EXPECT_EQ(reloaded.cachedEvents().size(), 1u);
  const auto text = platform::readFile(eventFile(), 1 << 20);
  ASSERT_TRUE(text);
  EXPECT_TRUE(nlohmann::json::parse(*text).is_array());
}

TEST_F(EventFileTests, AppendSortsByIndexStablyAndKeepsTheNewestWithinTheCap) {
  AnalyticsKitStorageImpl storage(eventFile());
  std::vector<Event> full;
  // Indexes 1 to 300 fill the cap exactly, so the next append has to drop one. Adding 301 makes
  // 301 events, the lowest index goes, and the queue runs from 2 to 301.
  for (std::int64_t i = 1; i <= 300; ++i) full.push_back(eventWithIndex(i));
  storage.appendEvents(full, 300);

  storage.appendEvents({eventWithIndex(301)}, 300);
  EXPECT_EQ(storage.cachedEvents().size(), 300u);
  EXPECT_EQ(storage.cachedEvents().front().localEventIndex, 2);
  EXPECT_EQ(storage.cachedEvents().back().localEventIndex, 301);

  // A full file and an event older than all: it is the one dropped.
  storage.appendEvents({eventWithIndex(0)}, 300);
  EXPECT_EQ(storage.cachedEvents().front().localEventIndex, 2);

  AnalyticsKitStorageImpl small(dir / "small.archive");
  // A fresh file far below its cap shows the ordering alone. The first 7 lands between 5 and 9,
  // and the second 7 goes after the one already there, giving 5, 7, 7, 9.
  small.appendEvents({eventWithIndex(5), eventWithIndex(9)}, 300);
  small.appendEvents({eventWithIndex(7, "late")}, 300);
  small.appendEvents({eventWithIndex(7, "later")}, 300);
  EXPECT_EQ(indexes(small.cachedEvents()), (std::vector<std::int64_t>{5, 7, 7, 9}));
  EXPECT_EQ(small.cachedEvents()[1].eventType, "late");  // equal indexes keep their order
  // The cap applies to the whole queue and not just to what is added: an empty append with a cap
  // of 0 clears it.
  small.appendEvents({}, 0);
  EXPECT_TRUE(small.cachedEvents().empty());
}

TEST_F(EventFileTests, DeleteRemovesOnlyTheGivenEvents) {
  AnalyticsKitStorageImpl storage(eventFile());
  storage.appendEvents({eventWithIndex(1), eventWithIndex(2), eventWithIndex(3)}, 300);
  // The batch is built anew and not taken from the storage, so deletion has to match events by
  // their content, not by address. From 1, 2, 3, 4 it takes 1 and 2, and leaves both the event
  // outside the batch and the later arrival.
  const std::vector<Event> batch = {eventWithIndex(1), eventWithIndex(2)};
  storage.appendEvents({eventWithIndex(4)}, 300);  // arrived while the batch was in flight
  storage.deleteEvents(batch);
  EXPECT_EQ(indexes(storage.cachedEvents()), (std::vector<std::int64_t>{3, 4}));
  // Deleting an event that is not stored neither throws nor disturbs the rest. The check after it
  // reads the file again, which shows that the deletion reached the disk and not just memory.
  storage.deleteEvents({eventWithIndex(99)});
  EXPECT_EQ(indexes(AnalyticsKitStorageImpl(eventFile()).cachedEvents()), (std::vector<std::int64_t>{3, 4}));
}

TEST_F(EventFileTests, AFailedWriteThrowsAndLeavesTheQueueAsItWas) {
  // The file's folder is a regular file: no write can succeed.
  platform::writeFileAtomically(dir / "blocker", std::string_view("x"));
  // Construction must not throw on a path that can't exist; the failure shows up at the first
  // append. That append has to undo its change in memory, otherwise the queue would hold an event
  // its caller was told had failed.
  AnalyticsKitStorageImpl storage(dir / "blocker" / "Events.archive");
  EXPECT_THROW(storage.appendEvents({eventWithIndex(1)}, 300), std::exception);
  EXPECT_TRUE(storage.cachedEvents().empty());
  const auto messages = logger->messages();
  // Looks at the last two messages, since construction may have logged some of its own. The size
  // is asserted first because size() - 2 on a shorter list would wrap round to a huge index. The
  // write reports its error before the append does.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2], "Store events error");
  EXPECT_EQ(messages.back(), "Appending events error");
}

// Five appends mean five replacements of the same file. The listing must match exactly, so a
// leftover under whatever name in that folder fails the test.
TEST_F(EventFileTests, StoresLeaveNoTemporaryFilesBehind) {
  AnalyticsKitStorageImpl storage(eventFile());
  for (int i = 0; i < 5; ++i) storage.appendEvents({eventWithIndex(i)}, 300);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(eventFile().parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Events.archive"}));
}

// A folder in the file's place is moved aside too, over an older copy of either kind: left where
// it was, no later store could replace it and every event of the launch would be lost.
TEST_F(EventFileTests, AFolderInTheFilesPlaceIsMovedAsideOverAnOlderCopy) {
  const auto aside = dir / "Library" / "Events.archive.unreadable";
  for (const bool olderCopyIsAFolder : {false, true}) {
    SCOPED_TRACE(olderCopyIsAFolder);
    // remove_all is needed because the earlier pass leaves a regular file at the one path and a
    // folder at the other.
    std::filesystem::remove_all(eventFile());
    std::filesystem::remove_all(aside);
    // Also creates the Library folder, which has to exist before the ofstream below can open a
    // file in it. The inner folder is the mark by which the moved folder is recognised afterwards.
    std::filesystem::create_directories(eventFile() / "inner");
    if (olderCopyIsAFolder) {
      // A folder with something in it is the harder case, as a plain rename can't replace a folder
      // that isn't empty.
      std::filesystem::create_directories(aside / "older");
    } else {
      std::ofstream(aside) << "older unreadable events";
    }
    AnalyticsKitStorageImpl storage(eventFile());
    EXPECT_TRUE(storage.cachedEvents().empty());
    EXPECT_TRUE(std::filesystem::is_directory(aside / "inner")) << "the folder kept aside";
    storage.appendEvents({eventWithIndex(3)}, 300);
    EXPECT_EQ(AnalyticsKitStorageImpl(eventFile()).cachedEvents().size(), 1u) << "stored again";
  }
}

TEST_F(EventFileTests, AnUnreadableFileIsMovedAsideAndTheQueueStartsEmpty) {
  // The cases fail at successive stages: the first does not parse, the second parses to the wrong
  // type, and the third is an array whose only event can't be decoded.
  struct Case {
    const char* name;
    std::string content;
  };
  nlohmann::json missingKey = nlohmann::json::array({eventWithIndex(1)});
  missingKey[0].erase("osName");
  const Case cases[] = {
      {"not JSON", "[{\"eventType\":"},
      {"not an array", "{\"events\":[]}"},
      {"object missing a key", missingKey.dump()},
  };
  for (const auto& c : cases) {
    std::filesystem::create_directories(eventFile().parent_path());
    // Clears the copy set aside by the previous case, so that the checks below can only be met by
    // this one.
    std::filesystem::remove(dir / "Library" / "Events.archive.unreadable");
    std::ofstream(eventFile(), std::ios::binary | std::ios::trunc) << c.content;
    // The logger keeps its lines from case to case, so each case counts from here. Exactly two new
    // lines are allowed, in a fixed order, and the second carries the error.
    const auto before = logger->lines().size();

    AnalyticsKitStorageImpl storage(eventFile());
    EXPECT_TRUE(storage.cachedEvents().empty()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(eventFile())) << c.name;
    const auto aside = platform::readFile(dir / "Library" / "Events.archive.unreadable", 1 << 20);
    ASSERT_TRUE(aside) << c.name;
    EXPECT_EQ(*aside, c.content) << c.name;  // nothing lost: the events can still be recovered

    const auto lines = logger->lines();
    ASSERT_EQ(lines.size(), before + 2) << c.name;
    EXPECT_EQ(lines[before].message, "Retrieving events error");
    EXPECT_EQ(lines[before + 1].message, "Stored events decoding error");
    EXPECT_TRUE(lines[before + 1].hasError);

    // With the bad file out of the way its path is free again, so the same storage object can go
    // on storing, and a reload finds just the new event.
    storage.appendEvents({eventWithIndex(7)}, 300);
    EXPECT_EQ(AnalyticsKitStorageImpl(eventFile()).cachedEvents().size(), 1u) << c.name;
    std::filesystem::remove(eventFile());
  }
}

}  // namespace
}  // namespace orvik::analytics::test
