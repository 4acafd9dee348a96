/*
 * Schedules local notifications on a time trigger, keeps the pending ones in a JSON file with
 * private copies of their attachments, and arms them again when a center is next built on the same
 * folder. A request goes from add to a clock timer, and from there to the in-memory delivered
 * list; respond then passes a person's choice to the delegate. The state has no lock: timers and
 * completions run on the main run loop, and the methods that change the pending list assert that
 * they are called there. Authorization answers are played from a script.
 */
#include <Platform/System/UserNotificationCenter.h>

#include <Platform/Core/Json.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/DamagedFile.h>
#include <Platform/System/SystemLog.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <system_error>

namespace platform::system {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPendingFileName = "pending.json";
constexpr const char* kAttachmentsFolderName = "Attachments";
// Far more than any app schedules; a bigger file is not ours.
constexpr std::size_t kMaxPendingFileBytes = 4 * 1024 * 1024;

// Whole milliseconds since the clock's epoch. Anything finer is cut off, so a fire date read back
// can be up to a millisecond off the one first armed: 1,000.1239 s is stored as 1000123.
std::int64_t unixMillis(WallTime time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

WallTime fromMillis(std::int64_t millis) {
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::milliseconds(millis)));
}

// The copy keeps a short alphanumeric extension, so a viewer still knows a PNG from a JPEG.
std::string attachmentCopyName(const fs::path& source) {
  // The extension includes its dot, so sizes 2 to 8 mean one to seven characters after it: ".jpeg"
  // is kept, while ".download" (9) and ".a-b" are dropped. The size test comes first, so begin() +
  // 1 is never formed on an empty string.
  std::string extension = source.extension().string();
  const bool plain = extension.size() >= 2 && extension.size() <= 8 &&
                     std::all_of(extension.begin() + 1, extension.end(),
                                 [](unsigned char c) { return std::isalnum(c) != 0; });
  // The random name keeps two attachments with the same file name apart, and a replacement's
  // copies apart from those of the request it replaces.
  return Uuid::random().lowercased() + (plain ? extension : std::string());
}

// Attachments are stored by bare file name and joined to the current attachments folder by
// decodeRequest, so the entries survive a move of the whole folder. The keys here must match the
// ones read there.
nlohmann::json encodeRequest(const PendingNotification& pending) {
  const auto& request = pending.request;
  nlohmann::json attachments = nlohmann::json::array();
  for (const auto& attachment : request.content.attachments)
    attachments.push_back({{"identifier", attachment.identifier}, {"file", attachment.file.filename().string()}});
  return {{"identifier", request.identifier},           {"title", request.content.title},
          {"subtitle", request.content.subtitle},       {"body", request.content.body},
          {"sound", request.content.playsDefaultSound}, {"seconds", request.trigger.seconds},
          {"fireDate", unixMillis(pending.fireDate)},   {"attachments", attachments}};
}

// Throws on a missing or mistyped field, which makes load reject the whole file. An attachment
// whose file is gone is the milder case: the request is kept without it.
PendingNotification decodeRequest(const nlohmann::json& entry, const fs::path& attachmentsFolder) {
  PendingNotification pending;
  auto& request = pending.request;
  request.identifier = json::requireString(entry, "identifier");
  request.content.title = json::requireString(entry, "title");
  request.content.subtitle = json::requireString(entry, "subtitle");
  request.content.body = json::requireString(entry, "body");
  request.content.playsDefaultSound = json::requireBool(entry, "sound");
  request.trigger.seconds = json::requireReal(entry, "seconds");
  // The absolute fire date decides when the restored request fires; "seconds" merely restores the
  // trigger as it was requested.
  pending.fireDate = fromMillis(json::requireInt(entry, "fireDate"));
  const auto& attachments = entry.at("attachments");
  if (!attachments.is_array()) throw std::runtime_error("attachments is not an array");
  for (const auto& attachment : attachments) {
    const auto name = json::requireString(attachment, "file");
    // Only a plain name inside our own folder: the file could have been edited.
    const auto file = confined(attachmentsFolder, name);
    if (!file || name.find('/') != std::string::npos) throw std::runtime_error("attachment outside its folder");
    std::error_code error;
    // symlink_status does not follow links, so a link put in place of a copy counts as not regular
    // and is skipped too.
    if (!fs::is_regular_file(fs::symlink_status(*file, error))) continue;  // gone: shown without it
    request.content.attachments.push_back({json::requireString(attachment, "identifier"), *file});
  }
  return pending;
}

// For requests that leave the pending list undelivered. A file that is already gone or cannot be
// removed is ignored.
void removeAttachmentCopies(const NotificationRequest& request) {
  for (const auto& attachment : request.content.attachments) {
    std::error_code ignored;
    fs::remove(attachment.file, ignored);
  }
}

