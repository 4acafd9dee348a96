/*
 * Checks that settings written through one store come back from disk in another, and that readers,
 * observers and the disk writer agree on the way. Most tests open a store on a fresh temporary
 * folder, change it, end its scope or flush it, then open a second store on the same folder, so
 * the second reads files and not the first one's memory. The later group slows, refuses or breaks
 * the atomic file write through a test hook, and forks, to see what happens to values still
 * waiting. The log sink, the rename hook, the container and the disk-full handler are
 * process-wide, so a test that replaces one affects code outside its own store.
 */
#include <Platform/Core/Log.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/AtomicFileTestHooks.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/PropertyList.h>
#include <Platform/Storage/StorageError.h>
#include <Platform/Storage/StorageFull.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using Date = DefaultsValue::Date;

// Several tests spell out file names made of this string followed by ".plist", so a change here
// has to be made in those literals too.
constexpr std::string_view kSuite = "com.velloro.dotwell.tests";

// Captures log lines for the life of the object.
class LogCapture {
 public:
  // The sink keeps a pointer to this object, so the object must stay where it was built until the
  // destructor has replaced the sink. The mutex lets a line be logged on another thread while the
  // test reads.
  LogCapture() {
    setLogSink([this](const LogRecord& record) {
      std::lock_guard lock(mutex_);
      records_.push_back(record);
    });
  }
  // Puts an empty sink in place before the mutex and the records are destroyed. A sink set before
  // this object was made is not restored.
  ~LogCapture() { setLogSink({}); }
  // Returns a copy made under the lock, so the caller can walk it while further lines arrive.
  std::vector<LogRecord> records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
};

// Microseconds are counted from 1970, and negative values lie before it. The cast to the system
// clock's tick loses nothing as long as that tick is a microsecond or finer.
Date dateAt(std::int64_t unixMicros) { return Date{duration_cast<system_clock::duration>(microseconds{unixMicros})}; }

