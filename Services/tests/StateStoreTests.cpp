// The state folder: bounded record lists, atomic rewrites, and files that are never clobbered.
#include <Services/JsonInput.h>
#include <Services/StateStore.h>

#include <Platform/SQL/Database.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace dotwell::services {
namespace {

using platform::test::fileText;

TEST(StateStoreTest, KeepsOnlyTheNewestRecords) {
  platform::test::TempDir dir;
  StateStore store(dir / "state");
  // Five appends with a bound of 3 drop n=0 and n=1, and the rest stay oldest first. A collection
  // that was never written reads as an empty list rather than an error.
  for (int i = 0; i < 5; ++i) store.appendRecord("records.json", {{"n", i}}, 3);
  EXPECT_EQ(store.records("records.json"), nlohmann::json::parse(R"([{"n":2},{"n":3},{"n":4}])"));
  EXPECT_EQ(store.records("absent.json"), nlohmann::json::array());
  // A bound too large for a row count is no bound at all, not a negative one.
  for (int i = 0; i < 2; ++i) store.appendRecord("all.json", {{"n", i}}, std::numeric_limits<std::size_t>::max());
  EXPECT_EQ(store.count("all.json"), 2u);
}

TEST(StateStoreTest, ConcurrentAppendsLoseNothing) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing it. The store is
    // shared by reference and outlives the threads, which are joined below. The bound of 1000 is
    // far above the 4 * 10 = 40 records, so a lower count could only mean a lost append.
    threads.emplace_back([&store, t] {
      for (int i = 0; i < 10; ++i) store.appendRecord("records.json", {{"t", t}, {"i", i}}, 1000);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(store.records("records.json").size(), 40u);
}

TEST(StateStoreTest, AChangeThatFailsLeavesTheRecordsAsTheyWere) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  store.write("object.json", {{"a", 1}});
  // The collection holds an object, and only a list can take a record, so the append is refused
  // instead of replacing what is there.
  EXPECT_THROW(store.appendRecord("object.json", {{"n", 1}}, 10), StateError);
  // The callback has already set a to 2 when it throws. Reading 1 afterwards shows that an edit is
  // stored only if the callback returns normally.
  EXPECT_THROW(store.update("object.json",
                            [](nlohmann::json& value) {
                              value["a"] = 2;
                              throw StateError("refused");
                            }),
               StateError);
  EXPECT_EQ(store.read("object.json"), nlohmann::json({{"a", 1}}));
}

TEST(StateStoreTest, UpdatesStoreEachKindOfChangeAndReadBackTheSame) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  using nlohmann::json;
  struct Case {
    const char* what;
    json before;
    json after;
  };
  // The pairs cover growth, shrinking at either end, edits in the middle, a complete replacement
  // and a change of shape. In "drop the oldest and append", [1,2,3,4] becomes [3,4,5]: two
  // elements leave at the front while one joins at the end.
  const Case cases[] = {
      {"append", json::parse("[1,2,3]"), json::parse("[1,2,3,4,5]")},
      {"drop the oldest and append", json::parse("[1,2,3,4]"), json::parse("[3,4,5]")},
      {"edit in place", json::parse("[1,2,3]"), json::parse("[1,20,3]")},
      {"remove the last", json::parse("[1,2,3]"), json::parse("[1,2]")},
      {"empty", json::parse("[1,2,3]"), json::array()},
      {"nothing like before", json::parse("[1,2,3]"), json::parse("[7,8]")},
      {"members added, changed and removed", json::parse(R"({"a":1,"b":2,"c":3})"),
       json::parse(R"({"a":1,"b":20,"d":4})")},
      {"a list becomes an object", json::parse("[1]"), json::parse(R"({"a":1})")},
      {"a single value", json(5), json("five")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases reuse one collection, so this write also has to replace whatever shape the case
    // before left behind.
    store.write("value.json", c.before);
    store.update("value.json", [&](json& value) { value = c.after; });
    EXPECT_EQ(store.read("value.json"), c.after);
    // A second store on the same folder shows what was really kept on disk, not something the
    // first store might hold in memory.
    StateStore again(dir.path());
    EXPECT_EQ(again.read("value.json"), c.after) << "as kept on disk";
  }
}

TEST(StateStoreTest, ABatchIsOneChangeAndTheNewestBoundHolds) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  std::vector<nlohmann::json> batch;
  for (int i = 0; i < 2000; ++i) batch.push_back({{"i", i}});
  // The batch alone is larger than the bound. Of 2000 records the last 1500 remain, so the oldest
  // one kept has i = 2000 - 1500 = 500. newestRecords picks from the end but still returns its
  // rows oldest first.
  store.appendRecords("events.json", batch, 1500);
  EXPECT_EQ(store.count("events.json"), 1500u);
  const auto newest = store.newestRecords("events.json", 2);
  EXPECT_EQ(newest, nlohmann::json::parse(R"([{"i":1998},{"i":1999}])"));
  EXPECT_EQ(store.records("events.json").front()["i"], 500);
}

