// The AI generation model: starting, finishing into a community project, failing, retrying and
// refunding generations, their persistence across a restart, the one-time migration of the legacy
// list, and one generation end to end against the local creation service.
#include "ContentFixture.h"

#include <Content/AICredits.h>
#include <Content/AIGenerationModel.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Uuid.h>
#include <Services/CreationModule.h>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::Pair;
using Model = AIGenerationModel;

// Keeps its records in memory and publishes the whole map at once: a change is made on a copy and
// then set, so an observer sees a complete map before and after, not one being edited.
class FakeStore final : public ProjectStore {
 public:
  const Records& records() const override { return records_.get(); }
  platform::Publisher<Records> recordsPublisher() const override { return records_.publisher(); }
  void add(const DrawingRaw& drawing, std::chrono::system_clock::time_point lastEdit) {
    Records next = records_.get();
    next[drawing.id] = std::make_shared<const GameSaveRecord>(
        GameSaveRecord{.drawingId = drawing.id, .drawing = drawing, .lastEdit = lastEdit, .origin = "ml"});
    records_.set(std::move(next));
  }

 private:
  platform::Published<Records> records_;
};

// Records what the model asks of the bridge instead of creating real projects. With a store
// attached, a created project shows up in that store during the call itself; with none, the call
// is only recorded, which lets a test delay the store's answer.
class GenerationBridge final : public MurraBridge {
 public:
  struct Created {
    std::string resultId, title, prompt;
    DrawingRaw drawing;
  };
  struct Executed {
    std::string data, type, projectId;
  };
  platform::Task<std::vector<DotwellPost>> fetchPostsByRemoteIds(std::vector<std::string>, double) override {
    co_return std::vector<DotwellPost>{};
  }
  void rememberNativeCreatedProject(const std::string& id) override { remembered.push_back(id); }
  std::string createProjectFromMlResult(const std::string& resultId, const DrawingRaw& drawing,
                                        const std::string& title, const std::string& prompt) override {
    created.push_back({resultId, title, prompt, drawing});
    // The community library stores the project; the store's observation then lists it.
    if (store) store->add(drawing, platform::Clock::shared().now());
    return "project";
  }
  void executeProjectCreate(const std::string& data, const std::string& type, const std::string& id) override {
    executed.push_back({data, type, id});
  }
  std::shared_ptr<FakeStore> store;
  std::vector<std::string> remembered;
  std::vector<Created> created;
  std::vector<Executed> executed;
};

class FakeSender final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    reports.emplace_back(kind, content);
  }
  std::vector<std::pair<std::string, std::string>> reports;
};

/// Generations that end when the test says so.
class FakeGenerator {
 public:
  // Each call suspends until the test resumes it. The continuation is stored with its prompt, and
  // the call's position in the list is its handle: the first generation to reach this point is 0,
  // the next is 1, and retried or resumed ones follow on.
  platform::Task<DrawingRaw> generate(std::string prompt) {
    platform::UniqueFunction<void(platform::Continuation<DrawingRaw>)> body =
        [this, prompt](platform::Continuation<DrawingRaw> c) {
          calls.push_back({prompt, std::move(c)});
        };
    co_return co_await platform::withContinuation<DrawingRaw>(std::move(body));
  }
  // The tests run the loop after a start so that the call is there; at() throws std::out_of_range
  // for an index not yet recorded.
  void succeed(std::size_t i, DrawingRaw drawing) { calls.at(i).continuation.resume(std::move(drawing)); }
  void fail(std::size_t i) {
    calls.at(i).continuation.resumeThrowing(std::make_exception_ptr(std::runtime_error("service down")));
  }
  struct Call {
    std::string prompt;
    platform::Continuation<DrawingRaw> continuation;
  };
  std::vector<Call> calls;
};

// The same id gives an equal drawing, so expectations can compare whole drawings and not just ids.
DrawingRaw picture(std::string id) { return DrawingRaw{std::move(id), std::nullopt, {{"1", "#112233"}}, {{1, 1}}}; }

class AIGenerationModelTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    ActivityReportSender::setShared(sender_);
    bridge_->store = store_;
  }
  void TearDown() override { ActivityReportSender::setShared(nullptr); }

  // Builds a model over the fixture's defaults, credits, generator and store. A second call in one
  // test therefore plays the next process: it sees what the first model persisted. The loop runs
  // until idle before returning, so work begun at start, such as resuming entries or migrating the
  // legacy list, has happened by then.
  std::shared_ptr<Model> make() {
    Model::Dependencies d;
    d.defaults = &defaults_;
    d.credits = &credits_;
    d.generate = [this](std::string prompt) { return generator_.generate(std::move(prompt)); };
    d.projectStore = [this] { return store_; };
    // The flag is read whenever the model asks, not when the model is made, so a test can add or
    // take away the bridge in between.
    d.bridge = [this]() -> std::shared_ptr<MurraBridge> { return bridgeInstalled_ ? bridge_ : nullptr; };
    d.finishedHaptic = [this] { ++haptics_; };
    auto model = Model::make(std::move(d));
    loop_.runUntilIdle();
    return model;
  }
  // Reads the list back from the defaults through the model's own decoder, so it shows what a
  // restart would find. A missing key and a stored empty list both come out empty.
  std::vector<Model::PendingRaw> stored() {
    auto data = defaults_.data(Model::kPendingKey);
    if (!data) return {};
    return Model::decodePending(std::string(data->begin(), data->end()));
  }
  std::vector<std::string> kinds() {
    std::vector<std::string> out;
    for (const auto& [kind, content] : sender_->reports) out.push_back(kind);
    return out;
  }

  AICredits credits_{defaults_};
  FakeGenerator generator_;
  std::shared_ptr<FakeStore> store_ = std::make_shared<FakeStore>();
  std::shared_ptr<GenerationBridge> bridge_ = std::make_shared<GenerationBridge>();
  std::shared_ptr<FakeSender> sender_ = std::make_shared<FakeSender>();
  bool bridgeInstalled_ = true;
  int haptics_ = 0;
};

TEST_F(AIGenerationModelTest, StartedGenerationsAreNewestFirstAndPersisted) {
  auto model = make();
  // With no credit left the start below still goes ahead, and the count stays at 0 rather than
  // going to -1.
  credits_.setCount(0);
  model->start("a fox", AIGenerationSource::credit);
  model->start("a cup", AIGenerationSource::coins);
  loop_.runUntilIdle();

  EXPECT_EQ(credits_.count().get(), 0);  // never refused, never negative
  ASSERT_EQ(model->pending().get().size(), 2u);
  EXPECT_EQ(model->pending().get()[0].prompt, "a cup");
  EXPECT_EQ(model->pending().get()[1].source, AIGenerationSource::credit);
  const auto persisted = stored();
  ASSERT_EQ(persisted.size(), 2u);
  EXPECT_EQ(persisted[0].prompt, "a cup");
  EXPECT_EQ(persisted[0].id, model->pending().get()[0].id);
  EXPECT_TRUE(platform::Uuid::parse(persisted[0].id));
  EXPECT_THAT(sender_->reports, ElementsAre(Pair("ai_generation_started", R"({"source":"credit"})"),
                                            Pair("ai_generation_started", R"({"source":"coins"})")));
  ASSERT_EQ(generator_.calls.size(), 2u);
}

TEST_F(AIGenerationModelTest, AFinishedDrawingBecomesAProjectAndLeavesPending) {
  auto model = make();
  model->start("a fox", AIGenerationSource::rewardedVideo);
  loop_.runUntilIdle();
  // The clock moves only between the start and the answer; this is where the duration of 3.0 in
  // the completion report comes from.
  loop_.clock().advance(3s);
  generator_.succeed(0, picture("d1"));
  loop_.runUntil([&] { return model->pending().get().empty(); });
  loop_.runUntilIdle();

  ASSERT_EQ(bridge_->created.size(), 1u);
  EXPECT_EQ(bridge_->created[0].resultId, "d1");
  EXPECT_EQ(bridge_->created[0].title, "d1");
  EXPECT_EQ(bridge_->created[0].prompt, "a fox");
  EXPECT_THAT(model->created().get(), ElementsAre(picture("d1")));
  EXPECT_EQ(model->promptById().at("d1"), "a fox");
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(haptics_, 1);
  EXPECT_EQ(sender_->reports.back().first, "ai_generation_completed");
  EXPECT_EQ(nlohmann::json::parse(sender_->reports.back().second),
            nlohmann::json::parse(R"({"source":"rewarded_video","duration":3.0,"success":true})"));

  // A drawing that already has a save makes no second project, but its prompt is recorded.
  model->start("again", AIGenerationSource::credit);
  loop_.runUntilIdle();
  // This is call 1 and it returns the id of call 0. d1 is in the store by now, so the bridge keeps
  // its single creation while the prompt map moves from "a fox" to "again".
  generator_.succeed(1, picture("d1"));
  loop_.runUntil([&] { return model->pending().get().empty(); });
  EXPECT_EQ(bridge_->created.size(), 1u);
  EXPECT_EQ(model->promptById().at("d1"), "again");
  const auto prompts = defaults_.data(Model::kPromptKey);
  ASSERT_TRUE(prompts);
  EXPECT_EQ(std::string(prompts->begin(), prompts->end()), R"({"d1":"again"})");
}

