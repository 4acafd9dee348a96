/*
 * Checks how library and app values convert into each other, and how long library observations
 * stay open. The conversion tests compare results directly or through tables of cases. The
 * observation tests put a counting flow under a publisher, a status stream or a wait for a
 * terminal status, and run a `TestLoop` so that deliveries and time-outs happen at points the test
 * chooses. The flow's started and closed counts then show whether an observation was shared, kept
 * open or closed.
 */
#include <MurraKitExtension/ActionStatus.h>
#include <MurraKitExtension/MurraCollectionBuilders.h>
#include <MurraKitExtension/MurraStateReaders.h>
#include <MurraKitExtension/PublishableState.h>
#include <MurraKitExtension/SynchronizableData.h>

#include <Platform/Core/StateFlow.h>
#include <Platform/TestSupport/TestLoop.h>

#include <v2/action/ActionStatus.h>
#include <v2/ios/MurraNetworkException.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell {
namespace {

using namespace std::chrono_literals;

// ---- Statuses and errors -------------------------------------------------------------------

/// An error whose cause is the exception being handled when it is made.
class ExtensionErrorWithCause final : public std::runtime_error, public std::nested_exception {
 public:
  // `std::nested_exception` captures the current exception in its default constructor, so this
  // must run inside a handler to have a cause.
  explicit ExtensionErrorWithCause(const std::string& message) : std::runtime_error(message) {}
};

// Throws and catches the cause so that it is the current exception while the outer error is made.
// Made outside the handler, the error would carry a null cause.
murra::v2::action::ActionError extensionErrorWithCause(const std::string& message, const std::string& cause) {
  try {
    throw std::runtime_error(cause);
  } catch (...) {
    return std::make_shared<ExtensionErrorWithCause>(message);
  }
}

TEST(ActionStatusTests, LibraryStatusesBecomeAppStatusesWithTheirErrors) {
  EXPECT_EQ(asAppStatus(MurraActionStatusIdle::shared()), ActionStatus::idle());
  EXPECT_EQ(asAppStatus(MurraActionStatusExecuting::shared()), ActionStatus::executing());
  EXPECT_EQ(asAppStatus(MurraActionStatusSucceeded::shared()), ActionStatus::succeeded());

  // `httpCode` does two jobs: its value is the expected code, and its presence says that the error
  // must be a network error.
  struct Case {
    const char* name;
    murra::v2::action::ActionError error;
    std::optional<std::string> description;
    std::optional<std::string> failureReason;
    std::optional<std::int64_t> httpCode;
  };
  // With no message, the description starts with the line break before "Reason:". With both a
  // message and a cause, it holds the message alone and the cause shows up just in
  // `failureReason`. With neither, there is no description at all, not an empty one.
  const std::vector<Case> cases = {
      {"message only", std::make_shared<murra::v2::action::MessageError>("post gone"), "Message: post gone",
       std::nullopt, std::nullopt},
      {"cause only", extensionErrorWithCause("", "disk full"), "\nReason: disk full", "disk full", std::nullopt},
      {"message and cause", extensionErrorWithCause("write failed", "disk full"), "Message: write failed", "disk full",
       std::nullopt},
      {"neither", std::make_shared<murra::v2::action::MessageError>(""), std::nullopt, std::nullopt, std::nullopt},
      {"network exception", std::make_shared<MurraNetworkException>(404, "not_found", "no such post"),
       "Message: Network exception. code 404 | kind not_found | message no such post", std::nullopt, 404},
  };
  for (const auto& c : cases) {
    const ActionStatus status = asAppStatus(MurraActionStatusFailed(c.error));
    const ActionExecutorError* error = status.error();
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(error, nullptr) << c.name;
    EXPECT_TRUE(status.isTerminal()) << c.name;
    EXPECT_EQ(error->errorDescription(), c.description) << c.name;
    EXPECT_EQ(error->failureReason(), c.failureReason) << c.name;
    // The cast has to succeed for the 404 case and fail for the other four, so an ordinary error
    // must not turn into a network one.
    const auto* network = dynamic_cast<const ActionExecutorNetworkError*>(error);
    EXPECT_EQ(network != nullptr, c.httpCode.has_value()) << c.name;
    if (network != nullptr) {
      EXPECT_EQ(network->httpCode(), *c.httpCode);
      EXPECT_EQ(network->overHttpErrorKind(), "not_found");
    }
  }
}

// ---- Collections ---------------------------------------------------------------------------

TEST(MurraCollectionTests, EachPostCaseBuildsItsLibraryCollection) {
  using P = MurraCollection::Post;
  // Expected values are held through the base type, so collections of different kinds fit in one
  // table.
  struct Case {
    P collection;
    std::shared_ptr<const MurraKitMurraEntityCollectionPost> expected;
  };
  // Uses the aliasing constructor with an empty owner: the pointer refers to the library's shared
  // object but never deletes it. An ordinary `shared_ptr` to that address would try to free an
  // object it does not own.
  const auto held = [](const auto& shared) {
    return std::shared_ptr<const MurraKitMurraEntityCollectionPost>(std::shared_ptr<void>{}, &shared);
  };
  // The table passes this filter by address, so it is declared first and thus destroyed after the
  // table.
  const MurraAuthorFilterProfile profileFilter(MurraLocalId("pr"));
  const std::vector<Case> cases = {
      {P::bookmarked(), std::make_shared<MurraKitMurraEntityCollectionPostBookmarked>()},
      {P::bookmarked("book", MurraAuthorFilter::me()),
       std::make_shared<MurraKitMurraEntityCollectionPostBookmarked>(std::optional<std::string>("book"),
                                                                     &MurraAuthorFilterMe::shared())},
      {P::bookmarked(std::nullopt, MurraAuthorFilter::profile("pr")),
       std::make_shared<MurraKitMurraEntityCollectionPostBookmarked>(std::nullopt, &profileFilter)},
      {P::category("c9"), std::make_shared<MurraKitMurraEntityCollectionPostCategory>(MurraKitMurraRemoteId("c9"))},
      {P::customList("cl_1", {"r1", "r2"}),
       std::make_shared<MurraKitMurraEntityCollectionPostCustomList>(
           MurraLocalId("cl_1"),
           std::vector<MurraKitMurraRemoteId>{MurraKitMurraRemoteId("r1"), MurraKitMurraRemoteId("r2")})},
      {P::mightLike("p"), std::make_shared<MurraKitMurraEntityCollectionPostMightLike>(MurraLocalId("p"))},
      {P::mostLiked(MurraDateFilter::lastDaysFrom(7, 1700000000)),
       std::make_shared<MurraKitMurraEntityCollectionPostMostLiked>(MurraDateFilterLastDaysFrom(7, 1700000000))},
      {P::mostLiked(MurraDateFilter::allTime()),
       std::make_shared<MurraKitMurraEntityCollectionPostMostLiked>(MurraDateFilterAllTime::shared())},
      {P::postPlay("p"), std::make_shared<MurraKitMurraEntityCollectionPostPostPlay>(MurraLocalId("p"))},
      {P::similarPosts("p"), std::make_shared<MurraKitMurraEntityCollectionPostSimilarPosts>(MurraLocalId("p"))},
      {P::forProfile("pr"), std::make_shared<MurraKitMurraEntityCollectionPostForProfile>(MurraLocalId("pr"))},
      {P::query({"cat", "book"}),
       std::make_shared<MurraKitMurraEntityCollectionPostQuery>(MurraKitMurraSearchQuery("cat", "book"))},
      {P::myPosts(), held(MurraKitMurraEntityCollectionPostMyPosts::shared())},
      {P::forYou(), held(MurraKitMurraEntityCollectionPostForYou::shared())},
      {P::recent(), held(MurraKitMurraEntityCollectionPostRecent::shared())},
      {P::fromMyFollows(), held(MurraKitMurraEntityCollectionPostFromMyFollows::shared())},
      {P::dailyPosts(), held(MurraKitMurraEntityCollectionPostDailyPosts::shared())},
      {P::userMightLike(), held(MurraKitMurraEntityCollectionPostUserMightLike::shared())},
  };
  // Compares with `isEqual` because the built and the expected collection may be separate objects,
  // so their addresses say nothing. The descriptions are printed on failure, since the cases have
  // no names.
  for (const auto& c : cases) {
    const auto built = libraryCollection(c.collection);
    EXPECT_TRUE(built->isEqual(*c.expected)) << built->description() << " vs " << c.expected->description();
  }
  // The same app value always names the same library collection; different ones never do.
  EXPECT_FALSE(libraryCollection(P::mightLike("p"))->isEqual(*libraryCollection(P::similarPosts("p"))));
}

// Without a fourth argument the comment count stays absent instead of becoming zero; with 3 it is
// passed through. The checks after that go through the project, profile and comment overloads,
// each read back by its own accessor.
TEST(MurraCollectionTests, GetCollectionActionsCarryTheirCollectionAndCount) {
  const auto plain = getCollectionAction(MurraCollection::Post::forYou(), 20, true);
  EXPECT_EQ(plain->size(), 20);
  EXPECT_TRUE(plain->append());
  EXPECT_EQ(plain->nbComments(), std::nullopt);  // the library's default count applies
  EXPECT_TRUE(plain->postCollection()->isEqual(MurraKitMurraEntityCollectionPostForYou::shared()));
  EXPECT_EQ(getCollectionAction(MurraCollection::Post::recent(), 5, false, 3)->nbComments(), 3);

  const auto projects = getCollectionAction(MurraCollection::Project::myProjects(), 20, false);
  EXPECT_TRUE(projects->projectCollection()->isEqual(MurraKitMurraEntityCollectionProjectMyProjects::shared()));
  const auto followers = getCollectionAction(MurraCollection::Profile::followers("pr"), 10, false);
  EXPECT_TRUE(
      followers->profileCollection()->isEqual(MurraKitMurraEntityCollectionProfileFollowers(MurraLocalId("pr"))));
  const auto replies = getCollectionAction(MurraCollection::Comment::replies("c1"), 10, true);
  EXPECT_TRUE(replies->commentCollection()->isEqual(MurraKitMurraEntityCollectionCommentReplies(MurraLocalId("c1"))));
}

// The ids are given as "b", "a" so that sorting them would fail the test. The empty list shows
// that the status is kept when there is no data.
TEST(SynchronizableDataTests, IdListsKeepOrderAndStatus) {
  const MurraKitStateLocalIdArray ids({MurraLocalId("b"), MurraLocalId("a")}, MurraKitStateStatus::syncing());
  EXPECT_EQ(synchronizableData(ids), (MurraIdsData{{"b", "a"}, SyncStatus::syncing}));
  EXPECT_EQ(synchronizableData(MurraKitStateLocalIdArray({}, MurraKitStateStatus::toSync())),
            (MurraIdsData{{}, SyncStatus::toSync}));
  EXPECT_EQ(asAppStatus(MurraKitStateStatus::synced()), SyncStatus::synced);
}

// Absence is decided by comparing with a default rebuilt from the entity's own id, so each check
// here changes what that comparison sees: the id, a single flag or count, or the content.
TEST(SynchronizableDataTests, AnEntityTheLibraryHoldsNoneOfIsAbsent) {
  const MurraLocalId id("p1");
  const auto invalidLocal = MurraLocalIdCompanion::shared().INVALID();
  const auto invalidRemote = MurraKitMurraRemoteIdCompanion::shared().INVALID();
  const auto& posts = MurraKitMurraPostCompanion::shared();
  const auto heldPost = MurraKitMurraPost(id, MurraKitMurraRemoteId("r1"), {}, "pixel_drawing", "{}", "published", 1, 2,
                                          false, false, false, 0, 0, 0, MurraLocalId("author"), {});
  // The library's answers for ids it has no copy of: a read by local id, and by remote id.
  EXPECT_FALSE(heldEntity(posts.defaultPostId(id, invalidLocal)));
  // Here the post's own id is the invalid one as well; the default is rebuilt from that same id,
  // so the two are still equal.
  EXPECT_FALSE(heldEntity(posts.defaultPostId(invalidLocal, invalidLocal)));
  EXPECT_EQ(heldEntity(heldPost), heldPost);
  // A pending like on a post not stored yet already changes it: held.
  EXPECT_TRUE(heldEntity(
      posts.defaultPostId(id, invalidLocal)
          .doCopyPostId(id, invalidRemote, {}, "", "", "", 0, 0, true, false, false, 1, 0, 0, invalidLocal, {})));

  // The user's own profile id gets no special treatment: its default is absent, and the same id
  // with real fields is held.
  const auto& profiles = MurraKitMurraProfileCompanion::shared();
  EXPECT_FALSE(heldEntity(profiles.defaultId(profiles.MY_PROFILE_LOCAL_ID())));
  EXPECT_TRUE(heldEntity(MurraKitMurraProfile(profiles.MY_PROFILE_LOCAL_ID(), MurraKitMurraRemoteId("u1"), "ann", "ann",
                                              "", std::nullopt, 0, 0, 0, 0, false, false)));
  EXPECT_FALSE(heldEntity(
      MurraKitMurraCommentCompanion::shared().defaultCommentId(MurraLocalId("c1"), profiles.MY_PROFILE_LOCAL_ID())));
  // The id "p1" alone does not make a project held, because the default it is compared with copies
  // that id. The next check fills in two texts and leaves the remote id invalid, which is enough
  // to differ.
  EXPECT_FALSE(heldEntity(MurraKitMurraProject(id, invalidRemote, "", "", {}, 0, 0, "", std::nullopt)));
  EXPECT_TRUE(heldEntity(MurraKitMurraProject(id, invalidRemote, "pixel_drawing", "{}", {}, 0, 0, "", std::nullopt)))
      << "a project whose creation is still pending";

  // The status survives on its own: an absent post can still be reported as syncing.
  const auto read = synchronizableData(
      MurraKitState<MurraKitMurraPost>(posts.defaultPostId(id, invalidLocal), MurraKitStateStatus::syncing()));
  EXPECT_EQ(read, (MurraEntityData<MurraKitMurraPost>{std::nullopt, SyncStatus::syncing}));
}

// ---- Observation ---------------------------------------------------------------------------

/// A library-style state flow over a platform state flow that counts the observations it starts
/// and closes.
template <typename T>
class CountingExtensionFlow final : public MurraKitCStateFlow<T> {
 public:
  // `inner_` is built from `state_`, so `state_` must stay declared before it: members are
  // initialised in declaration order, whatever the order written here.
  explicit CountingExtensionFlow(T initial)
      : state_(std::move(initial)), inner_(murra::v2::ios::unmappedStateFlow(state_.asStateFlow())) {}

