/*
 * Runs picture generations as coroutines on the main loop and carries unfinished ones over to the
 * next start. Entries from start, retry and resume sit in pending_ while launchTask spawns run,
 * which ends in finish or fail. Success removes the entry and, where needed, makes the drawing a
 * project through the bridge; failure leaves the entry marked for a retry or refund. tasks_ pairs
 * each entry id with a handle and a cancelled flag that the coroutine shares. Pending entries and
 * prompts are saved as JSON in user defaults, while created_ is rebuilt from the project store.
 */
#include <Content/AIGenerationModel.h>

#include <Content/AICredits.h>
#include <Content/ContentClient.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Json.h>
#include <Content/ContentLog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/UserDefaults.h>
#include <Settings/HapticsPlayer.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace dotwell {

using platform::Task;

namespace {

std::shared_ptr<AIGenerationModel>& aiGenerationModelSlot() {
  static std::shared_ptr<AIGenerationModel> model;
  return model;
}

std::optional<std::string> dataText(const platform::UserDefaults& defaults, std::string_view key) {
  auto data = defaults.data(key);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

void setDataText(platform::UserDefaults& defaults, std::string_view key, const std::string& text) {
  defaults.setData(key, platform::DefaultsValue::Data(text.begin(), text.end()));
}

double secondsSince(std::chrono::system_clock::time_point start) {
  return std::chrono::duration<double>(platform::Clock::shared().now() - start).count();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and start-up

AIGenerationModel& AIGenerationModel::shared() {
  platform::assertOnMainLoop();
  auto& slot = aiGenerationModelSlot();
  if (!slot) slot = make({});
  return *slot;
}

void AIGenerationModel::setShared(std::shared_ptr<AIGenerationModel> model) {
  aiGenerationModelSlot() = std::move(model);
}

AIGenerationModel::AIGenerationModel(Dependencies dependencies) : deps_(std::move(dependencies)) {}

AIGenerationModel::~AIGenerationModel() {
  for (auto& [id, running] : tasks_) {
    *running.cancelled = true;
    running.handle.cancel();
  }
}

std::shared_ptr<AIGenerationModel> AIGenerationModel::make(Dependencies dependencies) {
  platform::assertOnMainLoop();
  // Start-up has to wait until a shared_ptr owns the model: it calls weak_from_this and, through
  // launchTask, shared_from_this, which throws bad_weak_ptr inside a constructor.
  std::shared_ptr<AIGenerationModel> model(new AIGenerationModel(std::move(dependencies)));
  model->startUp();
  return model;
}

// A dependency that was not supplied is looked up again on each call, so replacing a shared
// instance later also takes effect here.
platform::UserDefaults& AIGenerationModel::defaults() const {
  return deps_.defaults ? *deps_.defaults : platform::UserDefaults::standard();
}
AICredits& AIGenerationModel::credits() const { return deps_.credits ? *deps_.credits : AICredits::shared(); }
std::shared_ptr<ProjectStore> AIGenerationModel::projectStore() const {
  return deps_.projectStore ? deps_.projectStore() : ProjectStore::shared();
}
std::shared_ptr<MurraBridge> AIGenerationModel::bridge() const {
  return deps_.bridge ? deps_.bridge() : MurraBridge::shared();
}

// The order matters: prompts are loaded first because the migration looks them up by drawing id,
// and pending work is resumed last, once the created list and its subscription are in place.
void AIGenerationModel::startUp() {
  if (const auto text = dataText(defaults(), kPromptKey)) {
    if (const auto parsed = platform::json::tryParse(*text); parsed && parsed->is_object()) {
      std::map<std::string, std::string> prompts;
      bool valid = true;
      for (const auto& [key, value] : parsed->items()) {
        if (!value.is_string()) {
          valid = false;
          break;
        }
        prompts.emplace(key, value.get<std::string>());
      }
      // The prompts are taken whole or not at all: {"a": "cat", "b": 3} leaves promptById_ empty
      // instead of half filled.
      if (valid) promptById_ = std::move(prompts);
    }
  }

  if (!defaults().boolValue(kMigratedKey)) migrateLegacyDrawings();

  reloadCreated();
  if (const auto store = projectStore()) {
    // The model keeps the subscription in cancellable_, so a strong pointer in the callback could
    // tie the two together and keep the model alive for good.
    std::weak_ptr<AIGenerationModel> weak = weak_from_this();
    cancellable_ = store->recordsPublisher().sink([weak](const ProjectStore::Records&) {
      // Delivered before the store keeps the new records: read them once this delivery is over.
      platform::post(platform::mainExecutor(), [weak] {
        if (const auto self = weak.lock()) self->reloadCreated();
      });
    });
  }

  resume();
}

// The migrated flag is set only at the very end. Each early return, for missing text, data that
// does not decode or drawings without a bridge, leaves it unset, and the next start tries again.
void AIGenerationModel::migrateLegacyDrawings() {
  const auto text = dataText(defaults(), kCreatedKey);
  if (!text) return;
  std::vector<DrawingRaw> drawings;
  try {
    const nlohmann::json parsed = platform::json::parse(*text);
    if (!parsed.is_array()) return;
    // All items are decoded before the first one is sent. If the third of five is bad, nothing has
    // gone out yet, and the later attempt does not send the first two twice.
    for (const auto& item : parsed) drawings.push_back(item.get<DrawingRaw>());
  } catch (const std::exception& e) {
    contentLog().warning("[AIGeneration] legacy drawings do not decode, kept for the next start: {}", e.what());
    return;
  }
  const auto store = projectStore();
  const auto theBridge = bridge();
  if (!theBridge) {
    // Tried again at the next start, when the bridge exists; nothing is lost meanwhile.
    if (!drawings.empty()) return;
  }
  for (const DrawingRaw& drawing : drawings) {
    if (store && store->records().contains(drawing.id)) continue;
    std::optional<std::string> prompt;
    if (const auto it = promptById_.find(drawing.id); it != promptById_.end()) prompt = it->second;
    const std::optional<std::string> data = MurraDrawingData::generated(drawing, drawing.id, prompt).toJsonText();
    if (!data) {
      // Sending "{}" would store an empty project in the user's account: leave this one out.
      contentLog().error("[AIGeneration] legacy drawing {} cannot be written as project data, not sent", drawing.id);
      continue;
    }
    // The project gets a fresh id of its own, while the drawing's id stays inside the project
    // data.
    const std::string projectId = platform::Uuid::random().uppercased();
    theBridge->rememberNativeCreatedProject(projectId);
    theBridge->executeProjectCreate(*data, "pixel_drawing", projectId);
  }
  defaults().setBool(kMigratedKey, true);
}

// Resumed entries cost no credit. Saved entries hold only an id and a prompt, so one that had
// failed in the last session comes back without its error and runs again, and its duration is
// counted from this start.
void AIGenerationModel::resume() {
  const auto text = dataText(defaults(), kPendingKey);
  if (!text) return;
  std::vector<PendingRaw> stored;
  try {
    stored = decodePending(*text);
  } catch (const platform::json::JsonError& e) {
    contentLog().warning("[AIGeneration] pending generations do not decode, none resumed: {}", e.what());
    return;
  }
  std::vector<PendingGen> entries = pending_.get();
  const auto now = platform::Clock::shared().now();
  for (const auto& raw : stored)
    entries.push_back(PendingGen{raw.id, raw.prompt, false, AIGenerationSource::previousSession, now});
  pending_.set(entries);
  // Only the appended entries are launched: with 1 entry already pending and 2 stored, the loop
  // covers indexes 1 and 2. It walks the local copy, which changes to pending_ can't disturb.
  for (std::size_t i = entries.size() - stored.size(); i < entries.size(); ++i) launchTask(entries[i]);
}

// ---------------------------------------------------------------------------------------------
// Operations

void AIGenerationModel::start(std::string prompt, AIGenerationSource source) {
  platform::assertOnMainLoop();
  // The balance is not checked here: consume stops at 0 and the generation runs all the same.
  credits().consume(1);
  Analytics::aiGenerationStarted(source);
  PendingGen entry{platform::Uuid::random().uppercased(), std::move(prompt), false, source,
                   platform::Clock::shared().now()};
  std::vector<PendingGen> entries = pending_.get();
  entries.insert(entries.begin(), entry);
  pending_.set(std::move(entries));
  // Saved before the task is launched, so a generation cut short by the end of the app is found
  // again by resume.
  savePending();
  launchTask(entry);
}

// An unknown id returns before a credit is taken. Nothing needs saving, since the id and prompt,
// the only stored fields, stay the same.
void AIGenerationModel::retry(const std::string& id) {
  platform::assertOnMainLoop();
  std::vector<PendingGen> entries = pending_.get();
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const PendingGen& e) { return e.id == id; });
  if (it == entries.end()) return;
  credits().consume(1);
  it->error = false;
  it->source = AIGenerationSource::retry;
  it->startedAt = platform::Clock::shared().now();
  // Copied now because the vector is moved into pending_ next, after which the iterator must not
  // be used to read the entry.
  const PendingGen entry = *it;
  pending_.set(std::move(entries));
  Analytics::aiGenerationStarted(AIGenerationSource::retry);
  launchTask(entry);
}

// The task is cancelled first so that a late result can't finish an entry that has been paid back.
// The credit returns only if the entry was still listed, so a second refund of the same id adds
// nothing.
void AIGenerationModel::refund(const std::string& id) {
  platform::assertOnMainLoop();
  cancelTask(id);
  std::vector<PendingGen> entries = pending_.get();
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const PendingGen& e) { return e.id == id; });
  if (it == entries.end()) return;
  entries.erase(it);
  pending_.set(std::move(entries));
  credits().add(1);
  if (const auto sender = ActivityReportSender::shared()) sender->sendActivityReport("ai_generation_refunded", "");
  savePending();
}

