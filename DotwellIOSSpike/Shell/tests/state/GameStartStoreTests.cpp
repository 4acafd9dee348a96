// What the shell gives the game screen until the saves role lands: the save store (one file per
// drawing, ids checked, atomic writes, bad files skipped) and the drawing fetched for
// `--drawing` (bad answers are clear errors).
#include "ShellStateFixture.h"

#include <Shell/LocalSaveStore.h>
#include <Shell/StartDrawing.h>

#include <Platform/TestSupport/LoopbackServer.h>

namespace dotwell::test {
namespace {

DrawingRaw storeDrawing(std::string id) {
  DrawingRaw d;
  d.id = std::move(id);
  d.colors = {{"1", "#FF0000"}};
  // Three of the four cells have a colour and one is 0, which gives the total that progressOf()
  // divides by.
  d.matrix = {{1, 1}, {1, 0}};
  return d;
}

BoardSaveStore::Progress progressOf(std::string id, std::vector<std::int64_t> painted) {
  BoardSaveStore::Progress p;
  p.drawingId = id;
  p.drawing = storeDrawing(id);
  p.paintedIndices = std::move(painted);
  // For the painted cells 0 and 1 this is 2 / 3, about 0.67, so such a record is not complete.
  p.progress = static_cast<double>(p.paintedIndices.size()) / 3;
  p.origin = "photo";
  p.aiPrompt = "a fox";
  return p;
}

class LocalSaveStoreTest : public ShellStateFixture {
 protected:
  // No test creates this folder beforehand, so the store has to do it.
  std::filesystem::path folder() { return dir / "saves"; }
};

TEST_F(LocalSaveStoreTest, SavesComeBackInANewStore) {
  {
    // The first store is destroyed at the end of the block. What the second one knows can then
    // come from the files alone, not from memory.
    LocalSaveStore store(folder());
    store.save(progressOf("d-1", {0, 1}));
    ASSERT_EQ(store.records().size(), 1u);
    EXPECT_EQ(store.records().at("d-1")->origin, "photo");
  }
  LocalSaveStore reopened(folder());
  const auto record = reopened.record("d-1");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->paintedIndices, (std::vector<std::int64_t>{0, 1}));
  EXPECT_FALSE(record->complete);
  EXPECT_EQ(reopened.records().at("d-1")->drawing, storeDrawing("d-1"));
  // A partly painted drawing is restored, but not counted among the completed ones.
  EXPECT_EQ(reopened.completedRecords().size(), 0u);
}

TEST_F(LocalSaveStoreTest, IdsThatCannotNameAFileAreRefused) {
  // The id becomes a file name, so separators, a leading dot and spaces are refused before a path
  // is built.
  LocalSaveStore store(folder());
  const char* bad[] = {"", "../escape", "a/b", ".hidden", "..", "with space", "x\\y"};
  for (const char* id : bad) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(store.fileFor(id).has_value());
    // Saving under a refused id does not throw; the progress is simply not kept, not even in
    // memory, as the next check shows.
    store.save(progressOf(id, {0}));
    EXPECT_FALSE(store.record(id).has_value());
  }
  // Joined to the folder without a check, "../escape" would have landed here, one level above the
  // saves.
  EXPECT_FALSE(std::filesystem::exists(dir / "escape.json"));
  // Dots inside an id are allowed and kept, so the extension is appended to the whole id and does
  // not replace ".v2".
  EXPECT_EQ(store.fileFor("ok-id_1.v2"), folder() / "ok-id_1.v2.json");
  // Length is limited as well: 129 characters are too many.
  EXPECT_FALSE(store.fileFor(std::string(129, 'a')).has_value());
}