// Each value must come back equal and also in the same alternative of the variant, so an integer
// that returned as an equal real would still fail.
TEST(UserDefaultsTests, TypesKeepTheirTypeAcrossReopen) {
  struct Case {
    const char* key;
    DefaultsValue value;
  };
  // The edges matter here. The largest int64 has no exact double, so a detour through a real would
  // change it. The real 2.0 must not turn into an integer. The early date is one day before 1970
  // plus a quarter of a second, which tests a fraction on a negative time. Empty strings, data and
  // arrays must stay present and not become absent.
  const std::vector<Case> cases = {
      {"boolTrue", true},
      {"boolFalse", false},
      {"integer", 42},
      {"negative", -7},
      {"int64Max", std::numeric_limits<std::int64_t>::max()},
      {"int64Min", std::numeric_limits<std::int64_t>::min()},
      {"integralReal", 2.0},
      {"real", 0.1},
      {"negativeReal", -1e300},
      {"string", "caf\xC3\xA9 \xF0\x9F\x8E\xA8"},
      {"emptyString", ""},
      {"date", dateAt(1'700'000'000'123'456)},
      {"dateBefore2001", dateAt(-86'400'000'000 + 250'000)},
      {"data", DefaultsValue::Data{0x00, 0xFF, 0x10}},
      {"emptyData", DefaultsValue::Data{}},
      {"array", DefaultsValue::Array{1, 2.5, "three", DefaultsValue::Array{}}},
      {"dictionary", DefaultsValue::Dictionary{{"level", 3}, {"nested", DefaultsValue::Dictionary{{"x", 1.0}}}}},
  };
  test::TempDir dir;
  {
    UserDefaults defaults(std::string(kSuite), dir.path());
    // No flush follows: the end of this scope has to bring the values to disk before the store is
    // opened again.
    for (const auto& c : cases) defaults.set(c.key, c.value);
  }
  UserDefaults reopened(std::string(kSuite), dir.path());
  for (const auto& c : cases) {
    auto stored = reopened.object(c.key);
    ASSERT_TRUE(stored.has_value()) << c.key;
    // Comparing the variant's index first gives a message naming the type that came back, which
    // the plain comparison below would not.
    EXPECT_EQ(stored->storage().index(), c.value.storage().index()) << c.key << " came back as " << typeName(*stored);
    EXPECT_EQ(*stored, c.value) << c.key;
  }
  EXPECT_TRUE(reopened.isInteger("integer"));
  EXPECT_FALSE(reopened.isInteger("integralReal"));
  EXPECT_FALSE(reopened.isInteger("absent"));
}

TEST(UserDefaultsTests, TypedReadsConvertLikeThePhone) {
  test::TempDir dir;
  UserDefaults defaults(std::string(kSuite), dir.path());
  defaults.setBool("bool", true);
  defaults.setInteger("int", 3);
  defaults.setReal("real", -2.9);
  defaults.setString("numeric", " 12 ");
  defaults.setString("decimal", "7.75");
  defaults.setString("word", "YES");
  defaults.setReal("huge", 1e300);

  struct Case {
    const char* key;
    bool asBool;
    std::int64_t asInteger;
    double asReal;
  };
  // Reals are cut toward zero, so -2.9 reads as -2, and 1e300 is held at the largest int64.
  // Strings are parsed as numbers with the spaces around them ignored, so " 12 " gives 12 and
  // "7.75" gives 7 or 7.75. No string here reads as true, neither "YES" nor a non-zero number, and
  // an absent key gives false and zeros.
  const Case cases[] = {
      {"bool", true, 1, 1.0},      {"int", true, 3, 3.0},
      {"real", true, -2, -2.9},    {"numeric", false, 12, 12.0},
      {"decimal", false, 7, 7.75}, {"word", false, 0, 0.0},
      {"absent", false, 0, 0.0},   {"huge", true, std::numeric_limits<std::int64_t>::max(), 1e300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(defaults.boolValue(c.key), c.asBool) << c.key;
    EXPECT_EQ(defaults.integer(c.key), c.asInteger) << c.key;
    EXPECT_DOUBLE_EQ(defaults.real(c.key), c.asReal) << c.key;
  }
  // The conversions go one way: a number is not turned into text, and a string is not handed out
  // as data.
  EXPECT_EQ(defaults.string("int"), std::nullopt);
  EXPECT_EQ(defaults.string("word"), "YES");
  EXPECT_EQ(defaults.data("word"), std::nullopt);
}

TEST(UserDefaultsTests, RegisteredDefaultsAreReadButNeverWritten) {
  test::TempDir dir;
  {
    UserDefaults defaults(std::string(kSuite), dir.path());
    defaults.registerDefaults({{"volume", 0.8}, {"soundOn", true}});
    EXPECT_DOUBLE_EQ(defaults.real("volume"), 0.8);
    defaults.setReal("volume", 0.2);
    EXPECT_DOUBLE_EQ(defaults.real("volume"), 0.2);
    // Removing the stored 0.2 uncovers the registered 0.8 again, so a removed key can still have a
    // value.
    defaults.remove("volume");
    EXPECT_DOUBLE_EQ(defaults.real("volume"), 0.8);
    defaults.setInteger("launches", 1);
    auto all = defaults.dictionaryRepresentation();
    // The three are "volume" and "soundOn" from the registered values and "launches" from the
    // stored ones. The merged view includes both kinds.
    EXPECT_EQ(all.size(), 3u);
  }
  UserDefaults reopened(std::string(kSuite), dir.path());
  // Registered values belong to the store object they were given to. The new store has none, so it
  // shows just what the file holds: "launches".
  EXPECT_EQ(reopened.object("soundOn"), std::nullopt);
  EXPECT_EQ(reopened.dictionaryRepresentation(), (DefaultsValue::Dictionary{{"launches", 1}}));
}

TEST(UserDefaultsTests, RemoveDomainClearsTheSuiteAndDeletesItsFile) {
  test::TempDir dir;
  UserDefaults defaults(std::string(kSuite), dir.path());
  defaults.setInteger("a", 1);
  defaults.setString("b", "x");
  defaults.flush();
  ASSERT_TRUE(fs::exists(defaults.filePath()));
  EXPECT_EQ(defaults.filePath(), dir / "com.velloro.dotwell.tests.plist");

  // The file must be gone when this call returns, since the next line looks for it without a
  // flush.
  defaults.removeDomain();
  EXPECT_FALSE(fs::exists(defaults.filePath()));
  EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
  // Opening the folder again also proves that no previous copy brings the removed values back.
  UserDefaults reopened(std::string(kSuite), dir.path());
  EXPECT_TRUE(reopened.dictionaryRepresentation().empty());
}

TEST(UserDefaultsTests, UnreadableSuiteIsMovedAsideAndStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::string content;
  };
  // Three ways to be unreadable. The first is no property list at all. The second is the first 20
  // bytes of a binary one, whose format ends in a 32-byte trailer that is now missing. The third
  // parses without error but holds an array where a suite needs a dictionary.
  const Case cases[] = {
      {"garbage", "\x01\x02 not a property list"},
      {"truncatedBinary", PropertyList::toBinary(DefaultsValue::Dictionary{{"k", 1}}).substr(0, 20)},
      {"wrongTopLevel", PropertyList::toBinary(DefaultsValue::Array{1, 2})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path file = dir / "com.velloro.dotwell.tests.plist";
    writeFileAtomically(file, c.content);

    LogCapture logs;
    UserDefaults defaults(std::string(kSuite), dir.path());
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) aside.push_back(entry.path());
    // A single entry shows that the bad file was moved and not copied, and that opening the store
    // wrote no new file yet.
    ASSERT_EQ(aside.size(), 1u);
    // A reverse search limited to position 0 returns 0 just when the name starts with this prefix;
    // what follows the prefix is left open.
    EXPECT_EQ(aside[0].filename().string().rfind("com.velloro.dotwell.tests.plist.damaged-", 0), 0u);
    EXPECT_EQ(readFile(aside[0], 1000), c.content);
    auto records = logs.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().level, LogLevel::Warning);

    // The path is free again after the move, so a normal write and reopen must work.
    defaults.setBool("fresh", true);
    defaults.flush();
    UserDefaults reopened(std::string(kSuite), dir.path());
    EXPECT_TRUE(reopened.boolValue("fresh"));
  }
}

// The suite is the only copy of what the person earned: one damaged file, whichever of the two
// and however damaged, loses none of it.
TEST(UserDefaultsTests, OneDamagedCopyOfASuiteLosesNoValue) {
  enum class Damage { truncated, emptied, randomBytes, folder, removed };
  // Two files times five kinds of damage make ten rounds, each in a folder of its own so that no
  // round inherits another's files.
  for (const bool damageTheFile : {true, false}) {
    for (const auto how : {Damage::truncated, Damage::emptied, Damage::randomBytes, Damage::folder, Damage::removed}) {
      SCOPED_TRACE(std::string(damageTheFile ? "the suite's file" : "its copy") + ", damage " +
                   std::to_string(static_cast<int>(how)));
      test::TempDir dir;
      {
        UserDefaults defaults(std::string(kSuite), dir.path());
        defaults.setInteger("coins", 120);
        defaults.setBool("consent", true);
        defaults.setString("streak", "3 days");
        // Both the suite's file and its previous copy must exist and hold all three values after
        // this flush, because either may be the one damaged below.
        defaults.flush();
      }
      const fs::path file = dir / (damageTheFile ? "com.velloro.dotwell.tests.plist"
                                                 : "com.velloro.dotwell.tests.plist.previous");
      ASSERT_TRUE(fs::exists(file));
      const auto size = fs::file_size(file);
      switch (how) {
        case Damage::truncated:
          fs::resize_file(file, size / 2);
          break;
        case Damage::emptied:
          fs::resize_file(file, 0);
          break;
        case Damage::randomBytes:
          writeFileAtomically(file, std::string("\x9f\x01 noise \xff\xfe", 11));
          break;
        case Damage::folder:
          fs::remove(file);
          // A folder with something inside is the hard case: a file cannot be renamed over it, and
          // a plain remove fails on it. The store has to get it out of the way before it can write
          // there.
          fs::create_directories(file / "inner");
          break;
        case Damage::removed:
          fs::remove(file);
          break;
      }
      UserDefaults reopened(std::string(kSuite), dir.path());
      EXPECT_EQ(reopened.integer("coins"), 120);
      EXPECT_TRUE(reopened.boolValue("consent"));
      EXPECT_EQ(reopened.string("streak"), "3 days");
      // The next write makes both copies whole again.
      reopened.setInteger("coins", 125);
      reopened.flush();
      UserDefaults again(std::string(kSuite), dir.path());
      EXPECT_EQ(again.integer("coins"), 125);
    }
  }
}

// The copy kept in a folder of its own outlives the suite's folder: when that folder goes whole
// (a file in its place is set aside with everything in it), the settings come back from the copy.
// A copy an earlier version left beside the suite is still read while the new one is missing.
TEST(UserDefaultsTests, TheCopyElsewhereOutlivesTheSuitesFolder) {
  test::TempDir dir;
  const fs::path folder = dir / "Preferences";
  const fs::path copies = dir / "Support" / "Preferences";
  {
    // The third argument names the folder for the previous copy; without it the copy lies beside
    // the suite's file.
    UserDefaults defaults(std::string(kSuite), folder, copies);
    defaults.setInteger("coins", 120);
    defaults.setBool("consent", true);
    defaults.flush();
  }
  EXPECT_TRUE(fs::exists(copies / "com.velloro.dotwell.tests.plist.previous"));
  EXPECT_FALSE(fs::exists(folder / "com.velloro.dotwell.tests.plist.previous")) << "one copy, not two";
  // Takes the suite's file and its folder together, so the values below can come from nowhere but
  // the other folder.
  fs::remove_all(folder);
  {
    UserDefaults reopened(std::string(kSuite), folder, copies);
    EXPECT_EQ(reopened.integer("coins"), 120);
    EXPECT_TRUE(reopened.boolValue("consent"));
  }
  // An earlier version's copy beside the suite, and no copy elsewhere yet.
  fs::remove_all(dir / "Support");
  fs::remove(folder / "com.velloro.dotwell.tests.plist");
  {
    // Opened without a folder for copies, this store leaves its copy beside the suite. The value
    // 90 differs from the earlier 120, so the last check can tell which copy was read.
    UserDefaults earlier(std::string(kSuite), folder);
    earlier.setInteger("coins", 90);
    earlier.flush();
  }
  // With the main file gone and "Support" deleted above, the copy beside the suite is the one
  // place left that holds 90.
  fs::remove(folder / "com.velloro.dotwell.tests.plist");
  UserDefaults upgraded(std::string(kSuite), folder, copies);
  EXPECT_EQ(upgraded.integer("coins"), 90);
}

TEST(UserDefaultsTests, ValueNoPropertyListCanHoldIsRefusedAndChangesNothing) {
  test::TempDir dir;
  UserDefaults defaults(std::string(kSuite), dir.path());
  defaults.setString("name", "kept");
  // The length is given because a plain literal would end at the zero byte. The refusal must come
  // before the stored value is touched, which the reads below confirm.
  EXPECT_THROW(defaults.setString("name", std::string("a\0b", 3)), PropertyListError);
  // The date is 200 years of 365 days after 1970, late in 2169. Even a 64-bit clock of nanoseconds
  // reaches past that, so the exception comes from the store's own check and not from an overflow
  // in the sum.
  EXPECT_THROW(defaults.setDate("when", Date{} + hours(24 * 365 * 200)), PropertyListError);
  EXPECT_EQ(defaults.string("name"), "kept");
  EXPECT_EQ(defaults.object("when"), std::nullopt);
  // Writes whatever the store now holds, so a refused value that had slipped into memory would
  // show in the reopened store.
  defaults.flush();
  UserDefaults reopened(std::string(kSuite), dir.path());
  EXPECT_EQ(reopened.string("name"), "kept");
}

TEST(UserDefaultsTests, ObserversAreToldSynchronouslyOnTheWritingThread) {
  test::TempDir dir;
  UserDefaults defaults(std::string(kSuite), dir.path());
  defaults.registerDefaults({{"level", 1}});

  struct Call {
    std::thread::id thread;
    std::optional<DefaultsValue> value;
  };
  std::vector<Call> calls;
  std::mutex mutex;
  // The callback takes the test's mutex on whichever thread makes the change. That thread must not
  // hold the mutex while it calls a setter, or it would lock it twice and hang.
  auto observation = defaults.observe("level", [&](const std::optional<DefaultsValue>& value) {
    std::lock_guard lock(mutex);
    calls.push_back({std::this_thread::get_id(), value});
  });
  // Fails the test if a change of "level" is reported to an observer of another key.
  auto otherKey = defaults.observe("other", [&](const std::optional<DefaultsValue>&) { ADD_FAILURE(); });

  defaults.setInteger("level", 5);
  ASSERT_EQ(calls.size(), 1u);  // already told when set returns
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
  EXPECT_EQ(calls[0].value, DefaultsValue(5));

  std::thread::id writer;
  std::thread thread([&] {
    writer = std::this_thread::get_id();
    defaults.setInteger("level", 6);
    // Locked only after the setter has returned, since the observer has taken and released the
    // same mutex by then.
    std::lock_guard lock(mutex);
    EXPECT_EQ(calls.size(), 2u);
  });
  thread.join();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].thread, writer);
  EXPECT_EQ(calls[1].value, DefaultsValue(6));

  defaults.remove("level");  // falls back to the registered value
  defaults.setInteger("level", 7);
  defaults.removeDomain();
  // Five calls by now: 5, 6, then 1 from the removal, 7, and 1 again from clearing the suite. Both
  // falls to the registered value are reported as changes, with that value and not as absent.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[2].value, DefaultsValue(1));
  EXPECT_EQ(calls[4].value, DefaultsValue(1));

  observation.cancel();
  defaults.setInteger("level", 8);
  EXPECT_EQ(calls.size(), 5u);
}

