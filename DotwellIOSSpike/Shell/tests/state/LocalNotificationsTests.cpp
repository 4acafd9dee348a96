// The reminder families, their pictures on disk, the scene-phase hook and the response callback.
#include "ShellStateFixture.h"

#include <Shell/LocalNotifications.h>

#include <filesystem>

namespace dotwell::test {
namespace {

namespace fs = std::filesystem;
using platform::system::ApplicationState;
using platform::system::UserNotificationCenter;

class LocalNotificationsTest : public ShellStateFixture {
 protected:
  void SetUp() override {
    ShellStateFixture::SetUp();
    // Provides texts for the first reminder of the uncompleted family, the one that
    // TextsComeFromTheStringTables reads.
    writePackageFile(
        "strings/en.json",
        R"({"drawing_not_completed_d0_title": "Waiting", "drawing_not_completed_d0_subtitle": "Finish it"})");
    // Keeps its files under the test's own directory and is made current before the shared
    // notifications are created anew.
    center = std::make_shared<UserNotificationCenter>(dir / "notifications");
    UserNotificationCenter::setCurrent(center);
    LocalNotifications::resetShared();
    notifications = LocalNotifications::shared();
    ReminderServices services;
    // Reads the member at call time, so a test can change the painted cells after SetUp.
    services.paintedIndices = [this](const std::string&) { return painted; };
    // Notes every key it is asked for, which shows how often a picture is rendered. The bytes are
    // not a real image; the tests compare them and do not decode them.
    services.reminderPNG = [this](const DrawingRaw&, const std::vector<std::int64_t>&, const std::string& key) {
      renderKeys.push_back(key);
      return std::optional<std::string>(pngBytes);
    };
    // Keeps the first parameter alone, and at(0) throws if an event comes without any.
    services.sendEvent = [this](const std::string& name, const auto& parameters) {
      events.push_back(name + " " + parameters.at(0).first + "=" + parameters.at(0).second);
    };
    notifications->setServices(services);
  }
  // The services capture this test object, so the shared notifications are dropped before the
  // object goes away.
  void TearDown() override {
    LocalNotifications::resetShared();
    UserNotificationCenter::setCurrent(nullptr);
    ShellStateFixture::TearDown();
  }

  // Keeps the order given by the center; the tests compare it exactly, so the order of scheduling
  // matters too.
  std::vector<std::string> pendingIds() const {
    std::vector<std::string> ids;
    for (const auto& p : center->pendingNotificationRequests()) ids.push_back(p.request.identifier);
    return ids;
  }

  static DrawingRaw drawing() {
    DrawingRaw raw;
    raw.id = "drawing-7";
    raw.colors = {{"1", "#FF0000"}};
    raw.matrix = {{1, 1}, {0, 1}};
    return raw;
  }

