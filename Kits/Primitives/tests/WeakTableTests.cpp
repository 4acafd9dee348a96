// WeakTable and WeakMultimap: one entry per object, released objects drop out, values per key.
#include <Primitives/WeakMultimap.h>
#include <Primitives/WeakTable.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvik {
namespace {

// Objects of this type serve as table members and as map keys, and the tests watch what the
// containers list as the owning pointers come and go. The containers tell objects apart by
// ownership and never look at `id`, so two observers with the same number are still two entries.
// Where release matters, a separate weak_ptr confirms that the container did not keep the object
// alive.
struct Observer {
  int id = 0;
};

// Compares the pointers, not the observers' contents.
bool contains(const std::vector<std::shared_ptr<Observer>>& list, const std::shared_ptr<Observer>& o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

TEST(WeakTableTest, AddingAnObjectTwiceListsItOnce) {
  WeakTable<Observer> table;
  auto observer = std::make_shared<Observer>();
  table.add(observer);
  table.add(observer);
  EXPECT_EQ(table.allObjects().size(), 1u);
}

TEST(WeakTableTest, ReleasedObserversDropOutByThemselves) {
  WeakTable<Observer> table;
  auto kept = std::make_shared<Observer>(Observer{1});
  auto released = std::make_shared<Observer>(Observer{2});
  table.add(kept);
  table.add(released);
  std::weak_ptr<Observer> watch = released;
  // Drops the only strong reference. No write to the table follows, so the expired entry is still
  // stored and allObjects() has to skip it when its lock() fails.
  released.reset();
  EXPECT_TRUE(watch.expired()) << "the table kept an observer alive";
  const auto all = table.allObjects();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all.front(), kept);
}

TEST(WeakTableTest, RemoveTakesOutOnlyThatObject) {
  WeakTable<Observer> table;
  auto a = std::make_shared<Observer>(Observer{1});
  auto b = std::make_shared<Observer>(Observer{2});
  table.add(a);
  table.add(b);
  table.remove(a);
  table.remove(a);  // absent: no effect
  const auto all = table.allObjects();
  EXPECT_FALSE(contains(all, a));
  EXPECT_TRUE(contains(all, b));
}

// Both observers carry id 5, so a table that compared contents would list one.
TEST(WeakTableTest, ObjectsThatCompareEqualButAreDistinctStaySeparate) {
  WeakTable<Observer> table;
  auto a = std::make_shared<Observer>(Observer{5});
  auto b = std::make_shared<Observer>(Observer{5});
  table.add(a);
  table.add(b);
  EXPECT_EQ(table.allObjects().size(), 2u);
}

TEST(WeakTableTest, ConcurrentAddsRemovesAndReadsKeepOneEntryPerLiveObject) {
  WeakTable<Observer> table;
  std::vector<std::shared_ptr<Observer>> keep;
  for (int i = 0; i < 16; ++i) keep.push_back(std::make_shared<Observer>(Observer{i}));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < 500; ++n) {
        // Threads overlap on the same objects: t=1, n=2 and t=3, n=0 both add keep[3]. With 500
        // rounds over 16 objects, each thread adds every one of them many times.
        table.add(keep[(t + n) % keep.size()]);
        auto temporary = std::make_shared<Observer>();
        table.add(temporary);
        // Removes about a third of the temporaries explicitly (n = 0, 3, 6, ...); the others
        // expire at the end of their round and are left to pruning.
        if (n % 3 == 0) table.remove(temporary);
        (void)table.allObjects();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Read after the joins: until then another thread's allObjects() result could still hold a
  // temporary alive, and the size would not be exactly 16.
  const auto all = table.allObjects();
  EXPECT_EQ(all.size(), keep.size());
  for (const auto& o : keep) EXPECT_TRUE(contains(all, o));
}

TEST(WeakMultimapTest, ValuesAccumulatePerKeyAndGoWithTheKey) {
  WeakMultimap<Observer, std::string> map;
  auto key = std::make_shared<Observer>();
  auto never = std::make_shared<Observer>();
  // Looking up an unknown key must not create an entry for it; the keys() count of 1 below would
  // otherwise be 2.
  EXPECT_TRUE(map.values(never).empty());
  map.add("survey-a", key);
  map.add("survey-b", key);
  // A repeated value for the same key leaves the set at two elements.
  map.add("survey-a", key);
  EXPECT_EQ(map.values(key), (std::unordered_set<std::string>{"survey-a", "survey-b"}));
  EXPECT_EQ(map.keys().size(), 1u);
  map.removeAll(key);
  EXPECT_TRUE(map.values(key).empty());
  EXPECT_TRUE(map.keys().empty());
}

TEST(WeakMultimapTest, ReleasedKeysAreNoLongerListed) {
  WeakMultimap<Observer, int> map;
  auto kept = std::make_shared<Observer>();
  auto released = std::make_shared<Observer>();
  map.add(1, kept);
  map.add(2, released);
  std::weak_ptr<Observer> watch = released;
  released.reset();
  EXPECT_TRUE(watch.expired());
  // No write has followed the release, so the entry holding 2 is still in the map; keys() leaves
  // it out because its weak pointer no longer locks.
  const auto keys = map.keys();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys.front(), kept);
  EXPECT_EQ(map.values(kept), (std::unordered_set<int>{1}));
}

}  // namespace
}  // namespace orvik