TEST(UserDefaultsTests, ObserverMayWriteDefaultsAndStopsWhenHandleIsDestroyed) {
  test::TempDir dir;
  UserDefaults defaults(std::string(kSuite), dir.path());
  int told = 0;
  {
    // An observer is told of one key, so writing "mirror" from here does not call it again. An
    // absent or non-integer value is mirrored as -1.
    auto observation = defaults.observe("count", [&](const std::optional<DefaultsValue>& value) {
      ++told;
      // Writing from inside an observer must not deadlock.
      defaults.setInteger("mirror", value ? value->integerValue().value_or(-1) : -1);
    });
    defaults.setInteger("count", 3);
    EXPECT_EQ(defaults.integer("mirror"), 3);
  }
  // The handle ended with the scope above, so this change reaches nobody: the count stays at 1 and
  // the mirror at 3.
  defaults.setInteger("count", 4);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(defaults.integer("mirror"), 3);
}

TEST(UserDefaultsTests, ObservationOutlivingItsStoreIsHarmless) {
  test::TempDir dir;
  DefaultsObservation observation;
  {
    UserDefaults defaults(std::string(kSuite), dir.path());
    // Moves the handle into a variable that lives longer than the store.
    observation = defaults.observe("k", [](const std::optional<DefaultsValue>&) {});
  }
  // The store is already destroyed here, so cancelling must not reach into it. The handle's own
  // destructor runs after this and must cope as well.
  observation.cancel();
}

