// Identity, view state, lifecycle actions, observation and the environment.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Accessibility.h>
#include <Platform/UI/Declarative/ForwardedChanges.h>
#include <Platform/UI/Declarative/SafeArea.h>

#include <Platform/Core/Published.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace platform::ui::decl::test {
namespace {

/// What the views under test report back.
struct StateProbe {
  std::vector<std::string> log;
  std::optional<Binding<int>> childCount;
  std::optional<Binding<int>> rootKey;
  std::optional<Binding<bool>> rootShow;
};

struct CounterChild : View<CounterChild> {
  std::shared_ptr<StateProbe> probe;
  State<int> count{0};
  AnyView body() const {
    probe->childCount = count.binding();
    return Text("count " + std::to_string(*count))
        .accessibilityIdentifier("child")
        .onAppear([p = probe] { p->log.push_back("appear"); })
        .onDisappear([p = probe] { p->log.push_back("disappear"); });
  }
};

struct Root : View<Root> {
  std::shared_ptr<StateProbe> probe;
  bool useExplicitId = true;
  State<int> key{1};
  State<bool> show{true};
  AnyView body() const {
    probe->rootKey = key.binding();
    probe->rootShow = show.binding();
    AnyView child = CounterChild{{}, probe};
    if (useExplicitId) child = child.id(*key);
    return VStack({Text("key " + std::to_string(*key)), *show ? child : EmptyView()});
  }
};

class DeclarativeStateTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<StateProbe> probe = std::make_shared<StateProbe>();
};

TEST_F(DeclarativeStateTest, StateSurvivesParentRebuildsWhileTheIdentityStays) {
  show(Root{{}, probe, false});
  probe->childCount->set(5);
  settle();
  EXPECT_TRUE(showsText("count 5"));
  probe->rootKey->set(2);  // rebuilds the parent; the child keeps its place and type
  settle();
  EXPECT_TRUE(showsText("key 2"));
  EXPECT_TRUE(showsText("count 5"));
  EXPECT_EQ(probe->log, (std::vector<std::string>{"appear"}));
}

TEST_F(DeclarativeStateTest, ANewExplicitIdResetsStateAndRunsAppearAgain) {
  show(Root{{}, probe, true});
  probe->childCount->set(7);
  settle();
  EXPECT_TRUE(showsText("count 7"));
  probe->rootKey->set(1);  // the same id: nothing resets
  settle();
  EXPECT_TRUE(showsText("count 7"));
  probe->rootKey->set(2);
  settle();
  EXPECT_TRUE(showsText("count 0"));
  EXPECT_EQ(probe->log, (std::vector<std::string>{"appear", "disappear", "appear"}));
}

TEST_F(DeclarativeStateTest, RemovingAViewDropsItsStateAndRunsDisappear) {
  show(Root{{}, probe, false});
  probe->childCount->set(3);
  settle();
  probe->rootShow->set(false);
  settle();
  EXPECT_EQ(host->findNode("child"), nullptr);
  probe->rootShow->set(true);
  settle();
  EXPECT_TRUE(showsText("count 0"));
  EXPECT_EQ(probe->log, (std::vector<std::string>{"appear", "disappear", "appear"}));
}

struct ChangeWatcher : View<ChangeWatcher> {
  std::shared_ptr<std::vector<std::pair<int, int>>> changes;
  std::shared_ptr<std::optional<Binding<int>>> value;
  State<int> v{10};
  AnyView body() const {
    *value = v.binding();
    return Text(std::to_string(*v)).onChange<int>(*v, [c = changes](const int& o, const int& n) {
      c->emplace_back(o, n);
    });
  }
};

TEST_F(DeclarativeStateTest, OnChangeSeesOldAndNewButNeverTheFirstValue) {
  auto changes = std::make_shared<std::vector<std::pair<int, int>>>();
  auto value = std::make_shared<std::optional<Binding<int>>>();
  show(ChangeWatcher{{}, changes, value});
  EXPECT_TRUE(changes->empty());
  (*value)->set(10);  // rebuilt with an equal value
  settle();
  EXPECT_TRUE(changes->empty());
  (*value)->set(11);
  settle();
  (*value)->set(15);
  settle();
  EXPECT_EQ(*changes, (std::vector<std::pair<int, int>>{{10, 11}, {11, 15}}));
}

struct TaskView : View<TaskView> {
  std::shared_ptr<std::vector<std::string>> log;
  int id = 0;
  AnyView body() const {
    auto job = [log = log, id = id]() -> Task<void> {
      log->push_back("start " + std::to_string(id));
      try {
        co_await platform::sleep(std::chrono::seconds(10));
        log->push_back("done " + std::to_string(id));
      } catch (...) {
        log->push_back("cancelled " + std::to_string(id));
        throw;
      }
    };
    return Text("task").task(id, job);
  }
};