// The community library stores a finished drawing's project later than the finish: meanwhile the
// drawing is already listed, so the screen never has neither it nor its pending cell (its empty
// intro would flash), and the store's own list then takes over without a second copy.
TEST_F(AIGenerationModelTest, AFinishedDrawingIsListedBeforeItsProjectIsStored) {
  auto model = make();
  bridge_->store = nullptr;  // the project reaches the store only when the test says
  model->start("a fox", AIGenerationSource::credit);
  loop_.runUntilIdle();
  generator_.succeed(0, picture("d1"));
  loop_.runUntil([&] { return model->pending().get().empty(); });
  EXPECT_FALSE(model->isEmpty());
  EXPECT_THAT(model->created().get(), ElementsAre(picture("d1")));
  // The same drawing now arrives from the store as well; the list must still hold it once.
  store_->add(picture("d1"), loop_.clock().now());
  loop_.runUntilIdle();
  EXPECT_THAT(model->created().get(), ElementsAre(picture("d1")));
}

TEST_F(AIGenerationModelTest, FailedGenerationsRetryAndRefund) {
  // The count runs 3, 2 after the start, 1 after the retry and 2 again after the refund.
  credits_.setCount(3);
  auto model = make();
  model->start("a fox", AIGenerationSource::credit);
  loop_.runUntilIdle();
  generator_.fail(0);
  // front() relies on the failed entry staying in the list with its error flag set; the loop stops
  // once that flag appears.
  loop_.runUntil([&] { return model->pending().get().front().error; });
  const std::string id = model->pending().get().front().id;
  EXPECT_FALSE(model->isRunning(id));
  EXPECT_EQ(credits_.count().get(), 2);  // a failure gives nothing back by itself
  EXPECT_EQ(stored().size(), 1u);        // the failed entry is still kept

  // A retry keeps the entry's id, charges a credit, clears the error and makes a new generator
  // call with index 1.
  model->retry(id);
  loop_.runUntilIdle();
  EXPECT_EQ(credits_.count().get(), 1);
  EXPECT_FALSE(model->pending().get().front().error);
  EXPECT_EQ(model->pending().get().front().source, AIGenerationSource::retry);
  ASSERT_EQ(generator_.calls.size(), 2u);

  // Refunding the running entry: its task stops, the credit comes back, a late result is dropped.
  model->refund(id);
  loop_.runUntilIdle();
  EXPECT_TRUE(model->pending().get().empty());
  EXPECT_EQ(credits_.count().get(), 2);
  EXPECT_TRUE(stored().empty());
  // The refund ended the entry but the generator still holds its continuation; answering it now
  // must create no project.
  generator_.succeed(1, picture("late"));
  loop_.runUntilIdle();
  EXPECT_TRUE(bridge_->created.empty());
  // The failure counts as a completion event, and the retry as a new start. The refunded run sends
  // no completion of its own, even after its late answer.
  EXPECT_THAT(kinds(), ElementsAre("ai_generation_started", "ai_generation_completed", "ai_generation_started",
                                   "ai_generation_refunded"));

  // Unknown ids move no credit and send nothing.
  model->retry(id);
  model->refund(id);
  EXPECT_EQ(credits_.count().get(), 2);
  EXPECT_EQ(sender_->reports.size(), 4u);
}

TEST_F(AIGenerationModelTest, PendingGenerationsRunAgainAfterARestartWithoutCharge) {
  credits_.setCount(4);
  // The first process: "a fox" failed, "a cup" still runs when the process ends (its request
  // never answers).
  auto first = make();
  // Two credit starts take the count from 4 to 2. The first model stays alive to the end of the
  // test, so its unanswered request stays suspended.
  first->start("a fox", AIGenerationSource::credit);
  first->start("a cup", AIGenerationSource::credit);
  loop_.runUntilIdle();
  generator_.fail(0);
  loop_.runUntilIdle();
  sender_->reports.clear();
  // The first model's calls end here, at 2, so the next model's are 2 and 3.
  const std::size_t before = generator_.calls.size();

  auto model = make();  // the next process, over the same defaults
  // Still 2: resuming two entries took no credit.
  EXPECT_EQ(credits_.count().get(), 2);
  ASSERT_EQ(model->pending().get().size(), 2u);
  for (const auto& entry : model->pending().get()) {
    // The failed entry is run again just like the interrupted one, so its error is gone.
    EXPECT_FALSE(entry.error);
    EXPECT_EQ(entry.source, AIGenerationSource::previousSession);
    EXPECT_TRUE(model->isRunning(entry.id));
  }
  ASSERT_EQ(generator_.calls.size(), before + 2);
  // Resumed in list order, newest first, the reverse of how they were started.
  EXPECT_EQ(generator_.calls[before].prompt, "a cup");
  EXPECT_EQ(generator_.calls[before + 1].prompt, "a fox");
  EXPECT_TRUE(sender_->reports.empty());  // no start event for a resumed generation

  generator_.fail(before);
  loop_.runUntilIdle();
  EXPECT_EQ(nlohmann::json::parse(sender_->reports.back().second)["source"], "previous_session");
}