// ---------------------------------------------------------------------------------------------
// Tasks

void AIGenerationModel::cancelTask(const std::string& id) {
  const auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  // Marked first: the task checks the mark after its request returns, whatever it returned.
  *it->second.cancelled = true;
  it->second.handle.cancel();
  tasks_.erase(it);
}

// Keeps at most one tracked task per entry id. Each launch gets a new flag, so cancelling the
// earlier run does not mark the new one.
void AIGenerationModel::launchTask(const PendingGen& entry) {
  cancelTask(entry.id);
  auto cancelled = std::make_shared<bool>(false);
  auto handle = platform::spawn(platform::mainExecutor(), run(shared_from_this(), entry, cancelled));
  tasks_[entry.id] = Running{std::move(handle), std::move(cancelled)};
}

// Parameters are taken by value so that they live in the coroutine frame across the wait: the
// caller's entry may be gone by then, and self keeps the model alive until the run ends.
Task<void> AIGenerationModel::run(std::shared_ptr<AIGenerationModel> self, PendingGen entry,
                                  std::shared_ptr<bool> cancelled) {
  std::optional<DrawingRaw> drawing;
  try {
    auto generate = self->deps_.generate ? self->deps_.generate : [](std::string prompt) {
      return ContentClient::shared().generateDrawing(std::move(prompt));
    };
    drawing = co_await generate(entry.prompt);
  } catch (const std::exception&) {
    // An error only empties the result here, so that the cancelled check below comes before either
    // outcome. A run refunded while waiting thus ends silently, without marking a failure or
    // sending a completion event.
    drawing.reset();
  }
  if (*cancelled) co_return;
  if (drawing) {
    self->finish(entry, cancelled, std::move(*drawing));
  } else {
    self->fail(entry, cancelled);
  }
}

