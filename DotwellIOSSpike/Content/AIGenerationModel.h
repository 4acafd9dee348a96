#pragma once
// `AIGenerationModel`: the user's text-to-picture generations, running or failed (`pending`,
// newest first) and finished (`created`, mirrored from the project store's AI-generated saves).
//
// A generation consumes one credit, runs `ContentClient::generateDrawing`, and on success turns
// the drawing into a community project of the user (origin "ml") through the community bridge;
// the project store then lists it and `created` follows. A failed generation stays pending with
// `error` set until the user retries (one more credit) or dismisses it (`refund`: the credit
// comes back). Pending ids and prompts are kept in user defaults (each change rewrites the suite
// file atomically), so after a relaunch every pending generation, failed ones included, runs again
// without charge. A finished drawing is only removed from `pending` once its project has been
// handed to the bridge: without a bridge it stays pending (failed) rather than being lost.
//
// Each pending id has at most one running task; a cancelled task never changes the model.
// Lives on the main loop; generation tasks run there and await the content client's queue.
#include <BoardModel/DrawingRaw.h>
#include <Content/AIGenerationAnalytics.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace dotwell {

class AICredits;
class MurraBridge;
class ProjectStore;

class AIGenerationModel : public std::enable_shared_from_this<AIGenerationModel> {
 public:
  /// A pure value.
  struct PendingGen {
    /// A new upper-case UUID made when the generation starts.
    std::string id;
    std::string prompt;
    bool error = false;
    AIGenerationSource source = AIGenerationSource::credit;
    /// When it was started, retried or resumed; the completion event's duration counts from here.
    std::chrono::system_clock::time_point startedAt;
    friend bool operator==(const PendingGen&, const PendingGen&) = default;
  };
  /// What survives a relaunch of a pending entry: {"id": ..., "prompt": ...}. A pure value.
  struct PendingRaw {
    std::string id;
    std::string prompt;
    friend bool operator==(const PendingRaw&, const PendingRaw&) = default;
  };

  static constexpr std::string_view kCreatedKey = "ai_created_drawings";
  static constexpr std::string_view kPendingKey = "ai_pending_generations";
  static constexpr std::string_view kPromptKey = "ai_prompt_by_id";
  static constexpr std::string_view kMigratedKey = "ai_murra_migrated";

  /// What the model works with; each empty member falls back to the app's shared instance.
  struct Dependencies {
    platform::UserDefaults* defaults = nullptr;
    AICredits* credits = nullptr;
    /// Given a prompt, the generated drawing (ContentClient::shared().generateDrawing).
    std::function<platform::Task<DrawingRaw>(std::string prompt)> generate;
    std::function<std::shared_ptr<ProjectStore>()> projectStore;
    std::function<std::shared_ptr<MurraBridge>()> bridge;
    /// The haptic of a finished generation (a counted medium impact, felt with haptics on).
    std::function<void()> finishedHaptic;
  };

  /// Created on first use with the app's shared instances, running the start-up below.
  static AIGenerationModel& shared();
  /// Replaces the shared instance (tests); nullptr builds a fresh one on the next access.
  static void setShared(std::shared_ptr<AIGenerationModel> model);

  /// Builds the model and runs its start-up: prompts, the one-time migration of the legacy list,
  /// `created` from the project store and its observation, and the resumption of pending entries.
  static std::shared_ptr<AIGenerationModel> make(Dependencies dependencies);
  ~AIGenerationModel();
  AIGenerationModel(const AIGenerationModel&) = delete;
  AIGenerationModel& operator=(const AIGenerationModel&) = delete;

  const platform::Published<std::vector<DrawingRaw>>& created() const { return created_; }
  const platform::Published<std::vector<PendingGen>>& pending() const { return pending_; }
  const std::map<std::string, std::string>& promptById() const { return promptById_; }
  bool isEmpty() const { return created_.get().empty() && pending_.get().empty(); }
  /// True while a task runs for the pending id.
  bool isRunning(const std::string& id) const { return tasks_.contains(id); }

  /// Consumes a credit (never refused), reports the start and runs a new generation.
  void start(std::string prompt, AIGenerationSource source);
  /// Runs a pending entry again (one credit, source `retry`); nothing for an unknown id.
  void retry(const std::string& id);
  /// Stops and removes a pending entry and gives its credit back; a task under the id is
  /// cancelled even when the entry is gone.
  void refund(const std::string& id);

  /// Decoding of the persisted forms (strict: one bad element fails the whole list).
  static std::vector<PendingRaw> decodePending(std::string_view text);
  static std::string encodePending(const std::vector<PendingRaw>& pending);

 private:
  struct Running {
    platform::TaskHandle<void> handle;
    std::shared_ptr<bool> cancelled;
  };

  explicit AIGenerationModel(Dependencies dependencies);
  void startUp();
  void migrateLegacyDrawings();
  void resume();
  void launchTask(const PendingGen& entry);
  void cancelTask(const std::string& id);
  static platform::Task<void> run(std::shared_ptr<AIGenerationModel> self, PendingGen entry,
                                  std::shared_ptr<bool> cancelled);
  void finish(const PendingGen& entry, const std::shared_ptr<bool>& cancelled, DrawingRaw drawing);
  void fail(const PendingGen& entry, const std::shared_ptr<bool>& cancelled);
  void savePending();
  void savePrompts();
  void reloadCreated();

  platform::UserDefaults& defaults() const;
  AICredits& credits() const;
  std::shared_ptr<ProjectStore> projectStore() const;
  std::shared_ptr<MurraBridge> bridge() const;

  Dependencies deps_;
  platform::Published<std::vector<DrawingRaw>> created_;
  platform::Published<std::vector<PendingGen>> pending_;
  std::map<std::string, Running> tasks_;
  std::map<std::string, std::string> promptById_;
  platform::AnyCancellable cancellable_;
};

}  // namespace dotwell