TEST(UserDefaultsTests, SuitesLiveInTheContainerPreferencesOneInstancePerName) {
  test::TempDir dir;
  // Comes before the first suite is asked for, because the expected paths below are taken from
  // this container.
  Container::setUp(dir.path());
  auto first = UserDefaults::suite("group.shared");
  auto second = UserDefaults::suite("group.shared");
  // Both lookups must give the very same instance; two stores on one file would each write their
  // own view of it.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->filePath(), Container::shared().preferences() / "group.shared.plist");

  UserDefaults::standard().setBool("onboarded", true);
  UserDefaults::flushAllSuites();
  EXPECT_TRUE(fs::exists(Container::shared().preferences() / "com.velloro.dotwell.plist"));
  EXPECT_TRUE(
      fs::exists(Container::shared().applicationSupport() / "Preferences" / "com.velloro.dotwell.plist.previous"))
      << "the copy outside the preferences folder";

  // Refused are the empty name, names with a slash, a leading dot and a space. A dot inside a name
  // is fine, as "group.shared" above shows.
  for (const char* bad : {"", "../escape", "a/b", ".hidden", "white space"}) {
    EXPECT_THROW(UserDefaults::suite(bad), std::invalid_argument) << bad;
  }
}

TEST(UserDefaultsTests, TypedKeysReadAndWriteTheirType) {
  static constexpr DefaultsKey<bool> kSoundOn{"soundOn"};
  static constexpr DefaultsKey<std::int64_t> kCoins{"coins"};
  static constexpr DefaultsKey<double> kVolume{"volume"};
  static constexpr DefaultsKey<std::string> kName{"name"};
  static constexpr DefaultsKey<Date> kLastOpened{"lastOpened"};
  test::TempDir dir;
  UserDefaults defaults(std::string(kSuite), dir.path());
  // Before anything is stored, a bool key reads as plain false while a string key reads as no
  // value.
  EXPECT_FALSE(get(defaults, kSoundOn));
  EXPECT_EQ(get(defaults, kName), std::nullopt);
  set(defaults, kSoundOn, true);
  set(defaults, kCoins, 250);
  set(defaults, kVolume, 0.5);
  set(defaults, kName, "Ada");
  set(defaults, kLastOpened, dateAt(1'000'000));
  EXPECT_TRUE(get(defaults, kSoundOn));
  EXPECT_EQ(get(defaults, kCoins), 250);
  // The literal 250 is an int; the key's type decides that it is stored as an integer.
  EXPECT_TRUE(defaults.isInteger("coins"));
  EXPECT_DOUBLE_EQ(get(defaults, kVolume), 0.5);
  EXPECT_EQ(get(defaults, kName), "Ada");
  EXPECT_EQ(get(defaults, kLastOpened), dateAt(1'000'000));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Counts the suite's file writes and can hold the writer inside one, so a test decides what
// happens while a write is under way. The previous copy written after each is not counted.
struct WriteGate {
  // The members are static because the hook below captures nothing and runs on the writer's
  // thread. They are shared by all gates, so one gate may exist at a time.
  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline int writes = 0;
  static inline bool holding = false;

  // Resets the count, but not the hold, which the previous gate's destructor has already let go.
  WriteGate() {
    writes = 0;
    // The write is counted before the wait, so a test can learn that a write has started while it
    // is still held. The file is not yet in its final place at this point.
    detail::AtomicFileTestHooks::setBeforeRename([](const fs::path& temp) {
      if (temp.filename().string().find(".previous") != std::string::npos) return;
      std::unique_lock lock(mutex);
      ++writes;
      changed.notify_all();
      changed.wait(lock, [] { return !holding; });
    });
  }
  // Lets a held writer go before the hook is taken away, so no thread is left waiting on the gate.
  ~WriteGate() {
    release();
    detail::AtomicFileTestHooks::setBeforeRename(nullptr);
  }
  // A test must call release before it flushes or destroys its store, since both wait for the
  // write that is held here.
  void hold() {
    std::lock_guard lock(mutex);
    holding = true;
  }
  void release() {
    std::lock_guard lock(mutex);
    holding = false;
    changed.notify_all();
  }
  // Returns at once if that many writes have already started, so a write that came before the call
  // is not missed.
  void waitForWrites(int count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return writes >= count; });
  }
  int count() {
    std::lock_guard lock(mutex);
    return writes;
  }
  /// Makes `change` and returns once the writer holds inside the write it started.
  void holdTheWriteOf(const std::function<void()>& change) {
    // The order counts: the number is read and the gate closed before the change, otherwise a fast
    // writer could pass through before the hold and the test would wait for a write that is
    // already over.
    const int before = count();
    hold();
    change();
    waitForWrites(before + 1);
  }
};