void AIGenerationModel::finish(const PendingGen& entry, const std::shared_ptr<bool>& cancelled, DrawingRaw drawing) {
  const auto store = projectStore();
  // False when the store already has a record with the drawing's id; then no project is created,
  // created_ is left alone and a missing bridge does not matter.
  const bool needsProject = !(store && store->records().contains(drawing.id));
  const auto theBridge = bridge();
  if (needsProject && !theBridge) {
    // The drawing can only be kept as a project; without the bridge it would be lost, so the
    // entry stays pending (failed) and runs again on retry or at the next start.
    contentLog().error("[AIGeneration] finished drawing has no community bridge to become a project; kept pending");
    fail(entry, cancelled);
    return;
  }

  // This compares which flag object is held, not its value. The flag identifies the launch, so a
  // run never removes the record of a newer launch under the same entry id.
  if (const auto it = tasks_.find(entry.id); it != tasks_.end() && it->second.cancelled == cancelled) tasks_.erase(it);
  // The finished drawing joins `created` at once, before its pending cell goes, instead of only
  // once its project reaches the store's records: between the two the screen would have neither
  // and show its empty intro for a moment. The store's next list replaces this one.
  if (needsProject) {
    std::vector<DrawingRaw> created = created_.get();
    if (std::none_of(created.begin(), created.end(), [&](const DrawingRaw& d) { return d.id == drawing.id; })) {
      created.insert(created.begin(), drawing);
      created_.set(std::move(created));
    }
  }
  std::vector<PendingGen> entries = pending_.get();
  std::erase_if(entries, [&](const PendingGen& e) { return e.id == entry.id; });
  pending_.set(std::move(entries));
  // Prompts are keyed by the drawing's id, not by the entry id, which disappears with the pending
  // entry. The migration looks them up the same way.
  promptById_[drawing.id] = entry.prompt;
  savePending();
  savePrompts();
  if (needsProject) theBridge->createProjectFromMlResult(drawing.id, drawing, drawing.id, entry.prompt);
  Analytics::aiGenerationCompleted(entry.source, true, secondsSince(entry.startedAt));
  if (deps_.finishedHaptic) {
    deps_.finishedHaptic();
  } else {
    HapticsPlayer::shared().impact(platform::media::ImpactStyle::Medium);
  }
}

