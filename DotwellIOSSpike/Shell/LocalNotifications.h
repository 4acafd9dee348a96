#pragma once
// The local reminders that bring the player back: when the app goes to the background (and the
// user accepted notifications) one family of one-shot reminders is scheduled by what happened in
// this run: the unfinished drawing (with a picture of it), a new drawing once one was completed,
// or a general series when no drawing was opened. Becoming active withdraws every pending request.
//
// The reminder picture is rendered once per painted count and written as four PNG copies
// ("notif_drawing_0.png" …) into the container's private tmp folder: each written atomically (so a
// symbolic link planted at a copy's name is replaced, never followed), nothing at all when the
// folder itself is a symbolic link.
//
// The save store, its picture cache and the analytics sender are not part of the app yet; they
// are reached through `ReminderServices`, whose defaults render nothing and send nothing.
//
// Lives on the main run loop.
#include <BoardModel/DrawingRaw.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/UserNotificationCenter.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

struct ReminderServices {
  /// The painted cells saved for a drawing (empty without a save record).
  std::function<std::vector<std::int64_t>(const std::string& drawingId)> paintedIndices;
  /// The reminder picture as PNG bytes, one pixel per cell, for `cacheKey` (rendered and cached
  /// by the save store's picture cache); none when it cannot be made.
  std::function<std::optional<std::string>(const DrawingRaw& drawing, const std::vector<std::int64_t>& painted,
                                           const std::string& cacheKey)>
      reminderPNG;
  /// Sends an analytics event with its parameters.
  std::function<void(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters)>
      sendEvent;
};

/// One reminder of a family.
struct ReminderSpec {
  std::string_view identifier;
  std::string_view titleKey;
  std::string_view bodyKey;
  double delaySeconds;
};

class LocalNotifications : public platform::system::UserNotificationCenterDelegate,
                           public std::enable_shared_from_this<LocalNotifications> {
 public:
  enum class CompletionState { notStarted, started, completed };

  static constexpr std::string_view ACCEPTED_KEY = "notifications_accepted";
  static constexpr int kPictureCopies = 4;

  static std::shared_ptr<LocalNotifications> shared();
  /// Drops the instance (tests).
  static void resetShared();

  /// The three families, in request order.
  static const std::vector<ReminderSpec>& uncompletedDrawingFamily();
  static const std::vector<ReminderSpec>& defaultFamily();
  static const std::vector<ReminderSpec>& startedDrawingFamily();

  void setServices(ReminderServices services);

  CompletionState drawingState = CompletionState::notStarted;
  std::optional<DrawingRaw> latestDrawing;

  void scheduleUncompletedDrawingReminders();
  void scheduleDefaultReminders();
  void scheduleStartedDrawingReminders();

  /// Renders the picture and writes `copies` copies; the paths written, in order.
  std::vector<std::filesystem::path> prepareReminderImages(int copies);
  /// The path of copy `index` in the container's tmp folder.
  static std::filesystem::path reminderImagePath(int index);
  /// Throws platform::system::UserNotificationError when the file cannot be attached.
  static platform::system::NotificationAttachment makeReminderAttachment(std::string identifier,
                                                                         const std::filesystem::path& file);

  /// Sends "open_app_notification" with the request's identifier, then completes (on the main loop).
  void didReceiveResponse(platform::system::UserNotificationCenter& center,
                          const platform::system::NotificationResponse& response,
                          std::function<void()> completionHandler) override;

 private:
  void schedule(const std::vector<ReminderSpec>& family, const std::vector<std::filesystem::path>& pictures);

  ReminderServices services_;
};

/// The scene-phase hook of the root content: going to the background schedules the family chosen
/// by the drawing state, becoming active withdraws every pending request; both only when the user
/// accepted notifications ("notifications_accepted" is true).
void applyReminderScenePhase(platform::system::ApplicationState newPhase);

}  // namespace dotwell
