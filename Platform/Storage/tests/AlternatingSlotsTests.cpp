#include <Platform/Storage/AlternatingSlots.h>
#include <Platform/Storage/AtomicFileTestHooks.h>
#include <Platform/Storage/StorageError.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> payloadsOf(const AlternatingSlots::Contents& contents) {
  std::vector<std::string> payloads;
  for (const auto& record : contents.records) payloads.push_back(record.payload);
  return payloads;
}

TEST(AlternatingSlotsTests, WritesAlternateAndTheNewestWholeRecordComesFirst) {
  test::TempDir dir;
  const fs::path base = dir / "entry";
  AlternatingSlots slots(base);
  EXPECT_TRUE(AlternatingSlots::read(base, 1024).records.empty()) << "nothing before the first write";
  const auto first = slots.write("a longer first record");
  const auto second = slots.write("second");
  const auto third = slots.write("third");
  EXPECT_NE(first, second);
  EXPECT_EQ(first, third) << "each write goes to the slot not holding the newest record";
  const auto contents = AlternatingSlots::read(base, 1024);
  EXPECT_EQ(payloadsOf(contents), (std::vector<std::string>{"third", "second"}));
  EXPECT_TRUE(contents.damaged.empty());
  EXPECT_EQ(contents.records.front().path, third);

  // A writer that comes later (another launch) continues after the newest record, never over it.
  AlternatingSlots later(base);
  EXPECT_EQ(later.write("fourth"), second);
  EXPECT_EQ(payloadsOf(AlternatingSlots::read(base, 1024)), (std::vector<std::string>{"fourth", "third"}));

  later.remove();
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(AlternatingSlots::read(base, 1024).records.empty());
  later.write("after removal");
  EXPECT_EQ(payloadsOf(AlternatingSlots::read(base, 1024)), (std::vector<std::string>{"after removal"}));
}

// A write interrupted by a kill or a power loss leaves a prefix of its bytes over what the slot
// held before; damage elsewhere looks alike. Each case leaves the slot of the newest write so:
// the other slot's record is what reads back, and the next write goes over the damaged slot.
TEST(AlternatingSlotsTests, ADamagedNewestSlotLeavesThePreviousRecord) {
  // The slot held "record one, written first" (longer) before "record three!!" went over it.
  const auto tornAt = [](std::size_t written) {
    return [written](const std::string& newest, const std::string& older) {
      return newest.substr(0, written) + older.substr(written);
    };
  };
  constexpr std::size_t kThreeBytes = AlternatingSlots::kHeaderBytes + 14;
  struct Case {
    std::string name;
    std::function<std::string(const std::string& newest, const std::string& older)> damage;
  };
  const std::vector<Case> cases = {
      {"a new slot, nothing written", [](const std::string&, const std::string&) { return std::string(); }},
      {"torn before the first byte", tornAt(0)},
      {"torn inside the header", tornAt(9)},
      {"header written, payload not", tornAt(AlternatingSlots::kHeaderBytes)},
      {"torn inside the payload", tornAt(AlternatingSlots::kHeaderBytes + 5)},
      {"one payload byte changed",
       [&](const std::string& newest, const std::string& older) {
         auto bytes = tornAt(kThreeBytes)(newest, older);
         bytes[AlternatingSlots::kHeaderBytes + 2] ^= 0x20;
         return bytes;
       }},
      {"length beyond the limit",
       [&](const std::string& newest, const std::string& older) {
         auto bytes = tornAt(kThreeBytes)(newest, older);
         bytes[AlternatingSlots::kHeaderBytes - 5] = '\x7f';
         return bytes;
       }},
      {"not a slot at all",
       [](const std::string&, const std::string&) { return std::string("{\"drawing_id\":\"x\"}"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path base = dir / "entry";
    AlternatingSlots slots(base);
    const auto olderPath = slots.write("record one, written first");
    const std::string olderBytes = bytesOf(olderPath);
    slots.write("record two");
    const auto newestPath = slots.write("record three!!");
    ASSERT_EQ(newestPath, olderPath);
    putBytes(newestPath, c.damage(bytesOf(newestPath), olderBytes));

    const auto contents = AlternatingSlots::read(base, 1024);
    ASSERT_FALSE(contents.records.empty());
    EXPECT_EQ(contents.records.front().payload, "record two");
    for (const auto& record : contents.records) EXPECT_NE(record.payload, "record three!!");

    AlternatingSlots later(base);
    EXPECT_EQ(later.write("record four"), newestPath);
    EXPECT_EQ(payloadsOf(AlternatingSlots::read(base, 1024)), (std::vector<std::string>{"record four", "record two"}));
  }
}

TEST(AlternatingSlotsTests, AFailedWriteIsReportedAndTheRecordsWrittenStay) {
  test::TempDir dir;
  const fs::path base = dir / "missing-folder" / "entry";
  AlternatingSlots slots(base);
  EXPECT_THROW(slots.write("lost"), StorageError);
  fs::create_directories(base.parent_path());
  slots.write("kept");
  slots.write("newest");
  EXPECT_EQ(payloadsOf(AlternatingSlots::read(base, 1024)), (std::vector<std::string>{"newest", "kept"}));
}

// A full disk refuses the write of a slot: the slot it would have replaced keeps its record,
// whole (a slot written in place was left cut short or empty), and the next write once space
// returns goes to that slot again.
TEST(AlternatingSlotsTests, AWriteRefusedForLackOfSpaceLeavesBothSlotsWhole) {
  test::TempDir dir;
  const fs::path base = dir / "entry";
  AlternatingSlots slots(base);
  const auto olderPath = slots.write("record one, written first");
  slots.write("record two");
  const std::string olderBytes = bytesOf(olderPath);
  detail::AtomicFileTestHooks::setBeforeRename(
      [](const fs::path& temporary) { throw StorageError("write", temporary, ENOSPC); });
  EXPECT_THROW(slots.write("record three, refused"), StorageError);
  detail::AtomicFileTestHooks::setBeforeRename(nullptr);
  EXPECT_EQ(bytesOf(olderPath), olderBytes) << "the slot the write was for is as it was";
  EXPECT_EQ(payloadsOf(AlternatingSlots::read(base, 1024)),
            (std::vector<std::string>{"record two", "record one, written first"}));
  std::size_t leftovers = 0;
  for (const auto& item : fs::directory_iterator(dir.path()))
    leftovers += item.path().filename() != "entry.slot0" && item.path().filename() != "entry.slot1";
  EXPECT_EQ(leftovers, 0u) << "no temporary file left";

  EXPECT_EQ(slots.write("record three"), olderPath);
  EXPECT_EQ(payloadsOf(AlternatingSlots::read(base, 1024)), (std::vector<std::string>{"record three", "record two"}));
}

}  // namespace
}  // namespace platform
