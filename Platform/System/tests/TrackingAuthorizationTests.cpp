// The stand-in tracking prompt: no prompt once determined, scripted answers, late recording; a
// prompt put to a person through the presenter, and the answer kept from one run to the next.
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/DamagedFile.h>
#include <Platform/System/TrackingAuthorization.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform::system {
namespace {

using namespace std::chrono_literals;
using Status = TrackingAuthorizationStatus;

// What a test sees of one request. The fields are atomic so that the completion may run on another
// thread than the one polling for it.
struct Answer {
  std::atomic<bool> done{false};
  std::atomic<Status> status{Status::NotDetermined};
};

// The completion keeps a reference to the answer, so the answer has to stay alive until the
// request has completed or can no longer complete.
void request(TrackingAuthorization& authorization, Answer& answer) {
  authorization.requestTrackingAuthorization([&answer](Status status) {
    // The status is stored before the flag, so a test that sees done as true also reads the status
    // that came with it.
    answer.status = status;
    answer.done = true;
  });
}

// Each status that counts as determined goes straight to the completion. The prompt count of 0
// shows that the script, which would answer Denied by default, was not played.
TEST(TrackingAuthorizationTest, DeterminedStatusCompletesAtOnceWithoutPrompt) {
  test::TestLoop loop;
  for (const auto status : {Status::Restricted, Status::Denied, Status::Authorized}) {
    TrackingAuthorization authorization;
    authorization.setStatus(status);
    Answer answer;
    request(authorization, answer);
    loop.runUntil([&] { return answer.done.load(); });
    EXPECT_EQ(answer.status.load(), status);
    EXPECT_EQ(authorization.promptCount(), 0u);
  }
}

// Runs the prompt on the virtual clock and separates two things: the answer handed to the
// completion, and the status the authorization records, which may differ or come later.
TEST(TrackingAuthorizationTest, PromptPlaysItsScript) {
  struct Case {
    const char* name;
    // In order: the answer, the pause before it, the status to record in place of the answer when
    // one is given, and the further delay before recording.
    TrackingPromptScript script;
    Status recordedAtAnswer;
    Status recordedLater;
  };
  const Case cases[] = {
      {"default answer is denied", {}, Status::Denied, Status::Denied},
      {"authorized after a pause", {Status::Authorized, 3s, std::nullopt, 0s}, Status::Authorized, Status::Authorized},
      {"answer and record disagree", {Status::Authorized, 1s, Status::Denied, 0s}, Status::Denied, Status::Denied},
      {"recorded two seconds late", {Status::Denied, 1s, std::nullopt, 2s}, Status::NotDetermined, Status::Denied},
      {"never recorded", {Status::Denied, 0s, Status::NotDetermined, 0s}, Status::NotDetermined, Status::NotDetermined},
  };
  for (const auto& c : cases) {
    test::TestLoop loop;
    TrackingAuthorization authorization;
    authorization.setPromptScript(c.script);
    Answer answer;
    request(authorization, answer);
    EXPECT_EQ(authorization.promptCount(), 1u) << c.name;

    if (c.script.delay > 0s) {
      // Stops one millisecond short of the pause and then takes the last step. With a pause of 3 s
      // the clock stands at 2.999 s with no answer, and the answer comes at 3 s.
      loop.advance(c.script.delay - 1ms);
      loop.runUntilIdle();
      EXPECT_FALSE(answer.done.load()) << c.name;
      loop.advance(1ms);
    }
    loop.runUntil([&] { return answer.done.load(); });
    EXPECT_EQ(answer.status.load(), c.script.answer) << c.name;
    // In the late case the completion hears Denied after 1 s while the recorded status is still
    // NotDetermined. It turns to Denied only once another 2 s have passed.
    EXPECT_EQ(authorization.trackingAuthorizationStatus(), c.recordedAtAnswer) << c.name;

    loop.advance(c.script.recordDelay);
    loop.runUntil([&] { return authorization.trackingAuthorizationStatus() == c.recordedLater; });
    EXPECT_EQ(authorization.trackingAuthorizationStatus(), c.recordedLater) << c.name;
  }
}

// A person at the screen: the presenter keeps each prompt's answer callback until the test
// answers it.
struct HeldTrackingPrompts {
  // Calling an entry answers its prompt; destroying it uncalled is how a prompt goes away without
  // an answer.
  std::vector<TrackingAuthorization::Completion> pending;
  TrackingAuthorization::PromptPresenter presenter() {
    // The presenter points back at this object, so it must not be called after the object is gone,
    // nor the object moved while the presenter is in use.
    return [this](TrackingAuthorization::Completion answer) { pending.push_back(std::move(answer)); };
  }
};

// Plays two runs against one file. The first authorization ends with the inner block, so the
// second can know the choice only from what was kept on disk.
TEST(TrackingAuthorizationTest, APresentedPromptRecordsThePersonsAnswerAndKeepsItForTheNextRun) {
  for (const auto choice : {Status::Authorized, Status::Denied}) {
    test::TestLoop loop;
    test::TempDir dir;
    const auto file = dir.path() / "Application Support" / "TrackingAuthorization.json";
    {
      TrackingAuthorization authorization;
      authorization.keepStatusIn(file);
      // The script would answer at once; the person has not answered yet.
      authorization.setPromptScript({Status::Authorized, 0s, std::nullopt, 0s});
      HeldTrackingPrompts person;
      authorization.setPromptPresenter(person.presenter());
      Answer answer;
      request(authorization, answer);
      // Gives the script its chance to answer. That nothing arrives shows that a presenter takes
      // the script's place.
      loop.runUntilIdle();
      ASSERT_EQ(person.pending.size(), 1u);
      EXPECT_FALSE(answer.done.load());
      EXPECT_EQ(authorization.trackingAuthorizationStatus(), Status::NotDetermined);

      person.pending.front()(choice);
      // The Denied round is the telling one: if the second call counted, the status would become
      // Authorized.
      person.pending.front()(Status::Authorized);  // a second answer changes nothing
      loop.runUntil([&] { return answer.done.load(); });
      EXPECT_EQ(answer.status.load(), choice);
      EXPECT_EQ(authorization.trackingAuthorizationStatus(), choice);
      EXPECT_EQ(authorization.promptCount(), 1u);
    }
    // The next run reads the answer and asks nobody.
    TrackingAuthorization nextRun;
    nextRun.keepStatusIn(file);
    EXPECT_EQ(nextRun.trackingAuthorizationStatus(), choice);
    HeldTrackingPrompts person;
    // The presenter is set so that an unwanted prompt would be caught in the pending list; the
    // kept status has to complete the request without it.
    nextRun.setPromptPresenter(person.presenter());
    Answer answer;
    request(nextRun, answer);
    loop.runUntil([&] { return answer.done.load(); });
    EXPECT_EQ(answer.status.load(), choice);
    EXPECT_TRUE(person.pending.empty());
  }
}

TEST(TrackingAuthorizationTest, APromptThatGoesAwayUnansweredCompletesTheRequestAndRecordsNothing) {
  test::TestLoop loop;
  TrackingAuthorization authorization;
  HeldTrackingPrompts person;
  authorization.setPromptPresenter(person.presenter());
  Answer answer;
  request(authorization, answer);
  loop.runUntilIdle();
  ASSERT_EQ(person.pending.size(), 1u);
  person.pending.clear();  // the screen went, and the prompt with it
  loop.runUntil([&] { return answer.done.load(); });
  // The caller still gets its completion, with NotDetermined, and because nothing is recorded the
  // next request below can prompt again.
  EXPECT_EQ(answer.status.load(), Status::NotDetermined);
  EXPECT_EQ(authorization.trackingAuthorizationStatus(), Status::NotDetermined);

  // Without a presenter the script plays again.
  authorization.setPromptPresenter({});
  Answer scripted;
  request(authorization, scripted);
  loop.runUntil([&] { return scripted.done.load(); });
  // Denied is the default script's answer, so it can only have come from the script and not from
  // the dropped prompt.
  EXPECT_EQ(scripted.status.load(), Status::Denied);
}

// A file that cannot be read is set aside (one line), so the next answer is kept in its place; a
// well-formed file with a status this version does not know is left for the version that wrote it.
TEST(TrackingAuthorizationTest, AStatusFileThatIsNotOursReadsAsNotDetermined) {
  struct Case {
    const char* name;
    // No content means that no file is written; the folder case relies on this too, as the path
    // must be free for the folder.
    std::optional<std::string> content;
    Status read;
    bool setAside;
    // Spaces put before the content. JSON allows them, so with 8192 of them the text stays well
    // formed and its size is what makes it unreadable.
    std::size_t leadingSpaces = 0;
    bool folder = false;
  };
  const Case cases[] = {
      {"no file", std::nullopt, Status::NotDetermined, false},
      {"restricted", R"({"trackingAuthorizationStatus":1})", Status::Restricted, false},
      {"not JSON", "3", Status::NotDetermined, true},
      {"cut short", R"({"trackingAuthorizationSta)", Status::NotDetermined, true},
      {"unknown status", R"({"trackingAuthorizationStatus":7})", Status::NotDetermined, false},
      {"a text", R"({"trackingAuthorizationStatus":"3"})", Status::NotDetermined, false},
      {"too large", R"({"trackingAuthorizationStatus":3})", Status::NotDetermined, true, 8192},
      {"a folder", std::nullopt, Status::NotDetermined, true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const auto file = dir.path() / "TrackingAuthorization.json";
    if (c.content) {
      std::string content(c.leadingSpaces, ' ');
      content += *c.content;
      writeFileAtomically(file, content);
    }
    // Creating the inner folder makes the file's own path a folder that is not empty, which a
    // plain remove or a rename of a file over it could not replace.
    if (c.folder) std::filesystem::create_directories(file / "inner");
    TrackingAuthorization authorization;
    // Starts from Authorized so that a result of NotDetermined proves that loading replaced the
    // status in memory, even when there is no file to read.
    authorization.setStatus(Status::Authorized);
    authorization.keepStatusIn(file);
    EXPECT_EQ(authorization.trackingAuthorizationStatus(), c.read);
    // The temporary folder is new for each case, so the count can only come from this load: 1 when
    // the file was moved away, 0 when it was left in place or never existed.
    EXPECT_EQ(damagedCopiesOf(file).size(), c.setAside ? 1u : 0u);
    EXPECT_FALSE(std::filesystem::is_directory(file)) << "never left a folder";
  }
}

}  // namespace
}  // namespace platform::system