// The entry stays listed and its credit stays spent until refund gives it back. The pending list
// is not saved because its stored form has no error field to change.
void AIGenerationModel::fail(const PendingGen& entry, const std::shared_ptr<bool>& cancelled) {
  if (const auto it = tasks_.find(entry.id); it != tasks_.end() && it->second.cancelled == cancelled) tasks_.erase(it);
  std::vector<PendingGen> entries = pending_.get();
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const PendingGen& e) { return e.id == entry.id; });
  if (it != entries.end()) {
    it->error = true;
    pending_.set(std::move(entries));
  }
  Analytics::aiGenerationCompleted(entry.source, false, secondsSince(entry.startedAt));
}

// ---------------------------------------------------------------------------------------------
// Persistence

std::vector<AIGenerationModel::PendingRaw> AIGenerationModel::decodePending(std::string_view text) {
  // Strict on purpose of the caller: one bad element throws JsonError and resume then takes none
  // of the list. The path names the culprit, for example "pending[2]" for the third element.
  const nlohmann::json parsed = platform::json::parse(text);
  if (!parsed.is_array()) throw platform::json::JsonError("pending generations: expected an array");
  std::vector<PendingRaw> out;
  out.reserve(parsed.size());
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const auto& item = parsed[i];
    if (!item.is_object()) throw platform::json::JsonError("pending generations: element is not an object");
    const std::string path = "pending[" + std::to_string(i) + "]";
    out.push_back(PendingRaw{platform::json::requireString(item, "id", path),
                             platform::json::requireString(item, "prompt", path)});
  }
  return out;
}

std::string AIGenerationModel::encodePending(const std::vector<PendingRaw>& pending) {
  // The ordered type keeps insertion order, so id is written before prompt in each object.
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& p : pending) {
    nlohmann::ordered_json item;
    item["id"] = p.id;
    item["prompt"] = p.prompt;
    array.push_back(std::move(item));
  }
  return platform::json::write(array);
}

// Encoding comes before the write, so if it throws, the list saved earlier stays in user defaults
// and the caller carries on.
void AIGenerationModel::savePending() {
  std::vector<PendingRaw> raw;
  for (const auto& e : pending_.get()) raw.push_back(PendingRaw{e.id, e.prompt});
  try {
    setDataText(defaults(), kPendingKey, encodePending(raw));
  } catch (const std::exception& e) {
    contentLog().error("[AIGeneration] pending generations not saved: {}", e.what());
  }
}

void AIGenerationModel::savePrompts() {
  // A map with string keys converts to a JSON object, even when empty, which is the shape startUp
  // expects when it reads the prompts back.
  nlohmann::json object(promptById_);
  try {
    setDataText(defaults(), kPromptKey, platform::json::write(object));
  } catch (const std::exception& e) {
    contentLog().error("[AIGeneration] prompts not saved: {}", e.what());
  }
}

// Replaces the whole list, including a drawing that finish put in early; without a store the list
// becomes empty.
void AIGenerationModel::reloadCreated() {
  std::vector<DrawingRaw> drawings;
  if (const auto store = projectStore()) {
    for (auto& record : store->aiGeneratedRecords()) drawings.push_back(std::move(record.drawing));
  }
  created_.set(std::move(drawings));
}

}  // namespace dotwell
