// RWLock: writes are whole and visible to later reads on any thread, reads share the box, and a
// replaced value is released after the box is let go.
#include <Primitives/RWLock.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvik {
namespace {

TEST(RWLockTest, ReadAfterWriteOnAnotherThreadSeesTheWrittenValue) {
  RWLock<std::string> box("initial");
  std::thread writer([&] { box.write("written"); });
  writer.join();
  EXPECT_EQ(box.read(), "written");
}

TEST(RWLockTest, IsEmptyFollowsTheCollection) {
  struct Case {
    std::vector<int> value;
    bool empty;
  };
  const Case cases[] = {{{}, true}, {{1}, false}, {{1, 2, 3}, false}};
  for (const auto& c : cases) {
    RWLock<std::vector<int>> box({});
    box.write(c.value);
    EXPECT_EQ(box.isEmpty(), c.empty) << c.value.size() << " elements";
  }
}

TEST(RWLockTest, ReadersNeverSeeAHalfWrittenValue) {
  // Every write fills the whole vector with one number; a torn value would mix two numbers.
  RWLock<std::vector<int>> box(std::vector<int>(256, 0));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const auto value = box.read();
        for (int element : value) {
          if (element != value.front()) {
            ++torn;
            break;
          }
        }
      }
    });
  }
  std::vector<std::thread> writers;
  for (int w = 1; w <= 2; ++w) {
    writers.emplace_back([&, w] {
      for (int n = 0; n < 3000; ++n) box.write(std::vector<int>(256, w * 100000 + n));
    });
  }
  for (auto& writer : writers) writer.join();
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
}

// A value whose copy waits until `expected` copies are under way at once (or gives up after a
// real-time bound, so a broken box fails the test instead of hanging it).
struct Rendezvous {
  std::mutex mutex;
  std::condition_variable changed;
  int inside = 0;
  int expected = 0;
  bool allMet = true;
};

struct MeetingValue {
  std::shared_ptr<Rendezvous> meeting;
  MeetingValue(std::shared_ptr<Rendezvous> m) : meeting(std::move(m)) {}  // NOLINT
  MeetingValue(const MeetingValue& other) : meeting(other.meeting) {
    std::unique_lock lock(meeting->mutex);
    ++meeting->inside;
    meeting->changed.notify_all();
    const bool met = meeting->changed.wait_for(lock, std::chrono::seconds(10),
                                               [&] { return meeting->inside >= meeting->expected; });
    if (!met) meeting->allMet = false;
  }
  MeetingValue& operator=(const MeetingValue&) = default;
};

TEST(RWLockTest, ReadsRunAlongsideEachOther) {
  auto meeting = std::make_shared<Rendezvous>();
  RWLock<MeetingValue> box(MeetingValue{meeting});
  meeting->expected = 4;  // set after the box made its own copy
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) readers.emplace_back([&] { (void)box.read(); });
  for (auto& reader : readers) reader.join();
  EXPECT_TRUE(meeting->allMet) << "reads waited for each other";
}

TEST(RWLockTest, ReplacedValueIsReleasedAfterTheBoxIsLetGo) {
  // The last reference to the old value reads the box from its destructor; were it released
  // with the box still held, this would deadlock (and the lock would stop the program).
  struct Reader {
    RWLock<std::shared_ptr<Reader>>* box = nullptr;
    bool* readFromDestructor = nullptr;
    ~Reader() {
      if (box) {
        (void)box->read();
        *readFromDestructor = true;
      }
    }
  };
  bool readFromDestructor = false;
  RWLock<std::shared_ptr<Reader>> box(nullptr);
  auto first = std::make_shared<Reader>();
  first->box = &box;
  first->readFromDestructor = &readFromDestructor;
  box.write(std::move(first));
  box.write(nullptr);
  EXPECT_TRUE(readFromDestructor);
}

}  // namespace
}  // namespace orvik