// The oldest rows past the bound go whatever the batch: those already there, and a batch's own
// when it alone passes the bound; the rows kept keep their order numbers. Each case runs with the
// rows counted by the store and again from a store that has to count them first.
TEST(StateStoreTest, AppendsKeepTheNewestRowsWhateverTheBatchAndTheBound) {
  platform::test::TempDir dir;
  struct Case {
    int existing;
    int batch;
    std::size_t bound;
  };
  std::vector<Case> cases;
  // Three starting sizes, four batch sizes and four bounds make 48 cases. Among them are an empty
  // batch, a bound of 0 and batches larger than the bound.
  for (int existing : {0, 2, 5})
    for (int batch : {0, 1, 3, 6})
      for (std::size_t bound : {0, 1, 3, 100}) cases.push_back({existing, batch, bound});
  // Each case gets a collection of its own, so the cases cannot disturb one another although they
  // share a store.
  const auto nameOf = [](const Case& c) {
    return "c" + std::to_string(c.existing) + "-" + std::to_string(c.batch) + "-" + std::to_string(c.bound) + ".json";
  };
  // What each collection should hold: its values and rows, oldest first. A row is numbered by the
  // order its record was appended in, never again once dropped.
  std::map<std::string, std::vector<std::pair<std::int64_t, int>>> expected;
  std::map<std::string, std::int64_t> appended;
  // Applies the same append to the store and to the model in expected. With 2 existing rows, a
  // batch of 3 and a bound of 3, the new rows are numbered 3, 4 and 5 and rows 1 and 2 go; the
  // next batch continues at 6. The counter in appended is never lowered, not even for rows dropped
  // at once.
  const auto append = [&](StateStore& store, const Case& c, int first) {
    std::vector<nlohmann::json> batch;
    auto& kept = expected[nameOf(c)];
    for (int i = 0; i < c.batch; ++i) {
      batch.push_back({{"i", first + i}});
      kept.emplace_back(++appended[nameOf(c)], first + i);
    }
    store.appendRecords(nameOf(c), batch, c.bound);
    // The size check matters: with fewer rows than the bound, end() minus the bound would lie
    // before begin(). Trimming also applies to an empty batch, so 5 existing rows with a bound of
    // 3 shrink to 3 although nothing is added.
    if (kept.size() > c.bound) kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(c.bound));
  };
  const auto check = [&](StateStore& store, const Case& c) {
    std::vector<std::pair<std::int64_t, int>> held;
    store.forEachRecord(nameOf(c), [&](std::int64_t row, const nlohmann::json& record) {
      held.emplace_back(row, record["i"].get<int>());
    });
    EXPECT_EQ(held, expected[nameOf(c)]) << nameOf(c);
    EXPECT_EQ(store.count(nameOf(c)), held.size()) << nameOf(c);
  };
  {
    StateStore store(dir.path());
    for (const auto& c : cases) {
      for (int i = 0; i < c.existing; ++i) {
        // The bound of 100 is out of reach here, so every starting row is kept, whatever bound the
        // case uses later.
        store.appendRecord(nameOf(c), {{"i", i}}, 100);
        expected[nameOf(c)].emplace_back(++appended[nameOf(c)], i);
      }
      // Two appends in a row test the bound again after the first one has trimmed the list. The
      // starting values 100, 200 and later 300 tell which batch a surviving record came from.
      append(store, c, 100);
      append(store, c, 200);
      check(store, c);
    }
  }
  // The first store was closed at the end of the block. This one has not counted any rows yet,
  // while the model carries on with its rows and numbers.
  StateStore reopened(dir.path());
  for (const auto& c : cases) {
    append(reopened, c, 300);
    check(reopened, c);
  }
}

