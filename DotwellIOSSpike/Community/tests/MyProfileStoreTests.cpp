// The my-profile store over a scripted bridge and account: states after each refresh, fetch
// generations and cancellation, the loading and retry panels, creating and editing the profile,
// and generated user names.
#include <Community/MyProfileStore.h>

#include <Overlay/LoadingPanel.h>
#include <Overlay/PanelCenter.h>

#include <Platform/Core/Publisher.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <deque>

namespace dotwell {
namespace {

// Stands in for the sign-in service: both token calls complete at once, inside the call, with no
// token and no error. It keeps one observer, the last one added, and holds it weakly, so it does
// not extend the observer's life.
class ProfileStoreAccountManager final : public AccountManager {
 public:
  void accessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  void refreshAccessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  bool isCurrentUserRegistered() const override { return registered; }
  void addCurrentUserObserver(const std::shared_ptr<CurrentUserObserver>& observer) override { observer_ = observer; }
  void setRegistered(bool value) {
    // The flag is set before the observer is told, because an observer that asks
    // isCurrentUserRegistered() during the call must get the new answer.
    registered = value;
    if (auto observer = observer_.lock()) observer->onCurrentUserDidChange();
  }
  bool registered = false;

 private:
  std::weak_ptr<CurrentUserObserver> observer_;
};

DotwellProfile namedProfile(std::string username) {
  DotwellProfile profile;
  profile.localId = "my_profile_id";
  profile.remoteId = "remote-me";
  profile.username = std::move(username);
  profile.biography = "hello";
  profile.pictureFileId = "picture-1";
  return profile;
}

/// Fetches wait until the test answers them, in order; everything else answers at once.
class ScriptedProfileBridge final : public MyProfileBridge {
 public:
  DotwellProfile myProfile() override { return stored; }
  platform::Publisher<DotwellProfile> myProfilePublisher() override {
    return platform::Publisher<DotwellProfile>([this](platform::Publisher<DotwellProfile>::Sink sink) {
      // A new subscriber first gets the stored profile and then each later change. The direct call
      // has to come before the move on the next line, which gives the sink away. The lambda holds
      // a plain this, so the bridge must outlive its publisher.
      sink(stored);
      return changes.publisher().sink(std::move(sink));
    });
  }
  platform::Task<MyProfileFetchResult> fetchMyProfile() override {
    ++fetchesStarted;
    // Parks the fetch: its continuation goes to the back of pending and the coroutine stays
    // suspended until answerNext resumes it. Nothing else takes entries out, so a fetch that the
    // store has cancelled keeps its place in the queue.
    platform::UniqueFunction<void(platform::Continuation<MyProfileFetchResult>)> park =
        [this](platform::Continuation<MyProfileFetchResult> c) { pending.push_back(std::move(c)); };
    co_return co_await platform::withContinuation<MyProfileFetchResult>(std::move(park));
  }
  platform::Task<ProfileUpdateResult> updateMyProfile(std::string username, std::optional<std::string> pictureFileId,
                                                      std::string biography) override {
    // Recorded before the result is returned, so an update that is answered with failed or
    // usernameTaken is in the list as well.
    updates.push_back({std::move(username), std::move(pictureFileId), std::move(biography)});
    co_return updateResult;
  }
  platform::Task<std::optional<std::string>> uploadAvatar(std::string jpegPath) override {
    uploads.push_back(std::move(jpegPath));
    co_return uploadResult;
  }
  platform::Task<void> fetchAllMyProjects(bool) override {
    ++projectFetches;
    co_return;
  }
  void answerNext(MyProfileFetchResult result) {
    // Calling front() on an empty deque is undefined, so a missing fetch is reported as a test
    // failure and the call returns.
    if (pending.empty()) {
      ADD_FAILURE() << "no fetch is waiting";
      return;
    }
    // Taken off the queue before it is resumed, so a fetch that starts during resume() joins a
    // queue that no longer holds this one.
    auto next = std::move(pending.front());
    pending.pop_front();
    next.resume(result);
  }

  struct Update {
    std::string username;
    std::optional<std::string> picture;
    std::string biography;
  };
  DotwellProfile stored;
  platform::Subject<DotwellProfile> changes;
  std::deque<platform::Continuation<MyProfileFetchResult>> pending;
  int fetchesStarted = 0;
  int projectFetches = 0;
  std::vector<Update> updates;
  std::vector<std::string> uploads;
  ProfileUpdateResult updateResult = ProfileUpdateResult::updated;
  std::optional<std::string> uploadResult = std::string("entry-7");
};

class MyProfileStoreTest : public ::testing::Test {
 protected:
  // The store goes first, and the loop then runs what its end has left queued, while the bridge
  // and the account still exist. The two shared panels outlive a test, so without the resets an
  // open panel would be seen by the next one.
  void TearDown() override {
    store.reset();
    loop.runUntilIdle();
    LoadingPanel::resetShared();
    PanelCenter::resetShared();
  }