TEST(UserDefaultsWritesTests, SetsMadeDuringAWriteGoOutTogetherInTheNextOne) {
  test::TempDir dir;
  WriteGate gate;
  UserDefaults defaults(std::string(kSuite), dir.path());
  gate.holdTheWriteOf([&] { defaults.setInteger("first", 1); });
  for (int i = 0; i < 50; ++i) defaults.setInteger("n" + std::to_string(i), i);
  // Sets never wait for the disk, and a read sees them at once.
  EXPECT_EQ(defaults.integer("n49"), 49);
  gate.release();
  defaults.flush();
  // One write for "first", held while the 50 further sets came in, and one more that carries all
  // 50 together.
  EXPECT_EQ(gate.count(), 2);

  UserDefaults reopened(std::string(kSuite), dir.path());
  EXPECT_EQ(reopened.integer("first"), 1);
  EXPECT_EQ(reopened.integer("n49"), 49);
}

TEST(UserDefaultsWritesTests, DestroyingTheStoreWritesWhatIsPending) {
  test::TempDir dir;
  WriteGate gate;
  {
    UserDefaults defaults(std::string(kSuite), dir.path());
    gate.holdTheWriteOf([&] { defaults.setString("kept", "first"); });
    // Set while the write of "first" is held, so it is not in that write. The destructor must
    // start another one and wait for it.
    defaults.setString("kept", "last");
    gate.release();
  }
  UserDefaults reopened(std::string(kSuite), dir.path());
  EXPECT_EQ(reopened.string("kept"), "last");
  // Nothing of the writer is left: no temporary file beside the suite and its previous copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(UserDefaultsWritesTests, RemoveDomainWaitsForAWriteUnderWaySoTheFileStaysGone) {
  test::TempDir dir;
  WriteGate gate;
  UserDefaults defaults(std::string(kSuite), dir.path());
  gate.holdTheWriteOf([&] { defaults.setInteger("a", 1); });
  // Runs on a thread of its own because the call may block until the held write ends, and this
  // thread has to release that write. Whether the removal begins before or after the release is
  // left open; both orders must end without a file.
  std::thread removing([&] { defaults.removeDomain(); });
  gate.release();
  removing.join();
  // Gives a late write the chance to bring the file back before the check.
  defaults.flush();
  EXPECT_FALSE(fs::exists(defaults.filePath()));
  EXPECT_EQ(defaults.object("a"), std::nullopt);
}