struct TaskHost : View<TaskHost> {
  std::shared_ptr<std::vector<std::string>> log;
  std::shared_ptr<std::optional<Binding<int>>> mode;  // 0: hidden, n: task id n
  State<int> m{1};
  AnyView body() const {
    *mode = m.binding();
    return VStack({*m == 0 ? EmptyView() : AnyView(TaskView{{}, log, *m})});
  }
};

TEST_F(DeclarativeStateTest, TaskStartsOnAppearRestartsOnANewIdAndIsCancelledOnDisappear) {
  auto log = std::make_shared<std::vector<std::string>>();
  auto mode = std::make_shared<std::optional<Binding<int>>>();
  show(TaskHost{{}, log, mode});
  loop.runUntilIdle();
  EXPECT_EQ(*log, (std::vector<std::string>{"start 1"}));
  // Cancellation reaches a task through its executor, so the order of the two lines after a
  // restart is not fixed.
  const auto sorted = [&] {
    auto copy = *log;
    std::sort(copy.begin(), copy.end());
    return copy;
  };
  (*mode)->set(2);
  settle();
  loop.runUntilIdle();
  EXPECT_EQ(sorted(), (std::vector<std::string>{"cancelled 1", "start 1", "start 2"}));
  (*mode)->set(0);
  settle();
  loop.runUntilIdle();
  driver.advance(20);
  EXPECT_EQ(sorted(), (std::vector<std::string>{"cancelled 1", "cancelled 2", "start 1", "start 2"}));
}

class Store : public ObservableObject {
 public:
  Store() { observe(title); }
  Published<std::string> title{"first"};
};

struct StoreView : View<StoreView> {
  ObservedObject<Store> store;
  AnyView body() const { return Text(store->title.get()); }
};

struct EnvStoreView : View<EnvStoreView> {
  EnvironmentObject<Store> store;
  AnyView body() const { return Text("env " + store->title.get()); }
};

TEST_F(DeclarativeStateTest, APublishedChangeRebuildsObservingViews) {
  auto store = std::make_shared<Store>();
  show(VStack({StoreView{{}, store}, AnyView(EnvStoreView{}).environmentObject(store)}));
  EXPECT_TRUE(showsText("first"));
  EXPECT_TRUE(showsText("env first"));
  store->title = "second";
  settle();
  EXPECT_TRUE(showsText("second"));
  EXPECT_TRUE(showsText("env second"));
}

// Shows two stores' titles joined; announces nothing of its own.
class JoinedStores : public ObservableObject {
 public:
  JoinedStores(std::shared_ptr<Store> a, std::shared_ptr<Store> b)
      : a_(std::move(a)), b_(std::move(b)), forwarding_(forwardChanges(*this, *a_, *b_)) {}
  std::string text() const { return a_->title.get() + "+" + b_->title.get(); }

 private:
  std::shared_ptr<Store> a_, b_;
  std::vector<platform::AnyCancellable> forwarding_;
};

struct JoinedStoresView : View<JoinedStoresView> {
  ObservedObject<JoinedStores> joined;
  AnyView body() const { return Text(joined->text()); }
};

TEST_F(DeclarativeStateTest, AForwardingObjectRebuildsItsViewsOnEveryForwardedChangeUntilItGoes) {
  auto a = std::make_shared<Store>();
  auto b = std::make_shared<Store>();
  auto joined = std::make_shared<JoinedStores>(a, b);
  int announced = 0;
  auto counting = joined->objectWillChange().sink([&announced](const int&) { ++announced; });
  show(JoinedStoresView{{}, joined});
  EXPECT_TRUE(showsText("first+first"));
  a->title = "a2";
  settle();
  EXPECT_TRUE(showsText("a2+first"));
  b->title = "b2";
  settle();
  EXPECT_TRUE(showsText("a2+b2"));
  EXPECT_EQ(announced, 2);
  // Once the forwarding object is gone its stores' changes reach nobody (and touch nothing freed).
  counting.cancel();
  show(Text("other"));
  joined.reset();
  a->title = "a3";
  b->sendChange();
  settle();
  EXPECT_TRUE(showsText("other"));
}

TEST_F(DeclarativeStateTest, AMissingEnvironmentObjectIsAClearError) {
  EnvStoreView v;
  EXPECT_THROW(v.store.get(), std::logic_error);
}

struct ScaleReader : View<ScaleReader> {
  Environment<DesignScaleKey> ds;
  Environment<ScreenSizeKey> screen;
  AnyView body() const {
    return Text(std::to_string(*ds).substr(0, 4) + " " + std::to_string(static_cast<int>(screen->width)) + "x" +
                std::to_string(static_cast<int>(screen->height)));
  }
};