std::mutex& currentMutex() {
  static std::mutex mutex;
  return mutex;
}

// Function-local, so the slot is created at first use, whatever the order of static
// initialization. Hold currentMutex while touching it.
std::shared_ptr<UserNotificationCenter>& currentSlot() {
  static std::shared_ptr<UserNotificationCenter> center;
  return center;
}

}  // namespace

// Checks the file without copying it: the result still names the caller's file, and add makes the
// private copy. A file of exactly the maximum size passes.
NotificationAttachment NotificationAttachment::make(std::string identifier, const fs::path& file) {
  std::error_code error;
  // The status of the path itself, not of a link's target; following the link would make the
  // symlink check below useless.
  const auto status = fs::symlink_status(file, error);
  if (error || !fs::exists(status)) throw UserNotificationError("attachment file does not exist: " + file.string());
  if (fs::is_symlink(status)) throw UserNotificationError("attachment file is a symbolic link: " + file.string());
  if (!fs::is_regular_file(status)) throw UserNotificationError("attachment is not a regular file: " + file.string());
  const auto size = fs::file_size(file, error);
  if (error || size > kMaxNotificationAttachmentBytes)
    throw UserNotificationError("attachment file is too large: " + file.string());
  return {std::move(identifier), file};
}

// Held by shared_ptr so that timers and posted tasks can keep weak references and do nothing to
// the state once the center is gone. It must already be owned by a shared_ptr when arm runs,
// because arm calls weak_from_this.
struct UserNotificationCenter::Impl : std::enable_shared_from_this<Impl> {
  struct Armed {
    PendingNotification pending;
    TimerId timer = 0;
  };

  fs::path folder;
  NotificationAuthorizationStatus status = NotificationAuthorizationStatus::NotDetermined;
  NotificationAuthorizationScript script;
  NotificationAuthorizationOptions lastOptions = NotificationAuthorizationOptions::None;
  std::vector<Armed> pending;  // in the order added
  std::vector<DeliveredNotification> delivered;
  std::weak_ptr<UserNotificationCenterDelegate> delegate;
  std::size_t completedResponses = 0;
  // Lets a posted response pass the center itself to the delegate; not owned.
  UserNotificationCenter* owner = nullptr;

  fs::path pendingFile() const { return folder / kPendingFileName; }
  fs::path attachmentsFolder() const { return folder / kAttachmentsFolderName; }

  // Rewrites the whole list, so call it after each change to pending. A failed write is logged and
  // not thrown: the timers already armed still run, but the file keeps its earlier content.
  void save() const {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& armed : pending) entries.push_back(encodeRequest(armed.pending));
    try {
      writeFileAtomically(pendingFile(), nlohmann::json{{"version", 1}, {"pending", entries}}.dump());
    } catch (const std::exception& e) {
      systemLog().error("could not save pending notifications: {}", e.what());
    }
  }

  void load() {
    std::optional<std::string> text;
    try {
      text = readFile(pendingFile(), kMaxPendingFileBytes);
    } catch (const std::exception& e) {
      setAsideDamaged(pendingFile(), std::string("pending notifications, starting with none: ") + e.what());
      return;
    }
    if (!text) return;
    // Everything is decoded before anything is armed, so one bad entry cannot leave half the list
    // running after the file was set aside.
    std::vector<PendingNotification> loaded;
    try {
      const auto root = json::parse(*text, kMaxPendingFileBytes);
      const auto& entries = root.at("pending");
      if (!entries.is_array()) throw std::runtime_error("pending is not an array");
      for (const auto& entry : entries) loaded.push_back(decodeRequest(entry, attachmentsFolder()));
    } catch (const std::exception& e) {
      setAsideDamaged(pendingFile(), std::string("pending notifications, starting with none: ") + e.what());
      return;
    }
    const auto now = Clock::shared().now();
    for (auto& item : loaded) {
      // A request that came due while no center was running is delivered late instead of being
      // lost: with a fire date 5 s in the past, the difference is -5 s and the delay becomes 0.
      const auto delay = std::max<Nanoseconds>(Nanoseconds(0), item.fireDate - now);
      arm(std::move(item), delay);
    }
  }

  // Neither saves nor looks for a pending request with the same identifier; add does both around
  // this call.
  void arm(PendingNotification item, Nanoseconds delay) {
    const auto identifier = item.request.identifier;
    // The callback carries identifier and fire date instead of an iterator or index, which later
    // changes to the vector would invalidate.
    const auto timer = Clock::shared().schedule(delay, RunLoop::main().executor(),
                                                [weak = weak_from_this(), identifier, fireDate = item.fireDate] {
                                                  if (const auto self = weak.lock()) self->fire(identifier, fireDate);
                                                });
    pending.push_back({std::move(item), timer});
  }

  void fire(const std::string& identifier, WallTime fireDate) {
    const auto it = std::find_if(pending.begin(), pending.end(), [&](const Armed& armed) {
      // The identifier alone is not enough. If "a" due at 10:00 is replaced by "a" due at 10:05
      // while the old callback is already queued, that callback finds no entry with 10:00 and
      // leaves the new one pending.
      return armed.pending.request.identifier == identifier && armed.pending.fireDate == fireDate;
    });
    if (it == pending.end()) return;
    // Attachment copies stay on disk here, since the delivered entry still points at them. The
    // delivered list itself is not written to the file, so it starts empty in the next run.
    delivered.push_back({std::move(it->pending.request), Clock::shared().now()});
    pending.erase(it);
    save();
  }

  // Takes the request out with its timer and its copies, and invalidates iterators into pending.
  // The caller saves, so that removing many costs one write.
  void removePending(std::vector<Armed>::iterator it) {
    Clock::shared().cancel(it->timer);
    removeAttachmentCopies(it->pending.request);
    pending.erase(it);
  }
};

