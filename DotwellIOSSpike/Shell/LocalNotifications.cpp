/*
 * Turns scene-phase changes into pending local notifications. applyReminderScenePhase checks the
 * stored acceptance flag, lets drawingState pick one of three constant tables, and schedule()
 * makes one request per row for the notification center. The unfinished-drawing path first writes
 * pictures made from latestDrawing and the injected services, then pairs them with the rows by
 * position. drawingState and latestDrawing live in memory on the shared instance, so a new process
 * starts at notStarted with no drawing. Responses come back through didReceiveResponse, which
 * defers its work to the main loop.
 */
#include <Shell/LocalNotifications.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Shell/Localization.h>
#include <AppContext/StoredDefaults.h>

#include <system_error>

namespace dotwell {

namespace {

namespace fs = std::filesystem;
using platform::system::NotificationAttachment;
using platform::system::NotificationRequest;
using platform::system::UserNotificationCenter;

// The function-local static is built on first use, and the reference lets shared() and
// resetShared() act on the same pointer.
std::shared_ptr<LocalNotifications>& localNotificationsSlot() {
  static std::shared_ptr<LocalNotifications> instance;
  return instance;
}

// Only a stored Bool true accepts; any other value reads as not accepted.
bool notificationsAccepted() { return storedBool(LocalNotifications::ACCEPTED_KEY).value_or(false); }

}  // namespace

std::shared_ptr<LocalNotifications> LocalNotifications::shared() {
  platform::assertOnMainLoop();
  auto& slot = localNotificationsSlot();
  // The instance has to be owned by a shared_ptr, because didReceiveResponse relies on
  // weak_from_this().
  if (!slot) slot = std::make_shared<LocalNotifications>();
  return slot;
}

// A holder of the old pointer keeps the old instance alive; the next shared() makes another with
// default state and empty services, so setServices has to be called again.
void LocalNotifications::resetShared() { localNotificationsSlot().reset(); }

// Each delay is a quarter of an hour short of a round span: 6300 s is 1 h 45 min, 85500 s is 23 h
// 45 min, 258300 s is 2 days 23 h 45 min and 603900 s is 6 days 23 h 45 min. The four rows match
// kPictureCopies; a row added here without raising that constant would go out without a picture.
const std::vector<ReminderSpec>& LocalNotifications::uncompletedDrawingFamily() {
  static const std::vector<ReminderSpec> family = {
      {"uncompleted_drawing_notification_D0", "drawing_not_completed_d0_title", "drawing_not_completed_d0_subtitle",
       6300},
      {"uncompleted_drawing_notification_D1", "drawing_not_completed_d1_title", "drawing_not_completed_d1_subtitle",
       85500},
      {"uncompleted_drawing_notification_D3", "drawing_not_completed_d3_title", "drawing_not_completed_d3_subtitle",
       258300},
      {"uncompleted_drawing_notification_D7", "drawing_not_completed_d7_title", "drawing_not_completed_d7_subtitle",
       603900},
  };
  return family;
}

const std::vector<ReminderSpec>& LocalNotifications::defaultFamily() {
  static const std::vector<ReminderSpec> family = {
      {"default_notification_D1", "default_notification_D1_title", "default_notification_D1_subtitle", 85500},
      {"default_notification_D3", "default_notification_D3_title", "default_notification_D3_subtitle", 258300},
      {"default_notification_D7", "default_notification_D7_title", "default_notification_D7_subtitle", 603900},
  };
  return family;
}

const std::vector<ReminderSpec>& LocalNotifications::startedDrawingFamily() {
  static const std::vector<ReminderSpec> family = {
      {"started_drawing_notification_D1", "start_new_drawing_D1_title", "start_new_drawing_D1_subtitle", 85500},
      {"started_drawing_notification_D3", "start_new_drawing_D3_title", "start_new_drawing_D3_subtitle", 258300},
      {"started_drawing_notification_D7", "start_new_drawing_D7_title", "start_new_drawing_D7_subtitle", 603900},
  };
  return family;
}

void LocalNotifications::setServices(ReminderServices services) { services_ = std::move(services); }

void LocalNotifications::scheduleUncompletedDrawingReminders() {
  platform::assertOnMainLoop();
  schedule(uncompletedDrawingFamily(), prepareReminderImages(kPictureCopies));
}

void LocalNotifications::scheduleDefaultReminders() {
  platform::assertOnMainLoop();
  schedule(defaultFamily(), {});
}

void LocalNotifications::scheduleStartedDrawingReminders() {
  platform::assertOnMainLoop();
  schedule(startedDrawingFamily(), {});
}

// Row k takes picture k, so the order of both lists matters. A shorter or empty picture list is
// fine: with two pictures and four rows, the last two requests carry text only.
void LocalNotifications::schedule(const std::vector<ReminderSpec>& family, const std::vector<fs::path>& pictures) {
  auto& center = UserNotificationCenter::current();
  for (std::size_t k = 0; k < family.size(); ++k) {
    const auto& spec = family[k];
    NotificationRequest request;
    request.identifier = std::string(spec.identifier);
    // Texts are resolved now, not at delivery, so a pending request keeps the wording it was
    // scheduled with. A key without a translation is shown as the key itself.
    request.content.title = Localization::localized(spec.titleKey);
    request.content.body = Localization::localized(spec.bodyKey);
    request.content.playsDefaultSound = true;
    request.trigger.seconds = spec.delaySeconds;
    if (k < pictures.size()) {
      try {
        request.content.attachments.push_back(makeReminderAttachment(request.identifier + "_img", pictures[k]));
      } catch (const platform::system::UserNotificationError&) {
        // Sent without its picture.
      }
    }
    center.add(std::move(request));
  }
}

fs::path LocalNotifications::reminderImagePath(int index) {
  return platform::Container::shared().tmp() / ("notif_drawing_" + std::to_string(index) + ".png");
}

// Gives an empty list, and so reminders without pictures, when there is no latest drawing, no
// renderer is installed, the renderer returns nothing, or the folder check fails. Without a
// paintedIndices service the drawing is rendered as having no painted cells.
std::vector<fs::path> LocalNotifications::prepareReminderImages(int copies) {
  if (!latestDrawing) return {};
  std::vector<std::int64_t> painted;
  if (services_.paintedIndices) painted = services_.paintedIndices(latestDrawing->id);
  // A drawing "cat" with 12 painted cells gives "cat_bg_p12". The key holds the number of painted
  // cells, not which ones they are.
  const auto cacheKey = latestDrawing->id + "_bg" + "_p" + std::to_string(painted.size());
  std::optional<std::string> png;
  if (services_.reminderPNG) png = services_.reminderPNG(*latestDrawing, painted, cacheKey);
  if (!png) return {};

  // The folder must be the container's own: a link there could send the copies anywhere.
  const auto folder = platform::Container::shared().tmp();
  std::error_code error;
  // symlink_status examines the folder entry itself rather than what a link points to. The call
  // fills the error before the right-hand side reads it, so a folder that cannot be examined also
  // yields no pictures.
  if (fs::is_symlink(fs::symlink_status(folder, error)) || error) return {};

  std::vector<fs::path> written;
  for (int i = 0; i < copies; ++i) {
    const auto path = reminderImagePath(i);
    try {
      // Made again at every scheduling: replaced in one step, never through a link, not flushed.
      platform::writeFileAtomically(path, *png, platform::kDefaultFileMode, platform::AtomicWriteFlush::bySystem);
      // Only successful copies are listed, so the list closes up. If copy 1 of four fails, the
      // result is copies 0, 2 and 3, and it is the fourth request that has no picture.
      written.push_back(path);
    } catch (const std::exception&) {
      // The later requests go without a picture.
    }
  }
  return written;
}

NotificationAttachment LocalNotifications::makeReminderAttachment(std::string identifier, const fs::path& file) {
  return NotificationAttachment::make(std::move(identifier), file);
}

// The center argument is not used. The handler is moved into the posted task, so this method
// returns before the event is sent or the handler runs.
void LocalNotifications::didReceiveResponse(UserNotificationCenter&,
                                            const platform::system::NotificationResponse& response,
                                            std::function<void()> completionHandler) {
  // Copied out because the task runs after this call returns, when the response reference may no
  // longer be valid.
  const auto identifier = response.notification.request.identifier;
  platform::RunLoop::main().post(
      [weak = weak_from_this(), identifier, completionHandler = std::move(completionHandler)] {
        // The weak pointer keeps a queued task from prolonging the instance's life. Only the event
        // depends on the instance and its sender; the completion handler below runs either way.
        if (const auto self = weak.lock(); self && self->services_.sendEvent)
          self->services_.sendEvent("open_app_notification", {{"notification_id", identifier}});
        if (completionHandler) completionHandler();
      });
}

void applyReminderScenePhase(platform::system::ApplicationState newPhase) {
  using platform::system::ApplicationState;
  platform::assertOnMainLoop();
  // The flag is read again at each phase change, so a new choice counts from the next one. While
  // it is not true, neither branch runs, and requests already pending are not withdrawn here
  // either.
  if (!notificationsAccepted()) return;
  // Phases other than Background and Active change nothing, so passing through them neither
  // schedules nor withdraws.
  if (newPhase == ApplicationState::Background) {
    auto notifications = LocalNotifications::shared();
    switch (notifications->drawingState) {
      case LocalNotifications::CompletionState::notStarted:
        notifications->scheduleDefaultReminders();
        break;
      case LocalNotifications::CompletionState::started:
        notifications->scheduleUncompletedDrawingReminders();
        break;
      case LocalNotifications::CompletionState::completed:
        notifications->scheduleStartedDrawingReminders();
        break;
    }
  } else if (newPhase == ApplicationState::Active) {
    // Clears the whole center rather than this class's identifiers, so requests added elsewhere
    // through it go too. The next move to the background schedules again with full delays.
    UserNotificationCenter::current().removeAllPendingNotificationRequests();
  }
}

}  // namespace dotwell