TEST(UserDefaultsWritesTests, AWriteWhoseFolderIsGoneFailsQuietlyAndKeepsTheValue) {
  test::TempDir dir;
  LogCapture logs;
  UserDefaults defaults(std::string(kSuite), dir / "preferences");
  // Takes the folder away after the store was opened, so the write below has nowhere to put its
  // file.
  fs::remove_all(dir / "preferences");
  defaults.setInteger("coins", 30);
  defaults.flush();
  EXPECT_EQ(defaults.integer("coins"), 30);
  // The write must neither recreate the folder nor log anything; the value lives on in memory
  // alone.
  EXPECT_FALSE(fs::exists(dir / "preferences"));
  EXPECT_TRUE(logs.records().empty());
}

// A full disk refuses the suite's writes: the values stay in memory and nobody waits on the disk,
// the person is told once, and the suite is written again once there is room, without another
// change to start it (the coins of a finished picture were lost at the next launch).
TEST(UserDefaultsWritesTests, AWriteRefusedForLackOfSpaceIsWrittenOnceThereIsRoom) {
  test::TestLoop loop;
  test::TempDir dir;
  std::atomic<int> told{0};
  // Forgets any report made by an earlier test in this process, so the count of one below belongs
  // to this test.
  StorageFull::resetForTesting();
  StorageFull::setHandler([&told] { ++told; });
  // Every atomic write now fails just before its rename with the error of a full disk, the
  // previous copies included.
  detail::AtomicFileTestHooks::setBeforeRename([](const fs::path& temp) { throw StorageError("write", temp, ENOSPC); });
  {
    UserDefaults defaults(std::string(kSuite), dir.path());
    defaults.setInteger("coins", 30);
    defaults.flush();
    defaults.setInteger("stars", 3);
    defaults.flush();
    EXPECT_EQ(defaults.integer("stars"), 3);
    EXPECT_EQ(told.load(), 1) << "told once, not at every refused write";
    EXPECT_FALSE(fs::exists(defaults.filePath()));

    // From here on writes succeed again. No value is set after this line, so the store itself has
    // to try once more.
    detail::AtomicFileTestHooks::setBeforeRename(nullptr);
    loop.advance(seconds(5));
    // The loop's time was moved by hand, but the file may be written on another thread in real
    // time. This polls for up to 500 times 10 ms, about five seconds, then goes on and lets the
    // checks decide.
    for (int i = 0; i < 500 && !fs::exists(defaults.filePath()); ++i) std::this_thread::sleep_for(milliseconds(10));
    defaults.flush();
  }
  // The handler refers to a local counter, so it is removed before that counter goes out of scope.
  StorageFull::setHandler(nullptr);
  UserDefaults reopened(std::string(kSuite), dir.path());
  EXPECT_EQ(reopened.integer("coins"), 30);
  EXPECT_EQ(reopened.integer("stars"), 3);
}