  T value() const override { return inner_->value(); }
  // Counts each observation as it starts and wraps the inner handle, so that closing it can be
  // counted too.
  std::shared_ptr<MurraKitCloseable> observeBlock(typename MurraKitCFlow<T>::Block block) override {
    ++started;
    return std::make_shared<Closing>(inner_->observeBlock(std::move(block)), closed);
  }
  void set(T v) { state_.setValue(std::move(v)); }

  int started = 0;
  // Shared with the handles given out, so that a handle closed after the flow is gone still has a
  // counter to write to.
  std::shared_ptr<std::atomic<int>> closed = std::make_shared<std::atomic<int>>(0);

 private:
  class Closing final : public MurraKitCloseable {
   public:
    Closing(std::shared_ptr<MurraKitCloseable> inner, std::shared_ptr<std::atomic<int>> count)
        : inner_(std::move(inner)), count_(std::move(count)) {}
    void close() override {
      // The exchange lets just the first `close` count, so a count of 1 means one observation
      // closed, however often its handle is closed. The inner handle gets every call.
      if (!done_.exchange(true)) ++*count_;
      inner_->close();
    }

   private:
    std::shared_ptr<MurraKitCloseable> inner_;
    std::shared_ptr<std::atomic<int>> count_;
    std::atomic<bool> done_{false};
  };

