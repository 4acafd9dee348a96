// Local notifications: scripted permission, one-shot requests on the virtual clock, persisted
// pending requests, attachment copies, and the delegate's answer.
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/DamagedFile.h>
#include <Platform/System/UserNotificationCenter.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace platform::system {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Builds a request that is valid apart from what the caller passes: the identifier and interval go
// in unchecked, so a test can also make an unacceptable one.
NotificationRequest reminderRequest(std::string identifier, double seconds) {
  NotificationRequest request;
  request.identifier = std::move(identifier);
  request.content.title = "Come back";
  request.content.body = "Your drawing is waiting";
  request.content.playsDefaultSound = true;
  request.trigger.seconds = seconds;
  return request;
}

// Keeps the order in which the centre lists its requests, which the replacement test depends on.
std::vector<std::string> pendingIds(const UserNotificationCenter& center) {
  std::vector<std::string> ids;
  for (const auto& pending : center.pendingNotificationRequests()) ids.push_back(pending.request.identifier);
  return ids;
}

// Notes which notifications were answered and calls the completion handler at once, which lets the
// centre count the response as completed.
class RecordingNotificationDelegate : public UserNotificationCenterDelegate {
 public:
  void didReceiveResponse(UserNotificationCenter&, const NotificationResponse& response,
                          std::function<void()> completionHandler) override {
    answered.push_back(response.notification.request.identifier);
    completionHandler();
  }
  std::vector<std::string> answered;
};

// The answer is due after 2 s of virtual time: nothing after the first second, the scripted value
// after the next. Both outcomes are tried, each with a new centre and folder, so no earlier
// decision carries over.
TEST(UserNotificationCenterTest, PermissionFollowsItsScriptAndIsAskedOnce) {
  for (const bool granted : {true, false}) {
    test::TestLoop loop;
    test::TempDir dir;
    UserNotificationCenter center(dir.path());
    center.setAuthorizationScript({.granted = granted, .delay = 2s});
    std::optional<bool> answer;
    center.requestAuthorization([&](bool g) { answer = g; });
    loop.advance(1s);
    EXPECT_FALSE(answer.has_value());
    loop.advance(1s);
    ASSERT_EQ(answer, granted);
    EXPECT_EQ(center.authorizationStatus(),
              granted ? NotificationAuthorizationStatus::Authorized : NotificationAuthorizationStatus::Denied);

    // Determined: answered at once with the recorded status, whatever the script says now.
    center.setAuthorizationScript({.granted = !granted});
    // Cleared so that the check below cannot pass on the first answer; the script now says the
    // opposite, so only the recorded status can give the expected value.
    answer.reset();
    center.requestAuthorization([&](bool g) { answer = g; });
    loop.runUntilIdle();
    EXPECT_EQ(answer, granted);
  }
}

TEST(UserNotificationCenterTest, RequestsFireOnceAfterTheirIntervalAndReplaceByIdentifier) {
  test::TestLoop loop;
  test::TempDir dir;
  UserNotificationCenter center(dir.path());
  center.add(reminderRequest("a", 60));
  center.add(reminderRequest("b", 120));
  center.add(reminderRequest("a", 300));  // replaces the first "a": it must not fire at 60 s
  // The replacement goes to the end of the list, and the old "a" is gone instead of standing
  // beside it.
  EXPECT_EQ(pendingIds(center), (std::vector<std::string>{"b", "a"}));

  // At 119 s the replaced request would have fired long ago, at 60 s, so an empty list proves that
  // its timer was withdrawn too. One second more reaches the 120 s of "b".
  loop.advance(119s);
  EXPECT_TRUE(center.deliveredNotifications().empty());
  loop.advance(1s);
  ASSERT_EQ(center.deliveredNotifications().size(), 1u);
  EXPECT_EQ(center.deliveredNotifications()[0].request.identifier, "b");
  // 120 s and 180 s make 300 s, the interval of the second "a", counted from when it was added.
  loop.advance(180s);
  EXPECT_EQ(center.deliveredNotifications().size(), 2u);
  EXPECT_TRUE(center.pendingNotificationRequests().empty());
  // Far beyond every interval: a request that repeated would raise the count above 2.
  loop.advance(1000s);
  EXPECT_EQ(center.deliveredNotifications().size(), 2u);
}