TEST_F(DeclarativeStateTest, EnvironmentValuesHaveDefaultsAndFlowDown) {
  show(VStack({ScaleReader{},
               AnyView(ScaleReader{}).environment<DesignScaleKey>(1.04).environment<ScreenSizeKey>({390, 844})}));
  EXPECT_TRUE(showsText("1.00 375x812"));
  EXPECT_TRUE(showsText("1.04 390x844"));
  host->transformEnvironment([](EnvironmentValues& e) { e.set<DesignScaleKey>(2); });
  settle();
  EXPECT_TRUE(showsText("2.00 375x812"));
  EXPECT_TRUE(showsText("1.04 390x844"));  // the nearer value wins
}

// Environment changes laid round one another: the one nearer the content wins a key both set,
// and a change that reads the environment sees what the ones outside it set.
TEST_F(DeclarativeStateTest, ChainedEnvironmentChangesApplyFromTheOutsideIn) {
  const auto doubled = [](EnvironmentValues& e) { e.set<DesignScaleKey>(e.get<DesignScaleKey>() * 2); };
  show(VStack({
      AnyView(ScaleReader{}).environment<DesignScaleKey>(1.04).environment<DesignScaleKey>(3),
      AnyView(ScaleReader{})
          .environment<DesignScaleKey>(1.5)
          .environment<ScreenSizeKey>({390, 844})
          .environment<DesignScaleKey>(3),
      AnyView(ScaleReader{}).transformEnvironment(doubled).environment<DesignScaleKey>(1.25),
  }));
  EXPECT_TRUE(showsText("1.04 375x812"));
  EXPECT_TRUE(showsText("1.50 390x844"));
  EXPECT_TRUE(showsText("2.50 375x812"));
}

// Values set anew but equal are told apart from changed ones, so what an environment modifier
// hands down again can stay shared with what it handed down before.
TEST_F(DeclarativeStateTest, EnvironmentValuesSetAnewCompareByValue) {
  struct ActionKey {
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
  };
  EnvironmentValues base;
  base.set<DesignScaleKey>(2);
  const std::function<void()> action = [] {};
  struct Case {
    const char* name;
    std::function<void(EnvironmentValues&)> first, second;
    bool equal;
  };
  const Case cases[] = {
      {"same comparable value",
       [](EnvironmentValues& e) {
         e.set<ScreenSizeKey>({390, 844});
       },
       [](EnvironmentValues& e) {
         e.set<ScreenSizeKey>({390, 844});
       },
       true},
      {"other value",
       [](EnvironmentValues& e) {
         e.set<ScreenSizeKey>({390, 844});
       },
       [](EnvironmentValues& e) {
         e.set<ScreenSizeKey>({390, 840});
       },
       false},
      {"a key only one sets",
       [](EnvironmentValues& e) {
         e.set<ScreenSizeKey>({390, 844});
       },
       [](EnvironmentValues&) {}, false},
      {"one value that cannot be compared", [&](EnvironmentValues& e) { e.set<ActionKey>(action); },
       [&](EnvironmentValues& e) { e.set<ActionKey>(action); }, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EnvironmentValues a = base, b = base;
    k.first(a);
    k.second(b);
    EXPECT_EQ(a.holdsEqualValues(b), k.equal);
    EXPECT_EQ(b.holdsEqualValues(a), k.equal);
    EXPECT_EQ(b.sharedWith(a).sharesValuesWith(a), k.equal);
  }
  EnvironmentValues copy = base;
  copy.set<ActionKey>(action);
  const EnvironmentValues shared = copy;
  EXPECT_TRUE(shared.holdsEqualValues(copy));  // the very same value is equal to itself
}

struct BottomInsetReader : View<BottomInsetReader> {
  Environment<SafeAreaInsetsKey> insets;
  AnyView body() const { return Text("bottom " + std::to_string(static_cast<int>(insets->bottom))); }
};

TEST_F(DeclarativeStateTest, SafeAreaInsetsComeFromTheDeviceUnlessARootSetsThem) {
  DeviceProfile::setCurrent(TestDriver::customDevice({200, 300}, 1, {.top = 20, .bottom = 34}));
  show(VStack({BottomInsetReader{}, AnyView(BottomInsetReader{}).environment<SafeAreaInsetsKey>({.bottom = 0})}));
  EXPECT_TRUE(showsText("bottom 34"));
  EXPECT_TRUE(showsText("bottom 0"));
}

struct HiddenReader : View<HiddenReader> {
  std::string name;
  Environment<AccessibilityHiddenKey> hidden;
  explicit HiddenReader(std::string n) : name(std::move(n)) {}
  AnyView body() const { return Text(name + (*hidden ? " hidden" : " shown")); }
};

TEST_F(DeclarativeStateTest, AccessibilityHiddenCoversTheSubtreeAndCannotBeUndoneBelow) {
  show(VStack({
      accessibilityHidden(AnyView(HiddenReader("decor"))),
      accessibilityHidden(accessibilityHidden(AnyView(HiddenReader("inner")), false)),
      AnyView(HiddenReader("label")),
  }));
  EXPECT_TRUE(showsText("decor hidden"));  // still drawn
  EXPECT_TRUE(showsText("inner hidden"));
  EXPECT_TRUE(showsText("label shown"));
}

// A leaf that counts its builds, and a parent that shows the same description of it on every
// rebuild of its own, under an environment of its choosing.
struct HeldLeafProbe {
  int builds = 0;
  std::optional<Binding<int>> leafCount;
  std::optional<Binding<int>> parentTick;
};

struct HeldLeaf : View<HeldLeaf> {
  std::shared_ptr<HeldLeafProbe> probe;
  State<int> count{0};
  Environment<DesignScaleKey> ds;
  AnyView body() const {
    ++probe->builds;
    probe->leafCount = count.binding();
    return Text("leaf " + std::to_string(*count) + " at " + std::to_string(*ds));
  }
};

struct HoldsItsLeaf : View<HoldsItsLeaf> {
  std::shared_ptr<HeldLeafProbe> probe;
  AnyView leaf;
  State<int> tick{0};
  AnyView body() const {
    probe->parentTick = tick.binding();
    return VStack({Text("tick " + std::to_string(*tick)), leaf});
  }
};

// A parent rebuilt by its own state hands its child the description it already shows: the child
// is not built again. Its own state, or another environment, still rebuilds it.
TEST_F(DeclarativeStateTest, AChildHandedTheDescriptionItShowsIsNotBuiltAgain) {
  auto probe = std::make_shared<HeldLeafProbe>();
  HeldLeaf leaf;
  leaf.probe = probe;
  HoldsItsLeaf parent;
  parent.probe = probe;
  parent.leaf = AnyView(std::move(leaf));
  show(AnyView(std::move(parent)));
  ASSERT_EQ(probe->builds, 1);
  probe->parentTick->set(1);
  settle();
  EXPECT_TRUE(showsText("tick 1"));
  EXPECT_EQ(probe->builds, 1);

  probe->leafCount->set(5);
  settle();
  EXPECT_TRUE(showsText("leaf 5 at 1.000000"));
  EXPECT_EQ(probe->builds, 2);

  // Changed in one turn with the parent's: the leaf is built once, with its new count.
  probe->parentTick->set(2);
  probe->leafCount->set(6);
  settle();
  EXPECT_TRUE(showsText("leaf 6 at 1.000000"));
  EXPECT_EQ(probe->builds, 3);

  host->transformEnvironment([](EnvironmentValues& e) { e.set<DesignScaleKey>(2); });
  settle();
  EXPECT_TRUE(showsText("leaf 6 at 2.000000"));
  EXPECT_EQ(probe->builds, 4);
}

}  // namespace
}  // namespace platform::ui::decl::test