// The bound is kept from a count of the rows, so every other way a list changes must leave that
// count right: edits that shorten the list, a change that fails, another process's appends.
TEST(StateStoreTest, TheNewestBoundStaysExactWhateverElseChangesTheList) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  // A second store open on the same folder plays the other process: its appends do not pass
  // through the first store.
  StateStore otherProcess(dir.path());
  auto values = [&] {
    std::vector<int> out;
    for (const auto& record : store.records("events.json")) out.push_back(record["i"].get<int>());
    return out;
  };
  for (int i = 0; i < 4; ++i) store.appendRecord("events.json", {{"i", i}}, 4);
  // Removing the last leaves a gap in the rows' order numbers that a later append does not fill.
  store.update("events.json", [](nlohmann::json& list) { list.erase(list.end() - 1); });
  store.appendRecord("events.json", {{"i", 10}}, 4);
  EXPECT_EQ(values(), (std::vector<int>{0, 1, 2, 10}));
  // Six rows are held after this: 0, 1, 2, 10, 20 and 21. The next append makes seven, so a bound
  // of 4 must drop three. A store that relied on its own earlier count of four would drop only
  // one.
  otherProcess.appendRecords("events.json", {{{"i", 20}}, {{"i", 21}}}, 100);
  store.appendRecord("events.json", {{"i", 30}}, 4);
  EXPECT_EQ(values(), (std::vector<int>{10, 20, 21, 30}));
  // The list is emptied before the callback throws. If the count had followed that abandoned edit,
  // the next append would see room and drop nothing; instead it must drop 10.
  EXPECT_THROW(store.update("events.json",
                            [](nlohmann::json& list) {
                              list.clear();
                              throw StateError("refused");
                            }),
               StateError);
  store.appendRecord("events.json", {{"i", 31}}, 4);
  EXPECT_EQ(values(), (std::vector<int>{20, 21, 30, 31}));
  // Rewriting the whole list leaves one row. Appending 41 just reaches the bound of 2, and
  // appending 42 then pushes out 40.
  store.write("events.json", nlohmann::json::parse(R"([{"i":40}])"));
  store.appendRecord("events.json", {{"i", 41}}, 2);
  store.appendRecord("events.json", {{"i", 42}}, 2);
  EXPECT_EQ(values(), (std::vector<int>{41, 42}));
}

TEST(StateStoreTest, WrappedRecordsReadBackAsTheEnvelopeWithTheElement) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  const auto elements = nlohmann::json::parse(R"([{"a":1}, "two", [3], null])");
  // Four elements meet a bound of 3, so the record for {"a":1} is dropped. Each remaining record
  // is the envelope with one element added under "event", whatever its JSON type, null included.
  store.appendWrapped("events.json", {{"at", 5}, {"from", "x"}}, "event", elements, 3);
  store.appendWrapped("bare.json", nlohmann::json::object(), "event", nlohmann::json::parse("[1]"), 3);
  EXPECT_EQ(store.records("events.json"), nlohmann::json::parse(R"([
    {"at":5,"from":"x","event":"two"}, {"at":5,"from":"x","event":[3]}, {"at":5,"from":"x","event":null}])"));
  EXPECT_EQ(StateStore(dir.path()).records("bare.json"), nlohmann::json::parse(R"([{"event":1}])"));
  // An envelope that already has a member of that name is refused, since the element would clash
  // with it.
  EXPECT_THROW(store.appendWrapped("events.json", {{"event", 1}}, "event", elements, 3), std::invalid_argument);

  // Elements handed on as the texts their size was checked on make the same records.
  std::vector<std::string> written;
  for (const auto& element : elements) written.push_back(storedText(element));
  // The views point into the strings in written, so that vector must be complete before they are
  // made and must stay unchanged while they are in use.
  const std::vector<std::string_view> texts(written.begin(), written.end());
  store.appendWrappedTexts("texts.json", {{"at", 5}, {"from", "x"}}, "event", texts, 3);
  EXPECT_EQ(store.records("texts.json"), store.records("events.json"));
  EXPECT_THROW(store.appendWrappedTexts("texts.json", {{"event", 1}}, "event", texts, 3), std::invalid_argument);
}