TEST(UserNotificationCenterTest, RemoveAllWithdrawsEveryPendingRequest) {
  test::TestLoop loop;
  test::TempDir dir;
  UserNotificationCenter center(dir.path());
  center.add(reminderRequest("a", 10));
  center.add(reminderRequest("b", 20));
  center.removeAllPendingNotificationRequests();
  // Goes past both intervals, 10 s and 20 s, so a timer left running after the removal would have
  // delivered something.
  loop.advance(60s);
  EXPECT_TRUE(center.pendingNotificationRequests().empty());
  EXPECT_TRUE(center.deliveredNotifications().empty());
}

// An empty identifier and an interval of zero are both refused. The error reaches the completion
// as an optional that holds a value, and nothing is added to the pending list.
TEST(UserNotificationCenterTest, BadRequestsAreRefusedWithAnError) {
  test::TestLoop loop;
  test::TempDir dir;
  UserNotificationCenter center(dir.path());
  std::vector<std::optional<std::string>> errors;
  center.add(reminderRequest("", 10), [&](auto error) { errors.push_back(error); });
  center.add(reminderRequest("zero", 0), [&](auto error) { errors.push_back(error); });
  loop.runUntilIdle();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[0].has_value());
  EXPECT_TRUE(errors[1].has_value());
  EXPECT_TRUE(center.pendingNotificationRequests().empty());
}

// The first centre is destroyed 40 s into a 100 s interval, and a second one on the same folder
// has to pick the request up from disk.
TEST(UserNotificationCenterTest, PendingRequestsSurviveANewCentreAndFireOnTime) {
  test::TestLoop loop;
  test::TempDir dir;
  {
    UserNotificationCenter center(dir.path());
    center.add(reminderRequest("later", 100));
    loop.advance(40s);
  }
  UserNotificationCenter reopened(dir.path());
  ASSERT_EQ(pendingIds(reopened), std::vector<std::string>{"later"});
  EXPECT_EQ(reopened.pendingNotificationRequests()[0].request.content.body, "Your drawing is waiting");
  // 40 s and 59 s make 99 s, one short of the due time. Firing at 100 s shows that the moment of
  // firing is kept; an interval started afresh on reopening would end at 140 s.
  loop.advance(59s);
  EXPECT_TRUE(reopened.deliveredNotifications().empty());
  loop.advance(1s);
  EXPECT_EQ(reopened.deliveredNotifications().size(), 1u);
}

// A pending file that cannot be read or decoded (a folder in its place too) is set aside with one
// line, and the centre starts with none and keeps what is added next.
TEST(UserNotificationCenterTest, UndecodablePendingFileStartsEmpty) {
  // The texts go from no JSON at all, through the wrong shape and wrong value types, to an entry
  // whose attachment path climbs out of the centre's folder. Each one must leave the centre with
  // no pending request.
  const char* bad[] = {
      "not json",
      "[]",
      R"({"pending": 3})",
      R"({"pending": [{"identifier": 5}]})",
      R"({"pending": [{"identifier":"x","title":"","subtitle":"","body":"","sound":false,"seconds":5,"fireDate":0,"attachments":[{"identifier":"i","file":"../../etc/passwd"}]}]})",
      nullptr};  // a folder
  for (const auto* text : bad) {
    SCOPED_TRACE(text ? text : "a folder");
    test::TestLoop loop;
    test::TempDir dir;
    const auto file = dir / "pending.json";
    if (text) {
      writeFileAtomically(file, std::string_view(text));
    } else {
      // Makes the pending file's path a folder with something in it, so it has to be moved away
      // before a file can be written there.
      std::filesystem::create_directories(file / "inner");
    }
    UserNotificationCenter center(dir.path());
    EXPECT_TRUE(center.pendingNotificationRequests().empty());
    EXPECT_EQ(damagedCopiesOf(file).size(), 1u) << "set aside";
    center.add(reminderRequest("fresh", 5));  // and the centre still works
    EXPECT_EQ(pendingIds(center), std::vector<std::string>{"fresh"});
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << "kept in a file again";
  }
}

