/*
 * Turns app events into crash-report context: custom keys that are overwritten, log lines that
 * keep the sequence, and recorded errors. recordLaunch seeds many of the keys with neutral values
 * and subscribes to the keyboard notifications, which then arrive at recordKeyboard; later calls
 * replace those values as the app runs. Thrown errors are first reduced to one domain, code and
 * text by ReportedError::from. What must survive between launches lives in the user defaults,
 * while memory holds just the keyboard observers and the flag that registers them once.
 */
#include <AppContext/CrashContext.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/StorageError.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/System/SystemSnapshot.h>
#include <AppContext/AppInfo.h>
#include <AppContext/StoredDefaults.h>

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace dotwell {

using platform::vendors::CrashReporter;
using platform::vendors::CrashValue;

// Picks the form by the error's dynamic type, so callers can pass what they caught by base
// reference. A storage error without a system code fails the second test and ends up as
// "DotwellError" 0, as other exceptions do.
ReportedError ReportedError::from(const std::exception& error) {
  if (const auto* reported = dynamic_cast<const ReportedErrorException*>(&error)) return reported->error();
  if (const auto* storage = dynamic_cast<const platform::StorageError*>(&error); storage && storage->code())
    return {.domain = "NSPOSIXErrorDomain", .code = storage->code().value(), .description = error.what()};
  return {.domain = "DotwellError", .code = 0, .description = error.what()};
}

namespace CrashContext {

namespace {

// The reporter when the service is configured; every operation that writes starts here.
CrashReporter* reporter() {
  // Asked again on each call and not cached, so calls begin to take effect as soon as the service
  // is configured.
  auto& shared = CrashReporter::shared();
  return shared.isConfigured() ? &shared : nullptr;
}

// Copies the view into an owned string, so a key's value does not depend on the caller's buffer.
std::string text(std::string_view value) { return std::string(value); }

// Built on first use and kept until the process ends. It is filled only inside the call_once of
// recordLaunch, which is why it has no lock.
std::vector<platform::AnyCancellable>& keyboardObservers() {
  static std::vector<platform::AnyCancellable> observers;
  return observers;
}

}  // namespace

// Call once per launch: each call raises the launch counter and moves the "last launch" values on,
// so a second call would report this launch as the previous one.
void recordLaunch(const std::optional<std::string>& userId) {
  auto* report = reporter();
  if (!report) return;
  auto& defaults = platform::UserDefaults::standard();
  const auto version = bundleShortVersion().value_or("");
  const auto today = dayStamp();
  // The install date falls back from its own key to the gifts key and then to today. The result is
  // written back below, so later launches find it under the first key.
  auto installDate = defaults.string(kInstallDateKey);
  if (!installDate) installDate = defaults.string(kGiftsInstallDateKey);
  if (!installDate) installDate = today;
  // Without a stored install version the running version is taken, and it then stays fixed because
  // later launches read it back.
  const auto installVersion = defaults.string(kInstallVersionKey).value_or(version);
  const auto previousVersion = defaults.string(kLastLaunchVersionKey).value_or("");
  const auto previousDate = defaults.string(kLastLaunchDateKey).value_or("");
  // A counter stored as anything but an integer reads as 0, like a missing one.
  const auto count = std::max<std::int64_t>(storedInteger(kLaunchCountKey).value_or(0), 0) + 1;

  // Writing starts only after the old values were read; otherwise previousVersion and previousDate
  // would already be this launch's own.
  defaults.setString(kInstallDateKey, *installDate);
  defaults.setString(kInstallVersionKey, installVersion);
  // A stored 4 becomes 5; a missing or negative counter is raised to 0 first and becomes 1.
  defaults.setInteger(kLaunchCountKey, count);
  defaults.setString(kLastLaunchVersionKey, version);
  defaults.setString(kLastLaunchDateKey, today);

  // Without an id the report's user id is left as it is, not cleared.
  if (userId && !userId->empty()) report->setUserID(*userId);

  report->setCustomValue("country_code", platform::DeviceProfile::current().regionCode);
  report->setCustomValue("build_type", text("prod_version"));
  report->setCustomValue("install_date", *installDate);
  report->setCustomValue("install_version", installVersion);
  report->setCustomValue("last_app_launch_version", previousVersion);
  report->setCustomValue("last_app_launch_date", previousDate);
  // Sent as text, unlike memory_warning_count, which is an integer key.
  report->setCustomValue("nb_app_launch", std::to_string(count));

  // Starting values, so that a crash before the first ad, action or warning shows "none", "idle"
  // or 0 for these keys. recordLifecycle later replaces "launching".
  report->setCustomKeysAndValues({
      {"app_state", text("launching")},
      {"keyboard_visible", false},
      {"memory_warning_count", std::int64_t{0}},
      {"murra_last_action", text("none")},
      {"murra_action_phase", text("idle")},
      {"murra_last_read", text("none")},
      {"murra_projection_phase", text("idle")},
      {"ad_format", text("none")},
      {"ad_phase", text("idle")},
      {"ad_placement", text("")},
      {"ad_origin", text("")},
  });
  recordSystemSnapshot("launch");

  // A repeated recordLaunch must not subscribe again, or each keyboard change would be logged
  // twice. The early return above also means that nothing is subscribed until a launch is recorded
  // with the service configured.
  static std::once_flag observersOnce;
  std::call_once(observersOnce, [] {
    auto& center = platform::system::NotificationCenter::defaultCenter();
    keyboardObservers().push_back(center.addObserver(std::string(platform::system::kKeyboardWillShowNotification),
                                                     [](const auto&) { recordKeyboard(true); }));
    keyboardObservers().push_back(center.addObserver(std::string(platform::system::kKeyboardWillHideNotification),
                                                     [](const auto&) { recordKeyboard(false); }));
  });
}

// An empty id is ignored, so this cannot be used to clear the user id.
void setUserId(std::string_view id) {
  auto* report = reporter();
  if (!report || id.empty()) return;
  report->setUserID(id);
}

// The two keys show just the latest move, while the log line keeps the path that led there.
void recordNavigation(std::string_view from, std::string_view to) {
  auto* report = reporter();
  if (!report) return;
  report->setCustomValue("screen_previous", text(from));
  report->setCustomValue("screen_current", text(to));
  report->log(fmt::format("[Navigation] From {} to {}", from, to));
}

// Empties screen_previous, since no screen came before this one.
void recordInitialScreen(std::string_view name) {
  auto* report = reporter();
  if (!report) return;
  report->setCustomValue("screen_previous", text(""));
  report->setCustomValue("screen_current", text(name));
  report->log(fmt::format("[Navigation] Initial screen {}", name));
}

// Leaves a log line only; screen_current and screen_previous do not change.
void recordPresenterVisibility(std::string_view name, bool visible) {
  auto* report = reporter();
  if (!report) return;
  report->log(fmt::format("[Navigation] Presenter {} visibility changed to {}", name, visible ? "true" : "false"));
}

void recordLifecycle(std::string_view state) {
  auto* report = reporter();
  if (!report) return;
  report->setCustomValue("app_state", text(state));
  report->log(fmt::format("[Lifecycle] state={}", state));
}

// The count is the caller's running total and is stored as given. The snapshot that follows shows
// the thermal state and free space at the time of the warning.
void recordMemoryWarning(std::int64_t count) {
  auto* report = reporter();
  if (!report) return;
  report->setCustomValue("memory_warning_count", count);
  report->log(fmt::format("[Memory] warning count={}", count));
  recordSystemSnapshot("memory_warning");
}

void recordKeyboard(bool visible) {
  auto* report = reporter();
  if (!report) return;
  report->setCustomValue("keyboard_visible", visible);
  report->log(fmt::format("[Keyboard] visible={}", visible ? "true" : "false"));
}

void recordSystemSnapshot(std::string_view reason) {
  auto* report = reporter();
  if (!report) return;
  // The container's root selects the volume whose free space is measured.
  const auto snapshot = platform::system::currentSystemSnapshot(platform::Container::shared().root());
  std::map<std::string, CrashValue> keys{
      {"low_power_mode", snapshot.lowPowerModeEnabled},
      {"thermal_state", text(platform::system::toString(snapshot.thermalState))},
  };
  // An unknown capacity is left out instead of sent as 0, which would look like a full disk.
  if (snapshot.availableCapacityForImportantUsage)
    keys["storage_free_mb"] = megabytesFromBytes(*snapshot.availableCapacityForImportantUsage);
  report->setCustomKeysAndValues(keys);
  // The reason appears in the log line alone, so the keys do not tell which event refreshed them.
  report->log(fmt::format("[System] snapshot reason={}", reason));
}

// The current streak goes out under two keys, so both must be kept in step here.
void recordStreaks(std::int64_t current, std::int64_t best) {
  auto* report = reporter();
  if (!report) return;
  report->setCustomValue("daily_streak", std::to_string(current));
  report->setCustomValue("drawing_streak", std::to_string(current));
  report->setCustomValue("drawing_streak_best_reached", std::to_string(best));
}

void recordMurraAction(std::string_view action, std::string_view phase, const std::optional<ReportedError>& error,
                       bool force) {
  auto* report = reporter();
  if (!report) return;
  // The error keys are written on success too, as "" and 0, so an earlier failure does not stay
  // attached to a later action.
  report->setCustomKeysAndValues({
      {"murra_last_action", text(action)},
      {"murra_action_phase", text(phase)},
      {"murra_error_domain", error ? error->domain : std::string()},
      {"murra_error_code", error ? error->code : std::int64_t{0}},
  });
  // Ordinary steps update the keys silently; an error or `force` adds a log line. Domain
  // "DotwellError" with code 0 is logged as "error=DotwellError:0", and a forced line without an
  // error as "error=none".
  if (error || force) {
    const auto errorText = error ? fmt::format("{}:{}", error->domain, error->code) : std::string("none");
    report->log(fmt::format("[MURRA] action={} phase={} error={}", action, phase, errorText));
  }
}

void setCurrentDrawing(std::string_view drawingId) {
  auto* report = reporter();
  if (!report) return;
  // No drawing is written as the text "null", which keeps it apart from an empty value.
  report->setCustomValue("current_drawing", drawingId.empty() ? text("null") : text(drawingId));
}

void recordError(const ReportedError& error, std::string_view component) {
  auto* report = reporter();
  if (!report) return;
  report->log(fmt::format("[Error] {}: {}", component, error.description));
  // Domain, code, description and component are passed on; the failure reason, user-info text and
  // underlying error are not.
  report->record({.domain = error.domain,
                  .code = error.code,
                  .description = error.description,
                  .userInfo = {{"component", std::string(component)}}});
}

void recordError(const std::exception& error, std::string_view component) {
  recordError(ReportedError::from(error), component);
}

// The category becomes the bracketed prefix: message "opened" with category "Shop" gives "[Shop]
// opened".
void log(std::string_view message, std::string_view category) {
  auto* report = reporter();
  if (!report) return;
  report->log(fmt::format("[{}] {}", category, message));
}

std::string dayStamp() {
  // Reads the shared clock, and the zero padding below (month 3 as "03") makes text order match
  // date order.
  const auto day = platform::calendarDay(platform::Clock::shared().now());
  return fmt::format("{:04}-{:02}-{:02}", day.year, day.month, day.day);
}

// Does not need the crash service, so it also answers when that is not configured.
std::optional<std::int64_t> freeDiskMegabytes() {
  const auto snapshot = platform::system::currentSystemSnapshot(platform::Container::shared().root());
  if (!snapshot.availableCapacityForImportantUsage) return std::nullopt;
  return megabytesFromBytes(*snapshot.availableCapacityForImportantUsage);
}

// 1,572,864 bytes give 1, 1,048,575 give 0 and -1 gives 0.
std::int64_t megabytesFromBytes(std::int64_t bytes) { return bytes < 0 ? 0 : bytes / (1024 * 1024); }

}  // namespace CrashContext

}  // namespace dotwell
