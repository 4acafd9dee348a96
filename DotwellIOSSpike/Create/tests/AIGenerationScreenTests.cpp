// The AI generation screen over a scripted model, credits, wallet and ad flow: each payment path,
// refusals before any payment, double taps, a failed generation given back once, surprise me,
// the keyboard lift, the tiles and what they open, the shimmer on the virtual clock, resumption
// by one poller, and one generation end to end over loopback against the local creation service.
#include <Content/tests/ContentFixture.h>

#include <Create/AIGenerationView.h>
#include <Create/AIPendingCell.h>
#include <Create/ShimmerPixelGrid.h>

#include <Content/AICredits.h>
#include <Content/AIGenerationModel.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Overlay/OverlayStrings.h>
#include <Progress/Wallet.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Random.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/UI/Declarative/Accessibility.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/KeyboardNotifications.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <utility>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;
using Model = AIGenerationModel;

// Project store held in memory. The bridge below writes finished drawings into it, and that save
// is what makes a created tile open its preview.
class Store final : public ProjectStore {
 public:
  const Records& records() const override { return records_.get(); }
  platform::Publisher<Records> recordsPublisher() const override { return records_.publisher(); }
  void add(const DrawingRaw& drawing) {
    // The map is copied, changed and set whole, so subscribers receive one complete new value. A
    // drawing with an id already present replaces the earlier record.
    Records next = records_.get();
    next[drawing.id] = std::make_shared<const GameSaveRecord>(
        GameSaveRecord{.drawingId = drawing.id, .drawing = drawing, .origin = "ml"});
    records_.set(std::move(next));
  }

 private:
  platform::Published<Records> records_;
};

// Stands between the model and the store: only a finished generation has an effect here, by adding
// its drawing to the store. The other calls do nothing or return an empty list.
class Bridge final : public MurraBridge {
 public:
  platform::Task<std::vector<DotwellPost>> fetchPostsByRemoteIds(std::vector<std::string>, double) override {
    co_return std::vector<DotwellPost>{};
  }
  void rememberNativeCreatedProject(const std::string&) override {}
  std::string createProjectFromMlResult(const std::string&, const DrawingRaw& drawing, const std::string&,
                                        const std::string&) override {
    store->add(drawing);
    return "project";
  }
  void executeProjectCreate(const std::string&, const std::string&, const std::string&) override {}
  // Has to be set before a generation finishes, because createProjectFromMlResult uses it
  // unchecked; the fixture's SetUp does so.
  std::shared_ptr<Store> store;
};

class Reports final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    sent.emplace_back(kind, content);
  }
  std::vector<std::pair<std::string, std::string>> sent;
};

/// An answer the test gives when it wants: payments and generations wait for it.
template <typename T>
class Pending {
 public:
  // Suspends the caller and parks its continuation in `waiting`, in the order of the calls. The
  // callback holds `this`, so the object must outlive the calls that wait on it.
  platform::Task<T> wait() {
    platform::UniqueFunction<void(platform::Continuation<T>)> body = [this](platform::Continuation<T> c) {
      waiting.push_back(std::move(c));
    };
    co_return co_await platform::withContinuation<T>(std::move(body));
  }
  // Index i is the i-th call since `waiting` was last cleared. An answered entry stays in the
  // list, which keeps later indices stable, so each index may be answered or failed only once;
  // at() throws if the call was never made.
  void answer(std::size_t i, T value) { waiting.at(i).resume(std::move(value)); }
  void fail(std::size_t i) { waiting.at(i).resumeThrowing(std::make_exception_ptr(std::runtime_error("down"))); }
  std::vector<platform::Continuation<T>> waiting;
};

// A tiny finished drawing: two colours in a 2 × 2 chequer.
DrawingRaw picture(std::string id) {
  return DrawingRaw{std::move(id), std::nullopt, {{"1", "#1CB0F6"}, {"2", "#58CC02"}}, {{1, 2}, {2, 1}}};
}