TEST(StateStoreTest, RowLevelReadsAndChangesTouchOnlyTheirRecords) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  using nlohmann::json;
  // The records are near misses for owner "a": a value with a dot, a member name with a quote in
  // it, a number, and an owner one level down. Only records 1 and 3 really match.
  store.appendRecords("items.json",
                      {{{"owner", "a"}, {"id", "1"}},
                       {{"owner", "b"}, {"id", "2"}},
                       {{"owner", "a"}, {"id", "3"}},
                       {{"owner", "a.b"}, {"id", "4"}},
                       {{"owner\"", "a"}, {"id", "5"}},
                       {{"owner", 7}, {"id", "6"}},
                       {{"author", {{"owner", "a"}}}, {"id", "7"}}},
                      100);
  const auto ids = [](const json& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r["id"]);
    return out;
  };
  EXPECT_EQ(ids(store.recordsWhere("items.json", {{"owner", "a"}})), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(ids(store.recordsWhere("items.json", {{"owner", "a"}, {"id", "3"}})), (std::vector<std::string>{"3"}));
  // The name with the quote does exist in record 5, yet it cannot be asked for: member names are
  // checked before any search. Values have no such limit and are compared as plain text, as the
  // count for "a' OR 1=1 --" shows.
  EXPECT_THROW(store.recordsWhere("items.json", {{"owner\"", "a"}}), std::invalid_argument);
  // A path through objects names a member inside one; anything else but plain names is refused.
  EXPECT_EQ(ids(store.recordsWhere("items.json", {{"author.owner", "a"}})), (std::vector<std::string>{"7"}));
  for (const char* malformed : {"a..b", ".owner", "owner.", "author.owner'", "author[0]"}) {
    EXPECT_THROW(store.recordsWhere("items.json", {{malformed, "a"}}), std::invalid_argument) << malformed;
  }
  EXPECT_EQ(store.countWhere("items.json", {{"owner", "7"}}), 0u) << "a number is not the string";
  EXPECT_EQ(store.countWhere("items.json", {{"owner", "a' OR 1=1 --"}}), 0u);
  EXPECT_EQ(store.recordsWhere("absent.json", {{"owner", "a"}}), json::array());

  // The result tells whether a record matched. With no match, nothing is changed or added.
  EXPECT_TRUE(store.updateRecordWhere("items.json", {{"id", "3"}}, [](json& r) { r["seen"] = true; }));
  EXPECT_FALSE(store.updateRecordWhere("items.json", {{"id", "9"}}, [](json& r) { r["seen"] = true; }));
  // The record is edited before the throw, so the later check that record 1 has no "seen" proves
  // the edit was discarded.
  EXPECT_THROW(store.updateRecordWhere("items.json", {{"id", "1"}},
                                       [](json& r) {
                                         r["seen"] = true;
                                         throw StateError("refused");
                                       }),
               StateError);
  EXPECT_EQ(store.countWhere("items.json", {{"owner", "a"}}), 2u);
  EXPECT_EQ(StateStore(dir.path()).recordsWhere("items.json", {{"id", "3"}})[0]["seen"], true);
  EXPECT_FALSE(store.recordsWhere("items.json", {{"id", "1"}})[0].contains("seen"));

  // The member does not exist yet, and what the callback assigns creates it. The third call finds
  // ann's stored value and changes only n.
  store.updateMember("people.json", "ann", [](json& m) { m = {{"n", 1}}; });
  store.updateMember("people.json", "bob", [](json& m) { m = {{"n", 2}}; });
  store.updateMember("people.json", "ann", [](json& m) { m["n"] = 3; });
  // Sets and removes members in one call: a value stores cy, while nullopt takes bob away. Members
  // not named, such as ann, stay as they are.
  store.writeMembers("people.json", {{"cy", json{{"n", 4}}}, {"bob", std::nullopt}});
  EXPECT_EQ(store.read("people.json"), json::parse(R"({"ann":{"n":3},"cy":{"n":4}})"));
  EXPECT_EQ(store.member("people.json", "cy"), json({{"n", 4}}));
  EXPECT_EQ(store.member("people.json", "bob"), std::nullopt);
  // Setting a member to null removes it; no null is stored.
  store.updateMember("people.json", "cy", [](json& m) { m = nullptr; });
  EXPECT_EQ(StateStore(dir.path()).read("people.json"), json::parse(R"({"ann":{"n":3}})"));
  // The collection is a list and has no named members, so this is an error rather than an empty
  // answer.
  EXPECT_THROW(store.member("items.json", "1"), StateError);

  // Removal takes every match and nothing else, and lasts.
  EXPECT_THROW(store.removeRecordsWhere("items.json", {}), std::invalid_argument) << "never every record";
  // Records 1 and 3 go, and the next call takes record 7 by its nested owner. Repeating the first
  // call removes 0, so a removal can be repeated without error. A fresh store then still finds 2,
  // 4, 5 and 6.
  EXPECT_EQ(store.removeRecordsWhere("items.json", {{"owner", "a"}}), 2u);
  EXPECT_EQ(store.removeRecordsWhere("items.json", {{"author.owner", "a"}}), 1u);
  EXPECT_EQ(store.removeRecordsWhere("items.json", {{"owner", "a"}}), 0u);
  EXPECT_EQ(store.removeRecordsWhere("absent.json", {{"owner", "a"}}), 0u);
  EXPECT_EQ(ids(StateStore(dir.path()).records("items.json")), (std::vector<std::string>{"2", "4", "5", "6"}));
  EXPECT_THROW(store.removeRecordsWhere("people.json", {{"n", "3"}}), StateError) << "not a list";
}