UserNotificationCenter::UserNotificationCenter(fs::path folder) : impl_(std::make_shared<Impl>()) {
  impl_->folder = std::move(folder);
  impl_->owner = this;
  // Both folders are set up before load, which may move a damaged file aside and whose restored
  // requests can soon fire and save.
  createPrivateFolder(impl_->folder);
  createPrivateFolder(impl_->attachmentsFolder());
  impl_->load();
}

UserNotificationCenter::~UserNotificationCenter() {
  // Stops the timers but leaves the file and the copies, so the next center on this folder takes
  // the requests up again.
  for (const auto& armed : impl_->pending) Clock::shared().cancel(armed.timer);
}

// Builds the default center on first use, or again after setCurrent was given null. The reference
// does not keep the center alive: once setCurrent replaces it, it is valid only while someone else
// owns that center.
UserNotificationCenter& UserNotificationCenter::current() {
  std::lock_guard lock(currentMutex());
  auto& slot = currentSlot();
  if (!slot) slot = std::make_shared<UserNotificationCenter>(Container::shared().library() / "UserNotifications");
  return *slot;
}

void UserNotificationCenter::setCurrent(std::shared_ptr<UserNotificationCenter> center) {
  std::lock_guard lock(currentMutex());
  currentSlot() = std::move(center);
}

void UserNotificationCenter::requestAuthorization(std::function<void(bool granted)> completion) {
  // Goes through the full overload, so lastRequestedOptions reads None afterwards.
  requestAuthorization(NotificationAuthorizationOptions::None,
                       [completion = std::move(completion)](bool granted, const std::optional<std::string>&) {
                         if (completion) completion(granted);
                       });
}

void UserNotificationCenter::requestAuthorization(
    NotificationAuthorizationOptions options,
    std::function<void(bool granted, std::optional<std::string> error)> completion) {
  assertOnMainLoop();
  impl_->lastOptions = options;
  // Once determined, the script is not played again; the completion gets the recorded answer,
  // posted and not called inline.
  if (impl_->status != NotificationAuthorizationStatus::NotDetermined) {
    const bool granted = impl_->status == NotificationAuthorizationStatus::Authorized;
    RunLoop::main().post([completion = std::move(completion), granted] {
      if (completion) completion(granted, std::nullopt);
    });
    return;
  }
  // A copy, so a script set while this request is waiting affects later requests only.
  const auto script = impl_->script;
  Clock::shared().schedule(script.delay, RunLoop::main().executor(),
                           [weak = std::weak_ptr<Impl>(impl_), completion = std::move(completion), script] {
                             // An error records no status: it stays NotDetermined, and the next
                             // request plays the script again.
                             if (script.error) {
                               if (completion) completion(false, script.error);
                               return;
                             }
                             // Recorded before the completion runs, so a completion that reads
                             // authorizationStatus sees the new answer. If the center is gone,
                             // nothing is recorded but the caller is still answered.
                             if (const auto impl = weak.lock())
                               impl->status = script.granted ? NotificationAuthorizationStatus::Authorized
                                                             : NotificationAuthorizationStatus::Denied;
                             if (completion) completion(script.granted, std::nullopt);
                           });
}

NotificationAuthorizationOptions UserNotificationCenter::lastRequestedOptions() const { return impl_->lastOptions; }

NotificationAuthorizationStatus UserNotificationCenter::authorizationStatus() const { return impl_->status; }

void UserNotificationCenter::setAuthorizationScript(NotificationAuthorizationScript script) { impl_->script = script; }

// Does not cancel a scripted request in progress, which still records its answer when its delay
// ends.
void UserNotificationCenter::resetAuthorization() { impl_->status = NotificationAuthorizationStatus::NotDetermined; }