// Puts the real screen and model on scripted surroundings. A test calls makeModel(), sets the
// credits, then show(), and from there drives the screen through taps and typed text. Payments and
// generations hang in the Pending members until the test answers them, so the state in between can
// be checked.
class AIScreenTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // Keys come back as their own text, so tests can compare against the key. The credits line is
    // the exception, as its markup and {0} are parsed by the screen.
    OverlayStrings::setLookup([](std::string_view key) -> std::string {
      if (key == "ai_generation_remaining_credits") return "Free left: <color=#1CB0F6><b>{0}</b></color>";
      return std::string(key);
    });
    ActivityReportSender::setShared(reports_);
    AICredits::setShared(std::make_unique<AICredits>(defaults_));
    Wallet::setShared(Wallet::make({.defaults = &defaults_}));
    bridge_->store = store_;
    ProjectStore::setShared(store_);
    // The services the screen calls out to. The lambdas hold the fixture, so TearDown replaces
    // them with empty ones before it goes away.
    setAIGenerationServices({
        .spendCoins =
            [this](std::int64_t amount, std::string) {
              // Logged when the payment is asked for, not when it succeeds, so refused payments
              // count in spends_ too.
              spends_.push_back(amount);
              return coins_.wait();
            },
        .showRewarded = [this] { return videos_.wait(); },
        .surprisePrompts = [this]() -> platform::Task<std::vector<std::string>> { co_return examples_; },
        .gameScreen =
            [](const DrawingRaw& d, std::optional<std::string> prompt, DrawingStartInterstitialPolicy policy) {
              // Packs everything the game was opened with into one string that coverShows() can
              // look for, such as "bird|a blue bird|always".
              const std::string text = d.id + "|" + prompt.value_or("-") + "|" +
                                       (policy == DrawingStartInterstitialPolicy::always ? "always" : "none");
              return decl::Text(text).accessibilityIdentifier("game");
            },
        .coinShop = [] { return decl::Text("shop").accessibilityIdentifier("shop"); },
        .drawingPreview =
            [](const CatalogPost&, std::function<void(bool)> onPlay, std::function<void()>) {
              // The flag given to onPlay is true for a restart. The tile tests expect a restart to
              // open the game with the policy `always` and a plain play with `none`.
              return decl::VStack(
                  {decl::Button("play", [onPlay] { onPlay(false); }).accessibilityIdentifier("preview.play"),
                   decl::Button("restart", [onPlay] { onPlay(true); }).accessibilityIdentifier("preview.restart")});
            },
        .header =
            [](std::string, std::optional<std::string>, std::function<void()> back) {
              return decl::Button("back", std::move(back)).accessibilityIdentifier("back");
            },
    });
  }
  // The view goes first and the loop is drained while the model and the shared services still
  // exist, so work it left queued does not run against cleared ones. The device profile is put
  // back because show() changes it for the whole process.
  void TearDown() override {
    host_.reset();
    loop_.runUntilIdle();
    driver_.reset();
    Model::setShared(nullptr);
    setAIGenerationServices({});
    ProjectStore::setShared(nullptr);
    Wallet::resetShared();
    AICredits::setShared(nullptr);
    ActivityReportSender::setShared(nullptr);
    OverlayStrings::setLookup(nullptr);
    platform::ui::KeyboardNotifications::resetShared();
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  }

  AICredits& credits() { return AICredits::shared(); }
  Model& model() { return Model::shared(); }

  // Installs a new shared model over the fixture's defaults, credits and store. Without an
  // argument, generations log their prompt in prompts_ and wait in generations_. Call it before
  // show(), and after writing to defaults_ anything the model should find there.
  void makeModel(std::function<platform::Task<DrawingRaw>(std::string)> generate = nullptr) {
    Model::Dependencies d;
    d.defaults = &defaults_;
    d.credits = &credits();
    d.generate = generate ? std::move(generate) : [this](std::string prompt) {
      prompts_.push_back(prompt);
      return generations_.wait();
    };
    d.projectStore = [this] { return store_; };
    d.bridge = [this]() -> std::shared_ptr<MurraBridge> { return bridge_; };
    d.finishedHaptic = [] {};
    Model::setShared(Model::make(std::move(d)));
  }

  // Builds a device of the given size and hosts the screen on it. The profile is made current
  // before the view and its scale factor are created, so that both are made under the new device.
  // The device scale is 1, which lets tests use frame coordinates directly as pixel positions in a
  // rendered bitmap.
  void show(platform::ui::Size size = {375, 812}, bool pad = false, std::function<void()> onBack = nullptr) {
    auto profile = platform::ui::TestDriver::customDevice(size, 1);
    if (pad) profile.idiom = platform::DeviceProfile::Idiom::Pad;
    driver_ = std::make_unique<platform::ui::TestDriver>(loop_, profile);
    platform::DeviceProfile::setCurrent(profile);
    host_ = std::make_shared<decl::HostingView>(
        decl::AnyView(AIGenerationView(std::move(onBack)))
            .environment<decl::ScreenSizeKey>(size)
            .environment<decl::DesignScaleKey>(AIGenerationView::screenFactor()));
    driver_->install(host_);
    settle();
  }
  // Moves the virtual clock, then drains the loop and lets the driver finish its layout. The
  // default half second also passes after each tap(), which spans several shimmer ticks, so tests
  // about timing call advance() themselves.
  void settle(double seconds = 0.5) {
    driver_->advance(seconds);
    loop_.runUntilIdle();
    driver_->settle();
  }
  // Searches the screen's own tree only; what is presented over it is found with coverShows().
  bool shows(const std::string& id) const { return host_->findNode(id) != nullptr; }
  /// Whether the topmost presented cover shows `text`.
  bool coverShows(const std::string& text) const {
    // The screen's window is the first on the stack, so a cover needs a second one. Only the first
    // subview of the top window is looked at, and it must be a hosting view; otherwise the answer
    // is false.
    const auto windows = platform::ui::WindowStack::shared().windows();
    if (windows.size() < 2 || windows.back()->subviews().empty()) return false;
    const auto* cover = dynamic_cast<decl::HostingView*>(windows.back()->subviews().front().get());
    return cover && cover->findText(text) != nullptr;
  }
  // An absent node gives an empty rectangle and no failure, so a test that relies on the frame
  // should check its size first.
  platform::ui::Rect frameOf(const std::string& id) const {
    auto* node = host_->findNode(id);
    return node ? host_->windowFrame(*node) : platform::ui::Rect{};
  }
  // Taps the middle of the node's frame in the window. The assertion leaves only this helper: the
  // calling test records a failure and carries on.
  void tap(const std::string& id) {
    auto* node = host_->findNode(id);
    ASSERT_NE(node, nullptr) << id;
    driver_->tap(host_->windowFrame(*node).center());
    settle();
  }
  /// Opens the generator panel and types `text` into the prompt.
  void typePrompt(const std::string& text) {
    tap("ai.promptBar");
    ASSERT_TRUE(shows("ai.generator"));
    if (!text.empty()) driver_->typeText(text);
    settle();
  }
  // The payment source of each pending generation, in the model's order.
  std::vector<AIGenerationSource> pendingSources() {
    std::vector<AIGenerationSource> out;
    for (const auto& p : model().pending().get()) out.push_back(p.source);
    return out;
  }

  std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
  std::shared_ptr<Store> store_ = std::make_shared<Store>();
  std::shared_ptr<Bridge> bridge_ = std::make_shared<Bridge>();
  Pending<bool> coins_, videos_;
  Pending<DrawingRaw> generations_;
  std::vector<std::int64_t> spends_;
  std::vector<std::string> prompts_, examples_;
  std::unique_ptr<platform::ui::TestDriver> driver_;
  std::shared_ptr<decl::HostingView> host_;
};