TEST(StateStoreTest, IndexedCountsFollowEveryKindOfChangeAndAnEarlierFolder) {
  platform::test::TempDir dir;
  using nlohmann::json;
  const auto comment = [](const std::string& id, const std::string& post, const json& parent) {
    return json{{"id", id}, {"post", post}, {"parent", parent}};
  };
  // Rows stored before the index is declared, as an earlier folder holds them.
  StateStore(dir.path())
      .appendRecords("comments.json", {comment("r1", "p", nullptr), comment("a", "p", "r1"), comment("b", "p", "r1")},
                     100);
  // Held by pointer so that the test can close the store and open another on the same folder
  // halfway through.
  auto store = std::make_unique<StateStore>(dir.path());
  // Called again after the reopening below, before any counts are compared. The second index
  // covers the two members that the counts below ask for together.
  const auto declare = [](StateStore& s) {
    s.addIndex("comments.json", {"id"});
    s.addIndex("comments.json", {"post", "parent"}, true);
  };
  declare(*store);
  // The counted answer must be the rows' own count whatever changed them.
  const auto expectCounts = [&](const char* after) {
    SCOPED_TRACE(after);
    // A nullopt in a match stands for a JSON null, that is, a comment without a parent. The third
    // match names the same members as the second in the other order, which must not change the
    // answer.
    for (const StateStore::Match& match :
         {StateStore::Match{{"post", "p"}, {"parent", std::nullopt}},
          StateStore::Match{{"post", "p"}, {"parent", "r1"}}, StateStore::Match{{"parent", "r1"}, {"post", "p"}},
          StateStore::Match{{"post", "q"}, {"parent", "r2"}}}) {
      // The two sides answer the same question in different ways: one asks for the count, the
      // other fetches the rows and measures them. A count that had drifted from the rows would
      // show here.
      EXPECT_EQ(store->countWhere("comments.json", match), store->recordsWhere("comments.json", match).size());
    }
  };
  expectCounts("indexed over the earlier rows");
  EXPECT_EQ(store->countWhere("comments.json", {{"post", "p"}, {"parent", "r1"}}), 2u);
  store->appendRecord("comments.json", comment("r2", "q", nullptr), 100);
  store->appendRecord("comments.json", comment("c", "q", "r2"), 100);
  expectCounts("appends");
  // Moves b from the replies of r1 to the comments without a parent, so one group has to lose a
  // row and the other has to gain it.
  store->updateRecordWhere("comments.json", {{"id", "b"}}, [](json& r) { r["parent"] = nullptr; });
  expectCounts("a reply moved to the root");
  // The list holds r1, a, b, r2 and c. Adding d makes six, so the bound of 4 drops r1 and a, and
  // the counts of both their groups have to go down.
  store->appendRecord("comments.json", comment("d", "p", "r1"), 4);
  expectCounts("the oldest dropped by the bound");
  // The oldest remaining row is b, the only comment on p without a parent, so that group falls to
  // zero.
  store->update("comments.json", [](json& all) { all.erase(all.begin()); });
  expectCounts("a whole-collection update");
  // The old store is closed before the new one opens, so the counts checked next come from a store
  // that saw none of the changes.
  store.reset();
  store = std::make_unique<StateStore>(dir.path());
  declare(*store);
  expectCounts("reopened");
  store->write("comments.json", json::array({comment("e", "p", "r1")}));
  expectCounts("rewritten whole");
  EXPECT_EQ(store->countWhere("comments.json", {{"post", "p"}, {"parent", "r1"}}), 1u);

  // Pages: from the offset-th match on, at most limit of them.
  for (int i = 0; i < 5; ++i) store->appendRecord("comments.json", comment("n" + std::to_string(i), "p", nullptr), 100);
  // Five matches n0 to n4 were appended. Offset 1 skips n0, and limit 2 ends the page at n2.
  const json page = store->recordsWhere("comments.json", {{"post", "p"}, {"parent", std::nullopt}}, 1, 2);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0]["id"], "n1");
  EXPECT_EQ(page[1]["id"], "n2");
}