namespace platform::ui::decl::test {
namespace {

// Something whose going away runs the main loop for a while, as a blocking join of a task does
// (a video's cancelled fetch): a change it makes on its way out is run by that nested loop while
// the tree is still being rebuilt.
struct LoopingGuard {
  std::function<void()> onGone;
  ~LoopingGuard() {
    if (onGone) onGone();
    RunLoop::main().runUntilIdle();
  }
};

struct NestedLoopScreen : View<NestedLoopScreen> {
  std::shared_ptr<StateProbe> probe;
  State<bool> show{true};
  State<int> count{0};
  AnyView body() const {
    probe->rootShow = show.binding();
    probe->childCount = count.binding();
    AnyView label = Text("count " + std::to_string(*count));
    if (!*show) return label;
    auto guard = std::make_shared<LoopingGuard>();
    guard->onGone = [binding = count.binding()] { binding.set(binding.get() + 1); };
    return VStack({label, AnyView(Color::rgb(255, 0, 0)).onAppear([guard] {})});
  }
};

TEST_F(DeclarativeStateTest, AChangeMadeWhileANestedLoopRunsInsideARebuildIsShown) {
  show(NestedLoopScreen{{}, probe});
  ASSERT_TRUE(showsText("count 0"));
  probe->rootShow->set(false);
  // Only the loop runs the rebuilds here, as in the app.
  driver.advance(0.1);
  EXPECT_EQ(probe->childCount->get(), 1);
  EXPECT_TRUE(showsText("count 1")) << describeTree(*host->rootNode());
  EXPECT_FALSE(host->hasPendingUpdate());
  // And the screen goes on following its state.
  probe->childCount->set(5);
  driver.advance(0.1);
  EXPECT_TRUE(showsText("count 5"));
}

}  // namespace
}  // namespace platform::ui::decl::test