// Runs each way to pay through the same steps: open the panel, tap one button, answer the payment
// if there is one, then check what started.
TEST_F(AIScreenTest, EachPaymentStartsOneGenerationOnlyOnceItIsPaid) {
  struct Case {
    const char* name;
    std::int64_t credits;
    const char* button;
    std::optional<bool> answer;  // coins paid / video granted; none: the credit path
    std::vector<AIGenerationSource> pending;
    bool shopOpens;
  };
  const Case cases[] = {
      {"credit", 1, "ai.generate.credit", std::nullopt, {AIGenerationSource::credit}, false},
      {"coins paid", 0, "ai.generate.coins", true, {AIGenerationSource::coins}, false},
      {"coins refused", 0, "ai.generate.coins", false, {}, true},
      {"video granted", 0, "ai.generate.video", true, {AIGenerationSource::rewardedVideo}, false},
      {"video without reward", 0, "ai.generate.video", false, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Pending generations are kept in the defaults and resumed by a new model, so one started in
    // the previous case would otherwise show up in this one.
    defaults_.remove(Model::kPendingKey);
    makeModel();
    credits().setCount(c.credits);
    show();
    typePrompt("a red fox");
    EXPECT_EQ(shows("ai.credits"), c.credits > 0);
    tap(c.button);
    if (c.answer) {
      // Only the coin and video paths wait for an answer. The list is cleared after each case,
      // which is why the index is always 0.
      auto& pending = std::string(c.button) == "ai.generate.coins" ? coins_ : videos_;
      ASSERT_EQ(pending.waiting.size(), 1u);
      EXPECT_TRUE(model().pending().get().empty()) << "nothing starts before the payment";
      pending.answer(0, *c.answer);
      settle();
      pending.waiting.clear();
    }
    EXPECT_EQ(pendingSources(), c.pending);
    // The credit case goes from 1 to 0. The other cases start at 0 and stay there, as a paid
    // generation does not pass through the credit count.
    EXPECT_EQ(credits().count().get(), 0) << "a paid credit is consumed at once";
    EXPECT_EQ(coverShows("shop"), c.shopOpens);
    const bool started = !c.pending.empty();
    EXPECT_EQ(shows("ai.generator"), !started) << "the panel closes only after a start";
    if (started) {
      EXPECT_EQ(prompts_.back(), "a red fox");
      EXPECT_TRUE(shows("ai.pending." + model().pending().get()[0].id));
    }
    // The view is dropped before the model it shows, and the loop is drained between the two.
    host_.reset();
    loop_.runUntilIdle();
    Model::setShared(nullptr);
    prompts_.clear();
  }
  // Both coin cases ask for 30, the refused one included; credits and videos ask for no coins.
  EXPECT_EQ(spends_, (std::vector<std::int64_t>{30, 30}));
}

// Leaves three payments open at once, two by coins and one by video, and answers them one at a
// time.
TEST_F(AIScreenTest, EachTapPaysOnceAndASecondTapDuringAPaymentPaysAgain) {
  makeModel();
  credits().setCount(0);
  show();
  typePrompt("two taps");
  tap("ai.generate.coins");
  EXPECT_EQ(spends_.size(), 1u) << "one tap, one payment";
  tap("ai.generate.coins");
  tap("ai.generate.video");
  EXPECT_EQ(spends_.size(), 2u);
  EXPECT_EQ(videos_.waiting.size(), 1u);
  // coins_ holds the two taps in order. Answering the first starts a generation, closes the panel
  // and empties the prompt while the other two payments are still open.
  coins_.answer(0, true);
  settle();
  // A video without its reward starts nothing and leaves the open coin payment alone.
  videos_.answer(0, false);
  settle();
  coins_.answer(1, true);
  settle();
  // Each paid tap starts its own generation, with the prompt as it is once paid: the first start
  // emptied it.
  EXPECT_EQ(pendingSources(), (std::vector<AIGenerationSource>{AIGenerationSource::coins, AIGenerationSource::coins}));
  EXPECT_EQ(prompts_, (std::vector<std::string>{"two taps", ""}));
  EXPECT_EQ(credits().count().get(), 0);
}

// Checks the rule by itself first, then that the buttons obey it before they ask for a payment.
TEST_F(AIScreenTest, BadPromptsAreRefusedBeforeAnyPayment) {
  const std::string tooLong(AIGenerationView::kMaxPromptBytes + 1, 'a');
  struct Case {
    std::string prompt;
    bool accepted;
  };
  // Blanks at the ends do not count: " ab \n" has two characters left and is refused, while "abc"
  // with three passes. The upper limit is inclusive: kMaxPromptBytes letters pass and one more is
  // refused.
  const Case cases[] = {{"", false},
                        {"   ", false},
                        {" ab \n", false},
                        {"abc", true},
                        {"  é ü ö  ", true},
                        {tooLong, false},
                        {std::string(AIGenerationView::kMaxPromptBytes, 'a'), true}};
  for (const auto& c : cases) EXPECT_EQ(AIGenerationView::promptIsAcceptable(c.prompt), c.accepted) << c.prompt.size();

  makeModel();
  credits().setCount(0);
  show();
  // Two letters between blanks, so the prompt is too short although the field is not empty.
  typePrompt(" ab ");
  EXPECT_FALSE(shows("ai.prompt.placeholder")) << "blanks are text: the placeholder goes";
  tap("ai.generate.coins");
  tap("ai.generate.video");
  EXPECT_TRUE(spends_.empty());
  EXPECT_TRUE(videos_.waiting.empty());
  EXPECT_TRUE(model().pending().get().empty());
}

// A failure alone gives nothing back; closing the failed cell does, as one credit even though
// coins were paid.
TEST_F(AIScreenTest, AFailedGenerationShowsRetryAndIsGivenBackOnce) {
  makeModel();
  credits().setCount(0);
  show();
  typePrompt("a failing fox");
  tap("ai.generate.coins");
  coins_.answer(0, true);
  settle();
  ASSERT_EQ(generations_.waiting.size(), 1u);
  generations_.fail(0);
  settle();
  // Taken before the cell is closed, because the second refund below needs the id after its entry
  // is gone.
  const std::string id = model().pending().get().at(0).id;
  EXPECT_TRUE(shows("ai.pending.failed"));
  EXPECT_TRUE(shows("ai.pending.retry"));
  EXPECT_EQ(credits().count().get(), 0);
  tap("ai.pending.close");
  EXPECT_EQ(credits().count().get(), 1) << "the coins' credit comes back";
  model().refund(id);
  EXPECT_EQ(credits().count().get(), 1) << "never twice";
  // With nothing pending and nothing created, the screen returns to its welcome view.
  EXPECT_TRUE(shows("ai.welcome"));
}

// The count goes from 2 to 1 for the first run and to 0 for the retry, since the failure did not
// return the first credit. The second entry in generations_ is the retry, still unanswered, so the
// cell shimmers again.
TEST_F(AIScreenTest, RetryRunsTheFailedGenerationAgainWithACredit) {
  makeModel();
  credits().setCount(2);
  show();
  typePrompt("again");
  tap("ai.generate.credit");
  generations_.fail(0);
  settle();
  tap("ai.pending.retry");
  EXPECT_EQ(credits().count().get(), 0);
  EXPECT_EQ(generations_.waiting.size(), 2u);
  EXPECT_TRUE(shows("ai.pending.shimmer"));
}

// The first half has no loaded examples and only checks that the prompt is filled; the second has
// two and generates from the one picked.
TEST_F(AIScreenTest, SurpriseMeTakesALoadedPromptOrTheFallback) {
  makeModel();
  credits().setCount(1);
  show();
  typePrompt("typed");
  tap("ai.surprise");
  EXPECT_TRUE(shows("ai.prompt.placeholder") == false);
  host_.reset();
  loop_.runUntilIdle();

  // Set before show(), so the new screen finds the examples when it asks for them.
  examples_ = {"a castle", "a comet"};
  show();
  typePrompt("");
  tap("ai.surprise");
  tap("ai.generate.credit");
  ASSERT_EQ(prompts_.size(), 1u);
  // Either may be picked, so the test accepts both.
  EXPECT_THAT(prompts_[0], ::testing::AnyOf("a castle", "a comet"));
}

// examples_ stays empty here, so surprise me has only its built-in prompt to fall back on.
TEST_F(AIScreenTest, TheFallbackPromptIsACuteCat) {
  makeModel();
  credits().setCount(1);
  show();
  typePrompt("");
  tap("ai.surprise");
  tap("ai.generate.credit");
  EXPECT_EQ(prompts_, std::vector<std::string>{"a cute cat"});
}

TEST_F(AIScreenTest, TheIconOnlySurpriseButtonIsNamedForAssistiveTechnologies) {
  makeModel();
  show();
  typePrompt("");
  const decl::Node* node = host_->findNode("ai.surprise");
  ASSERT_NE(node, nullptr);
  // The name may sit on the identified node or just inside it; nothing else in it is read.
  while (node->accessibilityLabel.empty() && node->children().size() == 1) node = node->children().front().get();
  // The lookup returns the key itself, so this proves the label goes through the string table.
  EXPECT_EQ(node->accessibilityLabel, "create_prompt_surprise_me_button");
}

// Checks the lift twice for each case: as laid out on the screen, within half a point, and as
// computed by generatorLift().
TEST_F(AIScreenTest, TheControlsLiftOverTheKeyboardOnlyWithoutCredits) {
  struct Case {
    std::int64_t credits;
    double expectedLift;
  };
  // A landscape pad: s = 1024 / 812, the keyboard's top at 60 % of 768.
  const double s = 1024.0 / 812, bottom = 768 * 0.6;
  for (const Case c : {Case{0, 394 * s - bottom}, Case{1, 0}}) {
    makeModel();
    credits().setCount(c.credits);
    show({1024, 768}, true);
    typePrompt("");
    ASSERT_TRUE(platform::ui::KeyboardNotifications::shared().isVisible());
    EXPECT_NEAR(frameOf("ai.generator.title").midY(), 130 * s - c.expectedLift, 0.5) << c.credits;
    EXPECT_NEAR(AIGenerationView::generatorLift(c.credits, bottom, s), c.expectedLift, 1e-9);
    host_.reset();
    loop_.runUntilIdle();
    // The keyboard's state is shared, so it is reset for the next case to begin with it hidden.
    platform::ui::KeyboardNotifications::resetShared();
    Model::setShared(nullptr);
  }
  // 394 − 812 is negative, and the lift is held at 0 so that the controls never move down.
  EXPECT_EQ(AIGenerationView::generatorLift(0, 812, 1), 0) << "the keyboard hidden: no lift";
}

// Follows one picture from the prompt to the game. The model hands the finished drawing to the
// bridge, which saves it, and the tile then opens the preview.
TEST_F(AIScreenTest, TilesOpenThePreviewOrTheGameWithTheirPrompt) {
  makeModel();
  credits().setCount(1);
  show();
  typePrompt("a blue bird");
  tap("ai.generate.credit");
  generations_.answer(0, picture("bird"));
  settle();
  ASSERT_TRUE(shows("ai.created.bird"));
  tap("ai.created.bird");
  ASSERT_TRUE(shows("preview.restart")) << "a drawing with a save opens its preview";
  tap("preview.restart");
  // The prompt typed for the generation travels with the drawing into the game.
  EXPECT_TRUE(coverShows("bird|a blue bird|always"));
}

// With a back action given, the button runs it even while the panel is open. Without one, the
// button closes the panel and the screen stays.
TEST_F(AIScreenTest, BackLeavesWithTheHubsActionAndOtherwiseOnlyClosesThePanel) {
  makeModel();
  credits().setCount(1);
  int left = 0;
  show({375, 812}, false, [&left] { ++left; });
  typePrompt("kept");
  tap("back");
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(platform::ui::KeyboardNotifications::shared().isVisible()) << "focus goes first";
  // The first screen is removed before the second is shown; both use the same model.
  host_.reset();
  loop_.runUntilIdle();

  show();
  typePrompt("kept");
  tap("back");
  EXPECT_FALSE(shows("ai.generator"));
}

// A pad gets four columns whatever its shape: 768 × 1366 is about as narrow as 375 × 667, near
// 0.56, yet only the phone gets two. A phone of 600 × 800, at 0.75, is wide enough for four. A
// width of zero gives two.
TEST_F(AIScreenTest, GridColumnsFollowTheScreenShape) {
  struct Case {
    platform::ui::Size size;
    bool pad;
    int columns;
  };
  for (const auto& c : {Case{{375, 812}, false, 2}, Case{{375, 667}, false, 2}, Case{{600, 800}, false, 4},
                        Case{{768, 1366}, true, 4}, Case{{0, 812}, false, 2}, Case{{1, 1}, false, 4}})
    EXPECT_EQ(AIGenerationView::gridColumns(c.size, c.pad), c.columns) << c.size.width << "x" << c.size.height;
}

// The markup splits into three runs: "Left: ", "3" and " today". Only the middle one is coloured,
// #1CB0F6 being 28, 176, 246. A text without {0} comes back as it is, and the placeholder loses
// its sprite tag together with the blank after it.
TEST_F(AIScreenTest, TheCreditsLineShowsTheCountInColourAndNoBoldTags) {
  const auto text = AIGenerationView::remainingCreditsText("Left: <color=#1CB0F6><b>{0}</b></color> today", 3);
  EXPECT_EQ(text.plainText(), "Left: 3 today");
  ASSERT_EQ(text.runs.size(), 3u);
  EXPECT_EQ(text.runs[1].color, platform::ui::Color::rgb(28, 176, 246));
  EXPECT_EQ(AIGenerationView::remainingCreditsText("No count here", 3).plainText(), "No count here");
  EXPECT_EQ(AIGenerationView::placeholderText("<sprite name=\"magic_wand\"> Describe"), "Describe");
}

// Works on the level functions alone, with no screen or clock.
TEST(ShimmerPixelGridTest, ATickReshadesAtMostSixteenLightSquares) {
  // A fixed seed makes each run draw the same levels, so the check that something changed cannot
  // fail by chance from one run to the next.
  platform::RandomSource::setShared(std::make_shared<platform::SeededRandom>(7));
  auto values = ShimmerPixelGrid::randomValues();
  for (int tick = 0; tick < 50; ++tick) {
    const auto next = ShimmerPixelGrid::shuffled(values);
    int changed = 0;
    for (std::size_t i = 0; i < next.size(); ++i) {
      // Adds 1 for each square whose level differs. Sixteen picks may hit a square twice, so the
      // total can be below 16 but not above it.
      changed += next[i] != values[i];
      EXPECT_GE(next[i], 0.5);
      EXPECT_LE(next[i], 1.0);
    }
    EXPECT_LE(changed, ShimmerPixelGrid::kShadesPerTick);
    EXPECT_GT(changed, 0);
    values = next;
  }
  // The source is shared by the process; without this, later tests would go on drawing from the
  // seeded one.
  platform::RandomSource::setShared(nullptr);
}

// Compares three renderings: at the start, 0.04 s later and 0.11 s later. The first step is
// shorter than a tick, and the two together are longer than one.
TEST_F(AIScreenTest, TheShimmerChangesEveryTenthOfASecondOfTheSharedClock) {
  makeModel();
  credits().setCount(1);
  show();
  typePrompt("shimmer");
  tap("ai.generate.credit");
  const auto cell = frameOf("ai.pending.shimmer");
  ASSERT_GT(cell.width(), 0);
  const auto before = driver_->render();
  driver_->advance(0.04);
  driver_->settle();
  const auto soon = driver_->render();
  driver_->advance(0.07);
  driver_->settle();
  const auto after = driver_->render();
  // Samples the cell in steps of a sixteenth of its size, about two points per square each way, so
  // a change in one square is seen. Starting 4 pixels inside the cell keeps its border and
  // neighbours out of the comparison.
  const auto differs = [&](const platform::ui::Bitmap& a, const platform::ui::Bitmap& b) {
    for (double y = cell.minY() + 4; y < cell.maxY() - 4; y += cell.height() / 16)
      for (double x = cell.minX() + 4; x < cell.maxX() - 4; x += cell.width() / 16)
        if (a.pixel(static_cast<int>(x), static_cast<int>(y)) != b.pixel(static_cast<int>(x), static_cast<int>(y)))
          return true;
    return false;
  };
  EXPECT_FALSE(differs(before, soon)) << "no change within a tick";
  EXPECT_TRUE(differs(soon, after)) << "a tick re-shades squares";
}

// Both the model and the screen could take up a left-over generation, so the number of prompts
// sent shows how many of them did.
TEST_F(AIScreenTest, AResumedGenerationIsPolledByOneTaskOnly) {
  // Written before makeModel(), since the model resumes what it finds in the defaults.
  defaults_.setData(Model::kPendingKey, [] {
    const std::string text = Model::encodePending({{"A1", "a left-over fox"}});
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }());
  makeModel();
  credits().setCount(1);
  show();  // the screen uses the same model
  loop_.runUntilIdle();
  // One entry means one request, with the stored prompt.
  EXPECT_EQ(prompts_, std::vector<std::string>{"a left-over fox"});
  EXPECT_EQ(credits().count().get(), 1) << "resuming charges nothing";
  EXPECT_TRUE(shows("ai.pending.A1"));
}

// Uses the fixture's real client over loopback in place of the scripted generation, so the whole
// path from request to saved drawing runs.
TEST_F(AIScreenTest, EndToEndOverLoopbackTheShimmerBecomesATileThatOpens) {
  makeModel([this](std::string prompt) { return client_->generateDrawing(std::move(prompt)); });
  credits().setCount(1);
  show();
  typePrompt("a lighthouse");
  tap("ai.generate.credit");
  EXPECT_TRUE(shows("ai.pending.shimmer"));
  // The answers come over a real connection, so the test waits for the pending list to empty and
  // not for a set time.
  loop_.runUntil([&] { return model().pending().get().empty(); }, true);
  settle();
  ASSERT_EQ(model().created().get().size(), 1u);
  // The id is chosen by the service, so it is read from the model.
  const auto id = model().created().get()[0].id;
  ASSERT_TRUE(shows("ai.created." + id));
  tap("ai.created." + id);
  tap("preview.play");
  EXPECT_TRUE(coverShows(id + "|a lighthouse|none"));
}

// The request is accepted each time, and it is the status query that fails: by an HTTP error, by a
// body that is not JSON, or by a reported failure. All three must end in the same failed cell.
TEST_F(AIScreenTest, ACreationServiceThatFailsLeavesTheCellFailedAndLosesNoCredit) {
  platform::test::LoopbackServer broken;
  broken.on("POST", "/img-gen/request",
            platform::test::LoopbackAnswer::text("{\"ml_request_id\":\"r1\",\"status\":\"queued\"}"));
  struct Case {
    const char* name;
    platform::test::LoopbackAnswer status;
  };
  const Case cases[] = {{"500", platform::test::LoopbackAnswer::text("oops", 500)},
                        {"garbage", platform::test::LoopbackAnswer::text("<html>not json")},
                        {"failed", platform::test::LoopbackAnswer::text(
                                       R"({"ml_request_id":"r1","status":"failed","error_message":"x"})")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the answer of the previous case for the same path.
    broken.on("GET", "/img-gen/request/r1", c.status);
    auto config = configuration();
    // Only the creation service is redirected; the rest of the configuration stays the fixture's.
    config.creationBase = broken.baseURL();
    auto client = std::make_shared<ContentClient>(config);
    defaults_.remove(Model::kPendingKey);
    // The lambda shares ownership of the client, which keeps it alive for as long as the model may
    // call it.
    makeModel([client](std::string prompt) { return client->generateDrawing(std::move(prompt)); });
    credits().setCount(1);
    show();
    typePrompt("a broken fox");
    tap("ai.generate.credit");
    // The check for an empty list comes first, because [0] is valid only once the generation is
    // listed.
    loop_.runUntil([&] { return !model().pending().get().empty() && model().pending().get()[0].error; }, true);
    settle();
    EXPECT_TRUE(shows("ai.pending.retry"));
    tap("ai.pending.close");
    // The count went from 1 to 0 at the start, and closing the failed cell brings it back to 1.
    EXPECT_EQ(credits().count().get(), 1);
    host_.reset();
    loop_.runUntilIdle();
    Model::setShared(nullptr);
  }
}

// Compares whole renderings with stored images, so whatever could vary is fixed: the random source
// is seeded for the shimmer, and the texts are real sentences because their length shapes the
// layout.
class AIScreenGoldenTest : public AIScreenTest {
 protected:
  void SetUp() override {
    AIScreenTest::SetUp();
    platform::RandomSource::setShared(std::make_shared<platform::SeededRandom>(62));
    // Set after the base SetUp, which installs a lookup of its own.
    OverlayStrings::setLookup([](std::string_view key) -> std::string {
      if (key == "ai_generation_title") return "Turn words into pixels";
      if (key == "ai_generation_input_placeholder") return "<sprite name=\"magic_wand\"> Describe a picture";
      if (key == "ai_generation_generate") return "Generate";
      if (key == "ai_generation_generate_rv") return "Watch a video";
      if (key == "ai_generation_failed") return "Something went wrong.";
      if (key == "button_retry") return "Retry";
      return std::string(key);
    });
  }
  void TearDown() override {
    platform::RandomSource::setShared(nullptr);
    AIScreenTest::TearDown();
  }
  ::testing::AssertionResult matchesGolden(const std::string& name) {
    // The expected image lies in the golden folder beside this source; the path for the actual one
    // is in a separate output folder. The name must be unique across these tests, as it picks both
    // files.
    return platform::test::matchesGoldenImage(driver_->render(),
                                              platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                              std::filesystem::path(DOTWELL_CREATE_ACTUAL_DIR) / (name + ".png"),
                                              {.pixel = 2, .looseShare = 0.004, .block = 3});
  }
};

// The welcome view is compared before typePrompt() covers it with the panel.
TEST_F(AIScreenGoldenTest, PhoneWelcomeAndGeneratorWithoutCredits) {
  makeModel();
  credits().setCount(0);
  show();
  EXPECT_TRUE(matchesGolden("phone_welcome"));
  typePrompt("a red fox");
  EXPECT_TRUE(matchesGolden("phone_generator_no_credits"));
}

TEST_F(AIScreenGoldenTest, PadGridOfARunningAndAFailedGeneration) {
  makeModel();
  credits().setCount(2);
  show({1024, 768}, true);
  // Starts both generations on the model directly, so the panel stays closed for the first image.
  model().start("a failing fox", AIGenerationSource::credit);
  model().start("a shimmering fox", AIGenerationSource::credit);
  // Lets both reach generations_ before one is failed. Index 0 is the first started; the second is
  // left unanswered and goes on shimmering.
  loop_.runUntilIdle();
  generations_.fail(0);
  settle();
  EXPECT_TRUE(matchesGolden("pad_grid"));
  typePrompt("a red fox");
  EXPECT_TRUE(matchesGolden("pad_generator_with_credits"));
}

TEST_F(AIScreenGoldenTest, AWrappedTitleIsCentredOnTheScreen) {
  // The title breaks into two lines in its frame: both sit in the middle of the screen, on the
  // welcome view and on the generator panel.
  OverlayStrings::setLookup([](std::string_view key) -> std::string {
    if (key == "ai_generation_title") return "Turn your words into pixel art";
    return std::string(key);
  });
  makeModel();
  credits().setCount(0);
  show();
  // Returns the middle of the title's dark pixels and the middle of its frame. The rows come from
  // the frame, but the columns cover the full width, so ink that spills out of the frame counts as
  // well.
  const auto inkCentres = [&](const std::string& id) {
    const platform::ui::Rect title = frameOf(id);
    const platform::ui::Bitmap shot = driver_->render();
    int minX = shot.width(), maxX = -1;
    for (int y = static_cast<int>(title.minY()); y < static_cast<int>(title.maxY()); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const auto p = shot.pixel(x, y);
        // A pixel is ink when all three channels are below 120, which leaves out the light
        // background and strongly coloured parts.
        if (p.r < 120 && p.g < 120 && p.b < 120) minX = std::min(minX, x), maxX = std::max(maxX, x);
      }
    // The 1 accounts for the width of the last pixel: ink from column 100 to column 274 spans 100
    // to 275, with its middle at 187.5.
    return std::pair{(minX + maxX + 1) / 2.0, title.midX()};
  };
  for (const char* id : {"ai.welcome.title", "ai.generator.title"}) {
    // The panel is opened only for the second title, after the welcome title has been measured.
    if (std::string(id) == "ai.generator.title") typePrompt("a red fox");
    const auto [ink, frame] = inkCentres(id);
    // Ink may be a little off the frame's middle, as letters do not fill their width evenly; the
    // frame itself must be within half a point of 187.5.
    EXPECT_NEAR(ink, frame, 2.5) << id;
    EXPECT_NEAR(frame, 375 / 2.0, 0.5) << id;
  }
}

}  // namespace
}  // namespace dotwell::test