TEST(StateStoreTest, ARemovedRecordTakesItsDescendantsAndNothingElse) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  using nlohmann::json;
  store.addIndex("comments.json", {"post", "parent"}, true);
  const auto comment = [](const std::string& id, const std::string& post, const json& parent) {
    return json{{"id", id}, {"post", post}, {"parent", parent}, {"author", "ann"}};
  };
  // Below root hang child and, through it, grandchild. The record loop is its own parent, and
  // elsewhere names root as its parent but belongs to post q.
  store.appendRecords(
      "comments.json",
      {comment("root", "p", nullptr), comment("child", "p", "root"), comment("grandchild", "p", "child"),
       comment("loop", "p", "loop"), comment("other", "p", nullptr), comment("elsewhere", "q", "root")},
      100);
  const auto ids = [&] {
    std::vector<std::string> out;
    for (const auto& r : store.records("comments.json")) out.push_back(r["id"]);
    return out;
  };
  // The check runs on the record to be removed and refuses by throwing.
  const auto byAnn = [](const json& record) {
    if (record["author"] != "ann") throw StateError("not the author", 403);
  };
  EXPECT_THROW(store.removeRecordTree("comments.json", {{"id", "root"}, {"post", "p"}}, "id", "parent",
                                      [](const json&) { throw StateError("refused", 403); }),
               StateError);
  EXPECT_EQ(ids().size(), 6u) << "a refused removal removes nothing";
  // No record has both id root and post q, so there is nothing to remove and the answer is false,
  // not an error.
  EXPECT_FALSE(store.removeRecordTree("comments.json", {{"id", "root"}, {"post", "q"}}, "id", "parent", byAnn));
  // Root, child and grandchild go together. The record elsewhere stays even though its parent is
  // called root, because the descendants are sought only within post p.
  EXPECT_TRUE(store.removeRecordTree("comments.json", {{"id", "root"}, {"post", "p"}}, "id", "parent", byAnn));
  EXPECT_EQ(ids(), (std::vector<std::string>{"loop", "other", "elsewhere"})) << "its post's descendants only";
  // A record that is its own parent must not keep the search for descendants going forever; it is
  // removed once and the call returns.
  EXPECT_TRUE(store.removeRecordTree("comments.json", {{"id", "loop"}, {"post", "p"}}, "id", "parent", byAnn));
  EXPECT_EQ(store.countWhere("comments.json", {{"post", "p"}, {"parent", "child"}}), 0u);
  EXPECT_EQ(StateStore(dir.path()).records("comments.json").size(), 2u);
}