// Adds the request or replaces the pending one with its identifier. Failures are reported through
// the completion and leave an earlier request with that identifier untouched, because it is
// removed only after the new attachments are stored.
void UserNotificationCenter::add(NotificationRequest request,
                                 std::function<void(std::optional<std::string> error)> completion) {
  assertOnMainLoop();
  // Moves the completion out, so it may be called once per add; each path below ends with one
  // call.
  const auto finish = [&completion](std::optional<std::string> error) {
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), error = std::move(error)] { completion(error); });
  };
  if (request.identifier.empty()) return finish("a notification request needs an identifier");
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(request.trigger.seconds > 0)) return finish("a time-interval trigger needs a positive interval");

  // Copies first: a request whose picture cannot be kept is not added at all.
  std::vector<fs::path> copies;
  for (auto& attachment : request.content.attachments) {
    try {
      const auto checked = NotificationAttachment::make(attachment.identifier, attachment.file);
      const auto data = readFile(checked.file, kMaxNotificationAttachmentBytes);
      if (!data) throw UserNotificationError("attachment file vanished: " + checked.file.string());
      const auto copy = impl_->attachmentsFolder() / attachmentCopyName(checked.file);
      writeFileAtomically(copy, *data);
      copies.push_back(copy);
      // From here on the request names our copy, so the caller may change or delete the original.
      attachment.file = copy;
    } catch (const std::exception& e) {
      // Removes the copies made before the failing one; no request refers to them, so nothing else
      // would clean them up.
      for (const auto& copy : copies) {
        std::error_code ignored;
        fs::remove(copy, ignored);
      }
      return finish(std::string("attachment could not be kept: ") + e.what());
    }
  }

  auto& pending = impl_->pending;
  const auto same = std::find_if(pending.begin(), pending.end(), [&](const Impl::Armed& armed) {
    return armed.pending.request.identifier == request.identifier;
  });
  // Comes after the copying, so a new request may even attach a file that belongs to the one it
  // replaces. The replacement goes to the end of the list.
  if (same != pending.end()) impl_->removePending(same);

  const auto delay = std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(request.trigger.seconds));
  // Timer and fire date come from the same delay: 1.5 s arms 1,500,000,000 ns and dates the
  // request 1.5 s from now.
  const auto fireDate = Clock::shared().now() + std::chrono::duration_cast<WallTime::duration>(delay);
  impl_->arm({std::move(request), fireDate}, delay);
  impl_->save();
  finish(std::nullopt);
}

std::vector<PendingNotification> UserNotificationCenter::pendingNotificationRequests() const {
  std::vector<PendingNotification> out;
  for (const auto& armed : impl_->pending) out.push_back(armed.pending);
  return out;
}

void UserNotificationCenter::removeAllPendingNotificationRequests() {
  assertOnMainLoop();
  while (!impl_->pending.empty()) impl_->removePending(impl_->pending.begin());
  impl_->save();
}

std::vector<DeliveredNotification> UserNotificationCenter::deliveredNotifications() const { return impl_->delivered; }

// Held weakly: the caller must keep the delegate alive, or responses are dropped silently.
void UserNotificationCenter::setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) {
  impl_->delegate = std::move(delegate);
}

// Acts as the person's tap on a notification. True means that the identifier was found, not that a
// delegate received the response.
bool UserNotificationCenter::respond(const std::string& identifier, std::string actionIdentifier) {
  assertOnMainLoop();
  std::optional<DeliveredNotification> answered;
  // Newest first, so if one identifier was delivered several times, the latest is answered.
  for (auto it = impl_->delivered.rbegin(); it != impl_->delivered.rend() && !answered; ++it)
    if (it->request.identifier == identifier) answered = *it;
  // Falls back to a request not yet delivered, dated now. It stays pending and its timer still
  // fires.
  for (const auto& armed : impl_->pending)
    if (!answered && armed.pending.request.identifier == identifier)
      answered = DeliveredNotification{armed.pending.request, Clock::shared().now()};
  if (!answered) return false;
  RunLoop::main().post([weak = std::weak_ptr<Impl>(impl_),
                        response = NotificationResponse{std::move(*answered), std::move(actionIdentifier)}] {
    const auto impl = weak.lock();
    if (!impl) return;
    // Looked up when the task runs, so a delegate set after respond returned, but before the loop
    // got here, still receives the response.
    const auto delegate = impl->delegate.lock();
    if (!delegate) return;
    // The delegate reports that it is done through this callback, possibly later; the weak
    // reference lets it outlive the center.
    delegate->didReceiveResponse(*impl->owner, response, [weak] {
      if (const auto self = weak.lock()) ++self->completedResponses;
    });
  });
  return true;
}

std::size_t UserNotificationCenter::completedResponseCount() const { return impl_->completedResponses; }

const fs::path& UserNotificationCenter::folder() const { return impl_->folder; }

}  // namespace platform::system