// Adding a request copies its attachment, so the centre no longer depends on the caller's file.
// The copy belongs to the pending request and is deleted when that request is withdrawn.
TEST(UserNotificationCenterTest, AttachmentsAreCopiedIntoTheCentresFolder) {
  test::TestLoop loop;
  test::TempDir dir;
  test::TempDir source;
  writeFileAtomically(source / "picture.png", std::string_view("png bytes"));
  UserNotificationCenter center(dir / "center");
  auto request = reminderRequest("with_picture", 30);
  request.content.attachments.push_back(NotificationAttachment::make("with_picture_img", source / "picture.png"));
  center.add(std::move(request));
  fs::remove(source / "picture.png");  // the caller's file may go: the centre has its own

  const auto pending = center.pendingNotificationRequests();
  ASSERT_EQ(pending.size(), 1u);
  ASSERT_EQ(pending[0].request.content.attachments.size(), 1u);
  const auto copy = pending[0].request.content.attachments[0].file;
  // The copy lies two levels down, in a subfolder of the centre's folder, and keeps the extension
  // of its source.
  EXPECT_EQ(copy.parent_path().parent_path(), dir / "center");
  EXPECT_EQ(copy.extension(), ".png");
  EXPECT_EQ(test::fileText(copy), "png bytes");

  center.removeAllPendingNotificationRequests();
  EXPECT_FALSE(fs::exists(copy));
}

// The check happens when the attachment is made, by throwing, so neither a centre nor a loop is
// needed.
TEST(UserNotificationCenterTest, AttachmentsOnlyFromRegularFiles) {
  test::TempDir dir;
  writeFileAtomically(dir / "real.png", std::string_view("x"));
  // The link leads to a valid picture, so refusing it shows that the link itself is examined and
  // not just its target.
  fs::create_symlink(dir / "real.png", dir / "link.png");
  fs::create_directory(dir / "folder");
  for (const char* name : {"missing.png", "link.png", "folder"})
    EXPECT_THROW(NotificationAttachment::make("i", dir / name), UserNotificationError) << name;
  EXPECT_NO_THROW(NotificationAttachment::make("i", dir / "real.png"));
}

TEST(UserNotificationCenterTest, RespondTellsTheDelegateWhichCompletes) {
  test::TestLoop loop;
  test::TempDir dir;
  UserNotificationCenter center(dir.path());
  auto delegate = std::make_shared<RecordingNotificationDelegate>();
  center.setDelegate(delegate);
  center.add(reminderRequest("pending_one", 600));
  center.add(reminderRequest("delivered_one", 5));
  // Reaches the 5 s request but not the 600 s one, leaving one notification delivered and one
  // still pending; both can be responded to.
  loop.advance(5s);

  EXPECT_TRUE(center.respond("delivered_one"));
  EXPECT_TRUE(center.respond("pending_one"));
  EXPECT_FALSE(center.respond("nobody"));
  // The delegate is told from the loop, so its record and the count of completed responses are
  // read only after the loop has run.
  loop.runUntilIdle();
  EXPECT_EQ(delegate->answered, (std::vector<std::string>{"delivered_one", "pending_one"}));
  EXPECT_EQ(center.completedResponseCount(), 2u);

  delegate.reset();  // held weakly: a gone delegate is simply not told
  // True means that the identifier was found, not that a delegate heard of it. The count stays at
  // 2 because no one was there to call the completion handler.
  EXPECT_TRUE(center.respond("delivered_one"));
  loop.runUntilIdle();
  EXPECT_EQ(center.completedResponseCount(), 2u);
}

}  // namespace
}  // namespace platform::system
