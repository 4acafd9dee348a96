/*
 * Decides which drawings are secret from five id sets that are loaded once and then read
 * synchronously. `loadIfNeeded` gathers the lists through the content source, publishes them as
 * one immutable object and raises the signal's revision, so that observers can ask again. Both
 * forms of `isSecretDrawing` answer false until then and share one ordered rule; the form for a
 * catalog post also looks up the drawing's save.
 */
#include <Progress/SecretDrawings.h>

#include <Progress/ProgressServices.h>
#include <Progress/ProgressTime.h>

#include <Content/SaveRecords.h>

#include <Platform/Core/RunLoop.h>

#include <exception>
#include <vector>

namespace dotwell {
namespace {

std::shared_ptr<SecretDrawingsSignal>& secretSignalSlot() {
  static std::shared_ptr<SecretDrawingsSignal> slot;
  return slot;
}

std::unique_ptr<SecretDrawings>& secretDrawingsSlot() {
  static std::unique_ptr<SecretDrawings> slot;
  return slot;
}

// Steps after the completion test, shared by both forms of the rule.
bool secretRuleAfterCompletion(const SecretDrawings::Lists& lists, const std::string& id,
                               std::optional<std::int64_t> rows, bool catalogOrigin) {
  // Must stay first: a forced id is secret whatever its size, origin or hash, and even when
  // another list holds it.
  if (lists.forcedIds.contains(id)) return true;
  if (!rows || *rows < SecretDrawings::kMinimumRows) return false;
  if (!catalogOrigin) return false;
  if (lists.shortlistIds.contains(id) || lists.dailyIds.contains(id) || lists.eventIds.contains(id)) return false;
  // "a" hashes to 97, and 97 % 6 is 1, so it would be secret; "abc" hashes to 96354, which leaves
  // 0, so it would not.
  if (lists.giftIds.contains(id)) return false;
  // Truncating remainder: a negative hash leaves -5...0 and is never secret.
  return stableStringHash(id) % 6 == 1;
}

bool catalogOriginOf(const std::shared_ptr<const GameSaveRecord>& record) {
  // A drawing never started has no record, and a record may lack an origin; both count as catalog
  // drawings, or unstarted ones could be secret only when forced.
  return !record || !record->origin || *record->origin == "catalog";
}

}  // namespace

SecretDrawingsSignal& SecretDrawingsSignal::shared() {
  platform::assertOnMainLoop();
  auto& slot = secretSignalSlot();
  if (!slot) slot = std::make_shared<SecretDrawingsSignal>();
  return *slot;
}

std::shared_ptr<SecretDrawingsSignal> SecretDrawingsSignal::sharedPointer() {
  // Called for its side effect of filling the slot, so the pointer returned is never null.
  shared();
  return secretSignalSlot();
}

void SecretDrawingsSignal::resetShared() { secretSignalSlot().reset(); }

SecretDrawings& SecretDrawings::shared() {
  platform::assertOnMainLoop();
  auto& slot = secretDrawingsSlot();
  if (!slot) slot = std::make_unique<SecretDrawings>();
  return *slot;
}

void SecretDrawings::resetShared() { secretDrawingsSlot().reset(); }

platform::Task<void> secretDrawingsLoad(SecretDrawings& owner) {
  // This reference is used across every await below, so the installed source must stay alive until
  // the last reader ends. The readers run one after another, and each failure empties only its own
  // list.
  auto& content = ProgressContent::shared();
  auto lists = std::make_shared<SecretDrawings::Lists>();
  auto forcedTask = progressListOrEmpty<std::vector<std::string>>([&content] { return content.secretDrawingIds(); });
  const auto forced = co_await std::move(forcedTask);
  auto shortlistTask = progressListOrEmpty<std::vector<std::string>>([&content] { return content.shortlist(); });
  const auto shortlist = co_await std::move(shortlistTask);
  auto dailyTask = progressListOrEmpty<std::vector<DailyMonth>>([&content] { return content.dailyMonths(); });
  const auto months = co_await std::move(dailyTask);
  auto eventsTask = progressListOrEmpty<std::vector<ShortEvent>>([&content] { return content.shortEvents(); });
  const auto events = co_await std::move(eventsTask);
  auto giftsTask = progressListOrEmpty<std::vector<std::string>>([&content] { return content.giftIds(); });
  const auto gifts = co_await std::move(giftsTask);

  lists->forcedIds.insert(forced.begin(), forced.end());
  lists->shortlistIds.insert(shortlist.begin(), shortlist.end());
  // The months are flattened into one set, since the rule asks only whether an id is in any month,
  // not which; the events are treated the same way.
  for (const auto& month : months) lists->dailyIds.insert(month.postIds.begin(), month.postIds.end());
  for (const auto& event : events) lists->eventIds.insert(event.postIds.begin(), event.postIds.end());
  lists->giftIds.insert(gifts.begin(), gifts.end());
  // The owner may have been reset while the readers ran (tests); only a live one takes the lists.
  if (secretDrawingsSlot().get() != &owner) co_return;
  // The lists are in place before the revision rises, so an observer that reacts at once already
  // reads the new ones. A pointer obtained earlier from `lists()` does not keep the replaced lists
  // alive.
  owner.lists_ = std::move(lists);
  auto& signal = SecretDrawingsSignal::shared();
  signal.revision.set(signal.revision.get() + 1);
}

platform::Task<void> SecretDrawings::loadIfNeeded() {
  platform::assertOnMainLoop();
  auto& owner = shared();
  if (owner.lists_) co_return;
  co_await secretDrawingsLoad(owner);
}

bool isSecretDrawing(const CatalogPost& post) {
  const auto* lists = SecretDrawings::shared().lists();
  if (!lists) return false;
  const auto record = progressSavedRecord(post.post_id);
  // Tested before the forced ids, so even a forced drawing stops being secret once its save is
  // complete.
  if (record && record->complete) return false;
  std::optional<std::int64_t> rows;
  // The row count is the outer size of the matrix; a post without one leaves `rows` empty and can
  // be secret only when forced.
  if (post.data.matrix) rows = static_cast<std::int64_t>(post.data.matrix->size());
  return secretRuleAfterCompletion(*lists, post.post_id, rows, catalogOriginOf(record));
}

// The save is not consulted here, so a caller that cares about completion has to test it itself.
bool isSecretDrawing(const std::string& drawingId, std::optional<std::int64_t> rows, bool catalogOrigin) {
  const auto* lists = SecretDrawings::shared().lists();
  if (!lists) return false;
  return secretRuleAfterCompletion(*lists, drawingId, rows, catalogOrigin);
}

bool hasCatalogOrigin(const std::string& drawingId) { return catalogOriginOf(progressSavedRecord(drawingId)); }

}  // namespace dotwell