  std::shared_ptr<UserNotificationCenter> center;
  std::shared_ptr<LocalNotifications> notifications;
  std::vector<std::int64_t> painted;
  std::string pngBytes = "\x89PNG fake";
  std::vector<std::string> renderKeys;
  std::vector<std::string> events;
};

TEST_F(LocalNotificationsTest, BackgroundSchedulesTheFamilyOfTheDrawingState) {
  using State = LocalNotifications::CompletionState;
  struct Case {
    State state;
    std::vector<std::string> ids;
    std::vector<double> delays;
  };
  const Case cases[] = {
      {State::notStarted,
       {"default_notification_D1", "default_notification_D3", "default_notification_D7"},
       {85500, 258300, 603900}},
      {State::started,
       {"uncompleted_drawing_notification_D0", "uncompleted_drawing_notification_D1",
        "uncompleted_drawing_notification_D3", "uncompleted_drawing_notification_D7"},
       {6300, 85500, 258300, 603900}},
      {State::completed,
       {"started_drawing_notification_D1", "started_drawing_notification_D3", "started_drawing_notification_D7"},
       {85500, 258300, 603900}},
  };
  // Without this flag a scene phase schedules nothing, and every row would find an empty list.
  defaults().setBool(LocalNotifications::ACCEPTED_KEY, true);
  for (const auto& c : cases) {
    // Starts each row with no pending requests, so the ids of one state cannot mix with those of
    // the state before.
    center->removeAllPendingNotificationRequests();
    notifications->drawingState = c.state;
    notifications->latestDrawing = drawing();
    applyReminderScenePhase(ApplicationState::Background);
    EXPECT_EQ(pendingIds(), c.ids);
    const auto pending = center->pendingNotificationRequests();
    for (std::size_t i = 0; i < pending.size(); ++i) {
      // Delays are in seconds: 6300 is 1 h 45 min, 85500 is 23 h 45 min, and 258300 and 603900 are
      // a quarter of an hour short of three and seven days.
      EXPECT_EQ(pending[i].request.trigger.seconds, c.delays[i]);
      EXPECT_TRUE(pending[i].request.content.playsDefaultSound);
      // The started family has one picture for each of its four requests; the other two have none,
      // although a drawing is set in every row.
      EXPECT_EQ(pending[i].request.content.attachments.size(), c.state == State::started ? 1u : 0u);
    }
  }
}

TEST_F(LocalNotificationsTest, TextsComeFromTheStringTables) {
  notifications->drawingState = LocalNotifications::CompletionState::started;
  notifications->latestDrawing = drawing();
  notifications->scheduleUncompletedDrawingReminders();
  const auto first = center->pendingNotificationRequests().at(0).request;
  EXPECT_EQ(first.content.title, "Waiting");
  // The string whose key ends in "subtitle" is shown as the body, not as the notification's
  // subtitle.
  EXPECT_EQ(first.content.body, "Finish it");
  EXPECT_EQ(first.content.subtitle, "");
  // The attachment's identifier is the request's identifier with "_img" added.
  EXPECT_EQ(first.content.attachments.at(0).identifier, "uncompleted_drawing_notification_D0_img");
}

TEST_F(LocalNotificationsTest, PictureCopiesReplaceOldFilesAndEachRequestHasItsOwn) {
  notifications->latestDrawing = drawing();
  // Seventeen entries, all the same index: the cache key below ends in p17, so it counts the
  // entries and does not look at which cells they are.
  painted = std::vector<std::int64_t>(17, 0);
  // Longer than the new picture, so a write that did not truncate would leave the old tail behind
  // the new bytes.
  platform::writeFileAtomically(LocalNotifications::reminderImagePath(0),
                                std::string_view("old picture, much longer than the new one"));
  const auto paths = notifications->prepareReminderImages(LocalNotifications::kPictureCopies);
  ASSERT_EQ(paths.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(paths[static_cast<std::size_t>(i)].filename(), "notif_drawing_" + std::to_string(i) + ".png");
    EXPECT_EQ(platform::test::fileText(paths[static_cast<std::size_t>(i)]), pngBytes);
  }
  // One render serves all four copies; rendering for each copy would list the key four times.
  EXPECT_EQ(renderKeys, std::vector<std::string>{"drawing-7_bg_p17"});
  // The folder is open to its owner alone, mode 0700 once the type bits are masked off.
  EXPECT_EQ(platform::test::modeOf(platform::Container::shared().tmp()) & fs::perms::all, fs::perms::owner_all);
}

TEST_F(LocalNotificationsTest, APlantedLinkIsReplacedNeverFollowed) {
  notifications->latestDrawing = drawing();
  const auto victim = dir / "victim.txt";
  platform::writeFileAtomically(victim, std::string_view("keep me"));
  // Stands where the second copy goes. Opening that path for writing would follow the link and
  // overwrite the other file.
  fs::create_symlink(victim, LocalNotifications::reminderImagePath(1));
  const auto paths = notifications->prepareReminderImages(4);
  EXPECT_EQ(paths.size(), 4u);
  EXPECT_EQ(platform::test::fileText(victim), "keep me");
  // The link was replaced by a regular file, so the picture is still delivered.
  EXPECT_FALSE(fs::is_symlink(LocalNotifications::reminderImagePath(1)));
}

TEST_F(LocalNotificationsTest, WithoutADrawingOrAPictureTheRemindersGoWithoutPictures) {
  notifications->drawingState = LocalNotifications::CompletionState::started;
  // Calling this directly skips the acceptance check of the scene-phase hook, so the flag is not
  // needed here.
  notifications->scheduleUncompletedDrawingReminders();  // no drawing
  for (const auto& p : center->pendingNotificationRequests()) EXPECT_TRUE(p.request.content.attachments.empty());

  center->removeAllPendingNotificationRequests();
  notifications->latestDrawing = drawing();
  pngBytes.clear();
  // With no callbacks set, the reminders must still be scheduled: a missing picture costs the
  // attachment, not the notification.
  notifications->setServices({});  // nothing can render the picture
  notifications->scheduleUncompletedDrawingReminders();
  EXPECT_EQ(center->pendingNotificationRequests().size(), 4u);
  for (const auto& p : center->pendingNotificationRequests()) EXPECT_TRUE(p.request.content.attachments.empty());
}

TEST_F(LocalNotificationsTest, ScenePhasesDoNothingUntilAccepted) {
  // No acceptance is stored yet, so going to the background leaves the list empty.
  applyReminderScenePhase(ApplicationState::Background);
  EXPECT_TRUE(center->pendingNotificationRequests().empty());

  center->add(platform::system::NotificationRequest{.identifier = "someone_else", .content = {}, .trigger = {10}});
  // The refusal works both ways: becoming active does not clear requests either, so one added by
  // another part survives.
  applyReminderScenePhase(ApplicationState::Active);
  EXPECT_EQ(pendingIds(), std::vector<std::string>{"someone_else"});

  defaults().setBool(LocalNotifications::ACCEPTED_KEY, true);
  applyReminderScenePhase(ApplicationState::Background);
  // Inactive comes between the other two phases and must not clear the list as Active does.
  applyReminderScenePhase(ApplicationState::Inactive);
  EXPECT_EQ(pendingIds().size(), 4u);
  applyReminderScenePhase(ApplicationState::Active);  // every pending request, not only ours
  EXPECT_TRUE(center->pendingNotificationRequests().empty());
}

TEST_F(LocalNotificationsTest, AnyAnswerSendsTheEventThenCompletes) {
  center->setDelegate(notifications);
  center->add(
      platform::system::NotificationRequest{.identifier = "default_notification_D1", .content = {}, .trigger = {5}});
  center->add(platform::system::NotificationRequest{.identifier = "not_ours", .content = {}, .trigger = {5}});
  // Both triggers are five seconds, so moving the virtual clock by that much fires them; an answer
  // belongs to a notification that has been delivered.
  loop.advance(std::chrono::seconds(5));
  center->respond("default_notification_D1");
  // An identifier outside the reminder families is reported just the same.
  center->respond("not_ours");
  loop.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"open_app_notification notification_id=default_notification_D1",
                                              "open_app_notification notification_id=not_ours"}));
  // Each response must be completed, whatever its identifier; two answers, two completions.
  EXPECT_EQ(center->completedResponseCount(), 2u);
}

}  // namespace
}  // namespace dotwell::test