TEST(StateStoreTest, ACheckedAppendHoldsItsLimitUnderConcurrentRequests) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  std::vector<std::thread> threads;
  std::atomic<int> refused{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 3; ++i) {
        try {
          // The check gets the number of records already owned by "a". Counting and appending have
          // to be one step: otherwise two threads could both see 4 and both append, giving six
          // records.
          store.appendRecordChecked("projects.json", {{"owner", "a"}}, {{"owner", "a"}}, [](std::size_t owned) {
            if (owned >= 5) throw StateError("too many");
          });
        } catch (const StateError&) {
          ++refused;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(store.count("projects.json"), 5u);
  // Eight threads with three tries each make 24 attempts. Five succeed, and the other 19 are
  // refused.
  EXPECT_EQ(refused, 19);
}

TEST(StateStoreTest, ACountedAppendSeesTheCountOfItsMatchAndKeepsTheNewest) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  store.addIndex("requests.json", {"unit"}, true);
  std::vector<std::size_t> seen;
  // Even turns use unit a and odd turns unit b, so the two share the list and its bound.
  for (int i = 0; i < 8; ++i) {
    const std::string unit = i % 2 == 0 ? "a" : "b";
    store.appendRecordCounted(
        "requests.json", {{"unit", unit}},
        [&](std::size_t earlier) {
          // The callback learns how many kept records match before its own is added, and builds
          // the record from that.
          seen.push_back(earlier);
          return nlohmann::json{{"unit", unit}, {"n", i}};
        },
        4);
  }
  // Each unit's earlier requests among the kept ones: the bound of 4 drops the oldest of both.
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 0, 1, 1, 2, 2, 2, 2}));
  EXPECT_EQ(store.count("requests.json"), 4u);
  EXPECT_EQ(store.records("requests.json").front()["n"], 4);
  EXPECT_EQ(store.countWhere("requests.json", {{"unit", "a"}}), 2u);
  EXPECT_THROW(
      store.appendRecordCounted(
          "requests.json", {{"unit", "a"}}, [](std::size_t) -> nlohmann::json { throw StateError("refused"); }, 4),
      StateError);
  EXPECT_EQ(store.count("requests.json"), 4u) << "nothing written when the record is refused";
}

TEST(StateStoreTest, ADatabaseOfAnotherSchemaIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* name;
    const char* script;
  };
  // Each script leaves a database that the store must not take for its own, because of its
  // version, its tables or the columns of its collections table.
  const Case cases[] = {
      {"an earlier version with another program's tables",
       "CREATE TABLE notes (id INTEGER, text TEXT); PRAGMA user_version = 2"},
      {"an earlier version without the collections table",
       "CREATE TABLE \"c:x.json\" (seq INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT, body TEXT NOT NULL); "
       "PRAGMA user_version = 2"},
      {"a collections table of other columns", "CREATE TABLE collections (name TEXT); PRAGMA user_version = 3"},
      {"no version but tables", "CREATE TABLE notes (id INTEGER)"},
      {"a newer version",
       "CREATE TABLE collections (name TEXT PRIMARY KEY, shape TEXT NOT NULL); "
       "PRAGMA user_version = 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::test::TempDir dir;
    const auto file = dir.path() / StateStore::kDatabaseFile;
    {
      // Another program's database, in the rollback journal it was made with.
      std::ofstream(file).close();
      // The database is closed at the end of this block, before its bytes are read for the
      // comparison.
      platform::sql::Database db(file);
      db.executeScript("PRAGMA journal_mode=DELETE");
      db.executeScript(c.script);
    }
    const std::string before = fileText(file);
    // The refusal comes from the constructor, so no store ever exists on such a folder.
    EXPECT_THROW(StateStore store(dir.path()), StateError);
    EXPECT_EQ(fileText(file), before) << "not a byte changed: no table added, no version or journal mode set";
  }
}

// The old files were refused past 64 MiB, so a grown folder answered 500 for good.
TEST(StateStoreTest, ACollectionPastTheOldFileCapStillReadsBack) {
  platform::test::TempDir dir;
  // Five records of 15 MiB make 75 MiB, which is past the former 64 MiB limit. The bound of 5000
  // records plays no part, so all five must come back.
  const std::string big(15 * 1024 * 1024, 'x');
  {
    StateStore store(dir.path());
    for (int i = 0; i < 5; ++i) store.appendRecord("analytics_events.json", {{"value", big}, {"i", i}}, 5000);
  }
  StateStore store(dir.path());
  const auto records = store.records("analytics_events.json");
  ASSERT_EQ(records.size(), 5u);
  // get_ref looks at the stored string in place, which avoids copying another 15 MiB just to
  // measure it.
  EXPECT_EQ(records[4]["value"].get_ref<const std::string&>().size(), big.size());
  store.appendRecord("analytics_events.json", {{"i", 5}}, 5000);
  EXPECT_EQ(store.count("analytics_events.json"), 6u);
}