TEST_F(LocalSaveStoreTest, AFileThatDoesNotDecodeStartsThatDrawingFresh) {
  {
    LocalSaveStore store(folder());
    store.save(progressOf("good", {0}));
  }
  platform::writeFileAtomically(folder() / "broken.json", std::string_view("{\"drawing\": [truncated"));
  // A valid save under the wrong name. Its content belongs to "good", so accepting it would give
  // one drawing two files, or file its progress under another id.
  platform::writeFileAtomically(folder() / "other.json", platform::readFile(folder() / "good.json", 1 << 20).value());
  LocalSaveStore store(folder());
  EXPECT_TRUE(store.record("good").has_value());
  EXPECT_FALSE(store.record("broken").has_value());
  EXPECT_EQ(store.records().size(), 1u) << "a file holding another drawing is skipped too";
  // The unreadable file does not block its id: the new progress takes its place.
  store.save(progressOf("broken", {1}));
  EXPECT_EQ(store.record("broken")->paintedIndices, std::vector<std::int64_t>{1}) << "replaced at the next save";
}

TEST_F(LocalSaveStoreTest, WritesLeaveNoTemporaryFiles) {
  LocalSaveStore store(folder());
  for (int i = 0; i < 3; ++i) store.save(progressOf("d", {i}));
  std::vector<std::string> names;
  // The iterator also lists hidden files, so a leftover temporary file would show up under any
  // name. Three saves of one id must end in a single file.
  for (const auto& item : std::filesystem::directory_iterator(folder())) names.push_back(item.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"d.json"});
}

class StartDrawingTest : public ShellStateFixture {};

TEST_F(StartDrawingTest, BadAnswersAreClearErrors) {
  platform::test::LoopbackServer server;
  // The id contains a space on purpose: the route registered for it below uses %20, so the fetch
  // has to encode the id in the path but hand it back unencoded.
  const std::string post =
      R"({"post_id":"p 1","local_id":"l1","reported":false,"data":{"colors":{"1":"#FF0000"},"matrix":[[1,1],[0,1]]}})";
  auto reply = [](std::string body, std::string type) {
    platform::test::LoopbackAnswer a;
    a.body = std::move(body);
    a.contentType = std::move(type);
    return a;
  };
  server.on("GET", "/content/posts/p%201.json", reply(post, "application/json"));
  server.on("GET", "/content/posts/html.json", reply("<html>oops</html>", "text/html"));
  // The first 40 characters are cut off in the middle of the JSON. It arrives as a normal answer
  // with the right content type, so the parser has to notice.
  server.on("GET", "/content/posts/cut.json", reply(post.substr(0, 40), "application/json"));
  server.on("GET", "/content/posts/empty.json",
            reply(R"({"post_id":"e","reported":false,"data":{"title":"no drawing"}})", "application/json"));
  // The id "missing" has no route and so exercises the 404; the other failures are answers that
  // arrive but cannot be used.
  struct Case {
    const char* id;
    bool ok;
    const char* errorPart;
  };
  const Case cases[] = {{"p 1", true, ""},
                        {"missing", false, "404"},
                        {"html", false, "not a post"},
                        {"cut", false, "not a post"},
                        {"empty", false, "no drawing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Real time: the answer comes over a socket, so the virtual clock must not run to the timeout.
    std::optional<StartDrawingResult> answer;
    // The strings are taken by value so that they live in the coroutine's frame. References to the
    // temporaries made for the call could dangle once the coroutine suspends.
    auto fetch = [&answer](std::string base, std::string id) -> platform::Task<void> {
      auto task = fetchStartDrawing(std::move(base), std::move(id));
      answer = co_await std::move(task);
    };
    auto handle = platform::spawn(loop.executor(), fetch(server.baseURL(), c.id));
    // Waits for the answer itself, whether value or error, so it can be dereferenced below without
    // another check.
    loop.runUntil([&] { return answer.has_value(); });
    const auto& result = *answer;
    EXPECT_EQ(result.value.has_value(), c.ok);
    EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    if (c.ok) {
      // The post id becomes the drawing's id, while local_id travels beside it.
      EXPECT_EQ(result.value->drawing.id, "p 1");
      EXPECT_EQ(result.value->postLocalId, "l1");
    }
  }
}

}  // namespace
}  // namespace dotwell::test