TEST_F(AIGenerationModelTest, UnreadablePersistedDataResumesNothing) {
  defaults_.setData(Model::kPendingKey, {'[', '{', 'x'});
  defaults_.setData(Model::kPromptKey, {'n', 'o'});
  auto model = make();
  EXPECT_TRUE(model->pending().get().empty());
  EXPECT_TRUE(model->promptById().empty());
  EXPECT_TRUE(generator_.calls.empty());
}

TEST_F(AIGenerationModelTest, WithoutABridgeAFinishedDrawingStaysPending) {
  bridgeInstalled_ = false;
  auto model = make();
  model->start("a fox", AIGenerationSource::credit);
  loop_.runUntilIdle();
  generator_.succeed(0, picture("d1"));
  loop_.runUntilIdle();
  ASSERT_EQ(model->pending().get().size(), 1u);
  // The generator succeeded, yet the entry is marked as failed and stays persisted, so the prompt
  // isn't lost with the project that couldn't be created.
  EXPECT_TRUE(model->pending().get()[0].error);
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(AIGenerationModelTest, LegacyDrawingsBecomeProjectsOnce) {
  // Two legacy drawings, of which only old1 needs a project: saved gets a record in the store
  // below and has to be skipped.
  const std::string legacy = "[" + picture("old1").toJsonText() + "," + picture("saved").toJsonText() + "]";
  defaults_.setData(Model::kCreatedKey, platform::DefaultsValue::Data(legacy.begin(), legacy.end()));
  // The prompt map {"old1":"cat"}, from which the migrated project takes its prompt_used.
  defaults_.setData(Model::kPromptKey, platform::DefaultsValue::Data(
                                           {'{', '"', 'o', 'l', 'd', '1', '"', ':', '"', 'c', 'a', 't', '"', '}'}));
  store_->add(picture("saved"), loop_.clock().now());

  // Without the bridge the list waits for the next start.
  bridgeInstalled_ = false;
  // This start finds no bridge, so it must not set the migrated flag; setting it would leave the
  // legacy drawings without projects for good.
  make();
  EXPECT_FALSE(defaults_.boolValue(Model::kMigratedKey));
  bridgeInstalled_ = true;

  auto model = make();
  EXPECT_TRUE(defaults_.boolValue(Model::kMigratedKey));
  ASSERT_EQ(bridge_->executed.size(), 1u);
  EXPECT_EQ(bridge_->executed[0].type, "pixel_drawing");
  EXPECT_EQ(bridge_->remembered, std::vector<std::string>{bridge_->executed[0].projectId});
  const auto data = nlohmann::json::parse(bridge_->executed[0].data);
  EXPECT_EQ(data["title"], "old1");
  EXPECT_EQ(data["pixel_drawing_id"], "old1");
  EXPECT_EQ(data["prompt_used"], "cat");
  EXPECT_EQ(data["origin_type"], "ml");
  EXPECT_TRUE(defaults_.data(Model::kCreatedKey));  // the list itself is left in place
  // A third start with the flag set creates nothing, though the legacy list is still there to
  // read.
  make();
  EXPECT_EQ(bridge_->executed.size(), 1u);
}

TEST_F(AIGenerationModelTest, EndToEndAgainstTheLocalCreationService) {
  Model::Dependencies d;
  d.defaults = &defaults_;
  d.credits = &credits_;
  d.generate = [this](std::string prompt) { return client_->generateDrawing(std::move(prompt)); };
  d.projectStore = [this] { return store_; };
  d.bridge = [this] { return bridge_; };
  d.finishedHaptic = [] {};
  auto model = Model::make(std::move(d));
  model->start("a lighthouse", AIGenerationSource::credit);
  loop_.runUntil([&] { return model->pending().get().empty(); }, true);
  ASSERT_EQ(bridge_->created.size(), 1u);
  // The service's own picture for the same prompt is the expected value, which works as long as it
  // depends on the prompt alone.
  const nlohmann::json expected = services::CreationModule::pictureFor("a lighthouse");
  EXPECT_EQ(bridge_->created[0].drawing.matrix, (expected["matrix"].get<std::vector<std::vector<std::int64_t>>>()));
  EXPECT_EQ(model->created().get().size(), 1u);
}

}  // namespace
}  // namespace dotwell::test