TEST(UserDefaultsWritesTests, AnotherProcessReadsTheFlushedValue) {
  test::TempDir dir;
  UserDefaults defaults(std::string(kSuite), dir.path());
  defaults.setInteger("coins", 130);
  defaults.setString("name", "painter");
  // The child reads the disk through a store of its own, so the values must be there before the
  // fork.
  defaults.flush();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UserDefaults reader(std::string(kSuite), dir.path());
    const bool seen = reader.integer("coins") == 130 && reader.string("name") == "painter";
    // Test assertions in the child would not reach the parent, so the result travels in the exit
    // status. Leaving this way also skips destructors and exit handlers copied from the parent.
    std::_Exit(seen ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(UserDefaultsWritesTests, SuitesSharingTheWriterEachKeepTheirOwnValues) {
  // Several suites changed from several threads at once, some let go while others still write:
  // every suite's file ends with its own values and nothing else.
  test::TempDir dir;
  constexpr int kSuites = 6;
  constexpr int kThreads = 4;
  constexpr int kKeys = 40;
  {
    std::vector<std::unique_ptr<UserDefaults>> suites;
    for (int s = 0; s < kSuites; ++s) {
      suites.push_back(std::make_unique<UserDefaults>("suite" + std::to_string(s), dir.path()));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int k = 0; k < kKeys; ++k) {
          const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
          // The suites share their keys and differ in the value, the suite's own number, so a
          // value that strayed into another suite's file is noticed.
          for (int s = 0; s < kSuites; ++s) suites[s]->setInteger(key, s);
        }
      });
    }
    for (auto& thread : threads) thread.join();
    // The threads have been joined, so nobody uses this suite any more. It gets no flush, unlike
    // the others, and must still be complete on disk.
    suites[0].reset();  // destroyed with its last write possibly still queued
    for (int s = 1; s < kSuites; ++s) suites[s]->flush();
  }
  for (int s = 0; s < kSuites; ++s) {
    UserDefaults reopened("suite" + std::to_string(s), dir.path());
    const auto values = reopened.dictionaryRepresentation();
    // Four threads times 40 keys make 160 entries for each suite.
    EXPECT_EQ(values.size(), std::size_t{kThreads * kKeys}) << "suite" << s;
    for (const auto& [key, value] : values) EXPECT_EQ(value.integerValue(), s) << "suite" << s << " " << key;
  }
}

TEST(UserDefaultsWritesTests, AForkedChildWritesThroughAWriterOfItsOwn) {
  test::TempDir dir;
  UserDefaults defaults(std::string(kSuite), dir.path());
  defaults.setInteger("parent", 1);  // the parent's writer is running
  // Leaves nothing pending at the fork, so what the child writes later is its own doing.
  defaults.flush();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);  // a flush waiting on the parent's thread would never end
    UserDefaults own("child", dir.path());
    own.setInteger("child", 2);
    own.flush();
    // The store inherited from the parent must work in the child too, although the thread that
    // served it was not carried over by the fork.
    defaults.setInteger("fromChild", 3);
    defaults.flush();
    const bool written = UserDefaults("child", dir.path()).integer("child") == 2 &&
                         UserDefaults(std::string(kSuite), dir.path()).integer("fromChild") == 3;
    std::_Exit(written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent's writer still serves the parent.
  defaults.setInteger("parent", 4);
  defaults.flush();
  UserDefaults reopened(std::string(kSuite), dir.path());
  EXPECT_EQ(reopened.integer("parent"), 4);
}

}  // namespace
}  // namespace platform