TEST(StateStoreTest, AnEarlierFolderOfJsonFilesIsImportedOnce) {
  platform::test::TempDir dir;
  // The files are written before the first store opens the folder, since that is when they are
  // imported.
  const auto put = [&](const char* name, std::string_view text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  };
  put("analytics_events.json", R"([{"event_type":"a"},{"event_type":"b"}])");
  put("ledger_wallets.json", R"({"u1":{"balance":{"dot_well_coin":40}}})");
  put("community_feedback.json", "[{\"half\": ");
  put("abtest_tests.json", R"({"palette":{"variations":["control"]}})");
  put(".analytics_events.json.tmp-1234", "[");
  {
    StateStore store(dir.path());
    EXPECT_EQ(store.records("analytics_events.json").size(), 2u);
    EXPECT_EQ(store.read("ledger_wallets.json").value()["u1"]["balance"]["dot_well_coin"], 40);
    EXPECT_EQ(store.read("community_feedback.json"), std::nullopt) << "the broken file is not imported";
    EXPECT_EQ(fileText(dir / "community_feedback.json.unreadable"), "[{\"half\": ") << "it is moved aside";
    EXPECT_FALSE(std::filesystem::exists(dir / ".analytics_events.json.tmp-1234")) << "leftovers go at start";
    EXPECT_EQ(store.read("abtest_tests.json").value()["palette"]["variations"][0], "control")
        << "configuration stays a file";
    store.appendRecord("analytics_events.json", {{"event_type", "c"}}, 100);
  }
  // The old file now says that the list is empty. The store still holds the two imported records
  // and the one appended, so three shows that the file was not read a second time.
  put("analytics_events.json", "[]");
  StateStore store(dir.path());
  EXPECT_EQ(store.records("analytics_events.json").size(), 3u) << "imported once, then the files are left alone";
  EXPECT_EQ(fileText(dir / "analytics_events.json"), "[]");
}

TEST(StateStoreTest, ABrokenConfigurationFileIsReportedAndNeverOverwritten) {
  platform::test::TempDir dir;
  StateStore store(dir.path());
  // Written after the store was opened, so the broken text is met at the read and not at start.
  // The file stays under its own name, unlike a broken collection file, which is moved aside at
  // import.
  std::ofstream(dir / "ads_script.json") << "{ half written";
  EXPECT_THROW(store.read("ads_script.json"), StateError);
  EXPECT_EQ(fileText(dir / "ads_script.json"), "{ half written");
}

TEST(StateStoreTest, LinksInTheFolderAreNeverFollowedAndEverythingIsPrivate) {
  platform::test::TempDir dir;
  std::ofstream(dir / "outside.json") << R"({"secret": true})";
  const auto state = dir / "state";
  // With the mask at 0 the process withholds no permissions, so the modes checked below are the
  // store's own doing. The previous mask is put back afterwards because it applies to the whole
  // process.
  const mode_t previous = ::umask(0);
  {
    StateStore store(state);
    store.appendRecord("records.json", {{"n", 1}}, 10);
  }
  ::umask(previous);
  using std::filesystem::perms;
  EXPECT_EQ(platform::test::modeOf(state) & perms::all, perms::owner_all);
  EXPECT_EQ(platform::test::modeOf(state / StateStore::kDatabaseFile) & perms::all,
            perms::owner_read | perms::owner_write);

  // The target holds valid JSON, so the refusal can only be due to the link.
  std::filesystem::create_symlink(dir / "outside.json", state / "ads_script.json");
  StateStore store(state);
  EXPECT_THROW(store.read("ads_script.json"), StateError) << "a configuration file that is a link is not read";

  const auto other = dir / "other";
  std::filesystem::create_directories(other);
  // Here the link stands where the database would be. The constructor must throw, and the final
  // check shows that nothing was written through to the target.
  std::filesystem::create_symlink(dir / "outside.json", other / StateStore::kDatabaseFile);
  EXPECT_THROW(StateStore{other}, StateError) << "a database that is a link is refused";
  EXPECT_EQ(fileText(dir / "outside.json"), R"({"secret": true})");
}

TEST(StateStoreTest, RefusesNamesThatAreNotPlainFileNames) {
  platform::test::TempDir dir;
  // The store sits one level down, so "../escape.json" would land in dir, where the last line
  // looks for it.
  StateStore store(dir / "state");
  // These cover no name at all, steps out of the folder, a subfolder, an absolute path and a
  // leading dot. Reading and writing must both refuse them.
  for (const char* name : {"", "../escape.json", "sub/file.json", "/etc/passwd", ".hidden", ".."}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(store.write(name, nlohmann::json::object()), StateError);
    EXPECT_THROW(store.read(name), StateError);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "escape.json"));
}

}  // namespace
}  // namespace dotwell::services