  platform::MutableStateFlow<T> state_;
  std::shared_ptr<MurraKitCStateFlow<T>> inner_;
};

using IdsFlow = CountingExtensionFlow<MurraKitStateLocalIdArray>;

// Takes the texts by value, so the loop can move them out without touching the caller's list.
MurraKitStateLocalIdArray extensionIds(std::vector<std::string> ids,
                                       MurraKitStateStatus status = MurraKitStateStatus::synced()) {
  std::vector<MurraLocalId> out;
  for (auto& id : ids) out.emplace_back(std::move(id));
  return MurraKitStateLocalIdArray(std::move(out), status);
}

// Follows the subscriber count through 1, 2, 1, 0 and back to 1. Observations should start when it
// rises from 0 and close when it returns there, not at the steps between.
TEST(FlowPublishableStateTests, ObservesWhileSubscribedAndAgainAfterResubscribing) {
  platform::test::TestLoop loop;
  auto flow = std::make_shared<IdsFlow>(extensionIds({"a"}));
  const auto state = asPublishableState(std::shared_ptr<MurraKitCStateFlow<MurraKitStateLocalIdArray>>(flow));
  EXPECT_EQ(state->value(), (MurraIdsData{{"a"}, SyncStatus::synced}));
  EXPECT_EQ(flow->started, 0);  // nothing observed before a subscriber arrives

  // The publisher's first value is the one current when it was obtained.
  const auto publisher = state->publisher();
  // Changes the flow between obtaining the publisher and subscribing to it, so the captured value
  // ("a") and the live one ("a", "b") differ and the checks below can tell them apart.
  flow->set(extensionIds({"a", "b"}, MurraKitStateStatus::syncing()));
  std::vector<MurraIdsData> first;
  std::vector<MurraIdsData> second;
  auto one = publisher.sink([&](const MurraIdsData& v) { first.push_back(v); });
  // This publisher is obtained after the change, so it begins with "a", "b".
  auto two = state->publisher().sink([&](const MurraIdsData& v) { second.push_back(v); });
  loop.runUntilIdle();
  // The second subscriber raised the count from 1 to 2, which starts nothing: both share one
  // observation.
  EXPECT_EQ(flow->started, 1);
  // Stops the test here if nothing arrived, as `front()` and `back()` on an empty vector are
  // undefined.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), (MurraIdsData{{"a"}, SyncStatus::synced}));
  EXPECT_EQ(first.back(), (MurraIdsData{{"a", "b"}, SyncStatus::syncing}));
  EXPECT_EQ(second.back(), (MurraIdsData{{"a", "b"}, SyncStatus::syncing}));

  // The count falls from 2 to 1, so the observation stays open and the other subscriber still
  // receives "c".
  one.cancel();
  flow->set(extensionIds({"c"}));
  loop.runUntilIdle();
  EXPECT_EQ(*flow->closed, 0);
  EXPECT_EQ(second.back(), (MurraIdsData{{"c"}, SyncStatus::synced}));
  EXPECT_NE(first.back(), second.back());  // the cancelled one heard nothing more

  // The last cancellation closes the observation within the call itself, which is why the count is
  // checked before the loop runs again.
  two.cancel();
  EXPECT_EQ(*flow->closed, 1);
  // Nobody is subscribed now, so "d" must not reach the old subscriber, whose last value stays
  // "c".
  flow->set(extensionIds({"d"}));
  loop.runUntilIdle();
  EXPECT_EQ(second.back(), (MurraIdsData{{"c"}, SyncStatus::synced}));

  std::vector<MurraIdsData> third;
  // Raises the count from 0 to 1 again, which needs a second observation. The value set in the
  // meantime is not lost, because a new publisher reads the flow's current value.
  auto three = state->publisher().sink([&](const MurraIdsData& v) { third.push_back(v); });
  loop.runUntilIdle();
  EXPECT_EQ(flow->started, 2);
  EXPECT_EQ(third.back(), (MurraIdsData{{"d"}, SyncStatus::synced}));
  three.cancel();
  EXPECT_EQ(*flow->closed, 2);
}

using StatusFlow = CountingExtensionFlow<std::shared_ptr<const MurraActionStatus>>;

// Wraps a shared status without owning it, through an empty owner, so that it can be the value of
// a flow of `shared_ptr`s.
std::shared_ptr<const MurraActionStatus> extensionStatus(const MurraActionStatus& shared) {
  return std::shared_ptr<const MurraActionStatus>(std::shared_ptr<void>{}, &shared);
}

// Covers the three ways a wait can end: with a status that was already terminal, with one that
// arrives during the wait, and with the time-out.
TEST(ActionStatusStreamTests, AwaitsTheFirstTerminalStatusOrTheTimeOut) {
  platform::test::TestLoop loop;

  // Already failed: answered at once.
  const auto begin = loop.clock().now();
  auto failedFlow = std::make_shared<StatusFlow>(
      std::make_shared<MurraActionStatusFailed>(std::make_shared<murra::v2::action::MessageError>("refused")));
  const auto failed = loop.await(awaitTerminalStatus(failedFlow, 30));
  ASSERT_TRUE(failed);
  ASSERT_NE(failed->error(), nullptr);
  EXPECT_EQ(failed->error()->message(), "refused");
  // The clock has not moved, so the answer came from the flow's current value and not from waiting
  // out any of the 30 seconds.
  EXPECT_EQ(loop.clock().now(), begin);
  // Even a wait that ends at once has opened an observation, and it must close it.
  EXPECT_EQ(*failedFlow->closed, 1);

  // Executing, then succeeded after 2 s.
  auto laterFlow = std::make_shared<StatusFlow>(extensionStatus(MurraActionStatusExecuting::shared()));
  // Spawned rather than awaited, so that the test can go on and change the flow while the wait is
  // pending.
  auto later = platform::spawn(loop.executor(), awaitTerminalStatus(laterFlow, 30));
  // Two seconds is well short of the 30 allowed, and executing is not terminal, so the wait must
  // still be pending.
  loop.advance(2s);
  EXPECT_FALSE(later.isDone());
  laterFlow->set(extensionStatus(MurraActionStatusSucceeded::shared()));
  loop.runUntil([&] { return later.isDone(); });
  EXPECT_EQ(loop.await(later.value()), ActionStatus::succeeded());

  // Never ends: none after exactly the time-out, and the observation is closed.
  auto stuckFlow = std::make_shared<StatusFlow>(extensionStatus(MurraActionStatusExecuting::shared()));
  // Measured afresh because the earlier waits share this clock and have already advanced it.
  const auto start = loop.clock().now();
  // The result has no status at all, which tells a time-out apart from a failed action.
  EXPECT_EQ(loop.await(awaitTerminalStatus(stuckFlow, 30)), std::nullopt);
  EXPECT_EQ(loop.clock().now() - start, platform::Nanoseconds(30s));
  EXPECT_EQ(*stuckFlow->closed, 1);
}

// The flow is declared outside the inner scope so that its closed count can still be read after
// the stream has been destroyed.
TEST(ActionStatusStreamTests, ClosingTheStreamClosesTheObservation) {
  platform::test::TestLoop loop;
  auto flow = std::make_shared<StatusFlow>(extensionStatus(MurraActionStatusIdle::shared()));
  {
    ActionStatusStream stream = asAsyncStream(flow);
    // The first `next` answers with the status current when the stream was made; no change to the
    // flow is needed.
    EXPECT_EQ(loop.await(stream.next()), ActionStatus::idle());
    flow->set(extensionStatus(MurraActionStatusExecuting::shared()));
    EXPECT_EQ(loop.await(stream.next()), ActionStatus::executing());
    // Reading statuses must not close the observation; it stays open for as long as the stream
    // does.
    EXPECT_EQ(*flow->closed, 0);
  }
  // `close` was not called, so the count of 1 comes from the stream's destructor at the end of the
  // scope.
  EXPECT_EQ(*flow->closed, 1);
}

}  // namespace
}  // namespace dotwell