  // Sets the flag directly and not through setRegistered, so the account starts out signed in or
  // signed out and no change is announced. The final run lets a launch fetch get as far as its
  // parked continuation; on return it waits for answerNext.
  void makeStore(bool signedIn) {
    manager->registered = signedIn;
    AccountDependencies d;
    d.manager = manager;
    d.console = [](const std::string&) {};
    account = Account::make(std::move(d));
    store = MyProfileStore::make(bridge, account);
    loop.runUntilIdle();
  }

  bool panelHeld() const { return !LoadingPanel::shared().showIds().empty(); }
  bool retryOffered() const { return PanelCenter::shared().item().has_value(); }

  platform::test::TestLoop loop;
  std::shared_ptr<ProfileStoreAccountManager> manager = std::make_shared<ProfileStoreAccountManager>();
  std::shared_ptr<ScriptedProfileBridge> bridge = std::make_shared<ScriptedProfileBridge>();
  std::shared_ptr<Account> account;
  std::shared_ptr<MyProfileStore> store;
};

using State = MyProfileStore::ProfileState;

TEST_F(MyProfileStoreTest, LaunchesSettleByWhatIsStoredAndWhatTheFetchAnswers) {
  struct Case {
    const char* name;
    bool signedIn;
    std::string storedName;
    std::optional<MyProfileFetchResult> answer;
    bool panelDuringFetch;
    State end;
    bool retry;
  };
  // The end state follows the stored profile, not the answer: in the fourth row the fetch says
  // found, but the bridge still stores nothing, so the state stays noProfile. The panel shows
  // during the fetch just when no local profile exists, and a failure offers a retry only in that
  // case.
  const Case cases[] = {
      {"signed out", false, "", std::nullopt, false, State::anonymous, false},
      {"a complete profile fetches silently", true, "ada", MyProfileFetchResult::found, false, State::complete, false},
      {"a silent fetch that fails offers no retry", true, "ada", MyProfileFetchResult::failed, false, State::complete,
       false},
      {"no local profile: a visible fetch", true, "", MyProfileFetchResult::found, true, State::noProfile, false},
      {"no local profile and a failed fetch: the retry panel", true, "", MyProfileFetchResult::failed, true,
       State::noProfile, true},
      {"the service has none", true, "", MyProfileFetchResult::missing, true, State::noProfile, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bridge = std::make_shared<ScriptedProfileBridge>();
    // A default DotwellProfile is what the store takes as having no local profile.
    bridge->stored = c.storedName.empty() ? DotwellProfile{} : namedProfile(c.storedName);
    makeStore(c.signedIn);
    loop.runUntilIdle();
    // Without a scripted answer no fetch may have started, and answerNext is then left out below.
    EXPECT_EQ(bridge->fetchesStarted, c.answer ? 1 : 0);
    EXPECT_EQ(panelHeld(), c.panelDuringFetch);
    if (c.answer) bridge->answerNext(*c.answer);
    loop.runUntilIdle();
    EXPECT_EQ(store->state.get(), c.end);
    EXPECT_EQ(store->profile.get().has_value(), c.end == State::complete);
    EXPECT_FALSE(panelHeld());
    EXPECT_EQ(retryOffered(), c.retry);
    EXPECT_FALSE(store->isFetching());
    EXPECT_EQ(bridge->projectFetches, 0) << "a launch does not fetch the projects";
    // Called by hand because the cases share one fixture: the next case needs a new store and
    // clean shared panels. The framework calls it once more after the last case, which does no
    // harm on an already empty store pointer.
    TearDown();
  }
}

TEST_F(MyProfileStoreTest, SigningInFetchesProfileAndProjectsAndSigningOutCancels) {
  makeStore(false);
  EXPECT_EQ(store->state.get(), State::anonymous);
  manager->setRegistered(true);
  loop.runUntilIdle();
  EXPECT_EQ(bridge->fetchesStarted, 1);
  EXPECT_TRUE(panelHeld()) << "a sign-in fetches under the loading panel";
  EXPECT_EQ(store->state.get(), State::noProfile);

  // Signing out during the fetch cancels it: anonymous at once, the late answer changes nothing.
  manager->setRegistered(false);
  loop.runUntilIdle();
  EXPECT_EQ(store->state.get(), State::anonymous);
  EXPECT_FALSE(store->isFetching());
  EXPECT_FALSE(panelHeld()) << "a cancelled fetch lets the panel go";

  // Signing in again: a newer generation, which the first fetch's end must not disturb.
  manager->setRegistered(true);
  loop.runUntilIdle();
  // The generation stands at 2 after two started fetches; it lets the store tell the end of the
  // cancelled fetch from that of the current one.
  EXPECT_EQ(store->fetchGeneration(), 2u);
  EXPECT_EQ(bridge->fetchesStarted, 2);
  // The profile is stored before any answer, because the store reads it from the bridge. The
  // cancelled fetch is still first in the queue, so the loop below answers it and leaves the
  // current one waiting.
  bridge->stored = namedProfile("ada");
  while (bridge->pending.size() > 1) bridge->answerNext(MyProfileFetchResult::found);
  // Lets the old fetch finish on its own before the current one is answered, so that its end meets
  // a store that is still fetching.
  loop.runUntilIdle();
  bridge->answerNext(MyProfileFetchResult::found);
  loop.runUntilIdle();
  EXPECT_EQ(store->state.get(), State::complete);
  EXPECT_EQ(store->profile.get()->username, "ada");
  // Both fetches were answered with found, so a count of 1 also shows that the cancelled one did
  // not go on to the projects.
  EXPECT_EQ(bridge->projectFetches, 1) << "found after a sign-in: the projects follow";
  EXPECT_FALSE(store->isFetching());
}

TEST_F(MyProfileStoreTest, ProfileEmissionsAndUnrelatedAccountChanges) {
  makeStore(true);
  bridge->answerNext(MyProfileFetchResult::missing);
  loop.runUntilIdle();
  EXPECT_EQ(store->state.get(), State::noProfile);
  bridge->stored = namedProfile("kim");
  // No loop run follows: the store takes over an emitted profile within the send itself.
  bridge->changes.send(bridge->stored);
  EXPECT_EQ(store->state.get(), State::complete);
  EXPECT_EQ(store->profile.get()->username, "kim");
  account->sendChange();  // a failed sign-in attempt, say: no sign-in, no sign-out
  loop.runUntilIdle();
  EXPECT_EQ(bridge->fetchesStarted, 1);
}

TEST_F(MyProfileStoreTest, CreateAndEditSendWhatTheyShould) {
  makeStore(true);
  bridge->answerNext(MyProfileFetchResult::missing);
  loop.runUntilIdle();

  bridge->uploadResult = std::nullopt;
  EXPECT_EQ(loop.await(store->createProfile("RozudOvezidAB12CD", std::string("/tmp/a.jpg"))),
            ProfileUpdateResult::updated);
  ASSERT_EQ(bridge->updates.size(), 1u);
  EXPECT_EQ(bridge->updates[0].picture, std::nullopt) << "created without the picture that failed";
  EXPECT_EQ(bridge->updates[0].biography, "");

  // Stored without an emission on changes. The name, picture and biography expected from the edit
  // further down exist nowhere but here, so an edit takes the values it keeps from the bridge.
  bridge->stored = namedProfile("ada");
  EXPECT_EQ(loop.await(store->editProfile(std::nullopt, std::string("/tmp/b.jpg"))), ProfileUpdateResult::failed);
  EXPECT_EQ(bridge->updates.size(), 1u) << "an edit whose picture failed sends nothing";

  bridge->uploadResult = std::string("entry-9");
  // An absent argument means keep what is there, so the update repeats the stored name and picture
  // instead of clearing them.
  EXPECT_EQ(loop.await(store->editProfile(std::nullopt, std::nullopt)), ProfileUpdateResult::updated);
  ASSERT_EQ(bridge->updates.size(), 2u);
  EXPECT_EQ(bridge->updates[1].username, "ada");
  EXPECT_EQ(bridge->updates[1].picture, "picture-1");
  EXPECT_EQ(bridge->updates[1].biography, "hello");

  bridge->updateResult = ProfileUpdateResult::usernameTaken;
  EXPECT_EQ(loop.await(store->editProfile(std::string("taken"), std::string("/tmp/c.jpg"))),
            ProfileUpdateResult::usernameTaken);
  // The picture is uploaded before the name is refused, so the refused update already carries the
  // new entry.
  EXPECT_EQ(bridge->updates[2].picture, "entry-9");
  EXPECT_FALSE(panelHeld());
}

TEST(GenerateUsernameTest, PrefixAndCharactersOfTheAlphabet) {
  for (int length : {0, 1, 6, 64}) {
    const auto name = MyProfileStore::generateUsername(length);
    // Stops the test on a wrong size, since substr(11) below throws on a name shorter than the 11
    // characters of the prefix. Length 0 is valid and leaves an empty rest.
    ASSERT_EQ(name.size(), 11u + static_cast<std::size_t>(length));
    EXPECT_EQ(name.substr(0, 11), "RozudOvezid");
    EXPECT_EQ(name.substr(11).find_first_not_of(MyProfileStore::kUsernameAlphabet), std::string::npos) << name;
  }
  EXPECT_THROW(MyProfileStore::generateUsername(-1), std::invalid_argument);
  // Every character of the alphabet turns up in a long draw (a fixed subset would mean a bias).
  const auto many = MyProfileStore::generateUsername(4000).substr(11);
  // The draw is long enough to make a chance miss negligible: were the alphabet 62 characters, an
  // even draw would miss a given one with a probability of (61/62)^4000, below 1e-28.
  for (char c : MyProfileStore::kUsernameAlphabet) EXPECT_NE(many.find(c), std::string::npos) << c;
}

}  // namespace
}  // namespace dotwell
