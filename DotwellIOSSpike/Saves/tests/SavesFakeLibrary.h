#pragma once
// A community library in memory behind the bridge seam, as the project store sees it: stored
// projects, stored (pending) actions folded into every read the way the library folds them, the
// user's id list, posts, and a service that answers when told. It outlives the stores built over
// it, so a test can "kill" a store and build another over the same library and container.
//
// Main loop.
#include <Content/MurraBridge.h>
#include <Content/ProjectData.h>

#include <Platform/Core/Published.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dotwell::saves_test {

struct FakeAction {
  enum class Kind { create, createFromPost, update, archive };
  Kind kind = Kind::update;
  std::string projectId{};
  std::string data{};
  std::string type{};
  std::string postLocalId{};
};

class FakeLibrary final : public MurraBridge {
 public:
  std::map<std::string, LibraryProject> stored;
  std::vector<std::string> storedIds;
  std::vector<FakeAction> pending;
  /// Every action executed, in order (what the library was asked to do).
  std::vector<FakeAction> executed;
  std::map<std::string, DotwellPost> posts;
  std::set<std::string> native;
  bool synced = true;
  /// While set, executed actions never reach the library (the process died before it stored them).
  bool losesActions = false;
  /// While set, the services do not answer: a fork made meanwhile fails and the library drops it
  /// (it is not stored), a list fetch fails.
  bool servicesDown = false;
  /// How often the store fetched the user's list again.
  int refreshes = 0;
  /// Projects the service holds and the library does not know yet (a fork whose answer was never
  /// stored): listed by the next fetch of the user's list.
  std::vector<LibraryProject> onServiceOnly;
  /// While set, a fetch of the user's list stores what it fetched and answers, but its observers
  /// are told only by a later `publish` (the library's flows deliver on a later turn under load).
  bool tellsFetchedListLater = false;
  std::chrono::system_clock::time_point serviceTime{std::chrono::seconds(1'700'000'000)};

  // ---- What a test does ----------------------------------------------------------------

  void putProject(LibraryProject project) {
    const std::string id = project.id;
    stored[id] = std::move(project);
    if (std::find(storedIds.begin(), storedIds.end(), id) == storedIds.end()) storedIds.push_back(id);
  }

  /// The service answers every stored action, in order; the observers are told when `tell`.
  void answerAll(bool tell = true) {
    for (const auto& action : pending) {
      serviceTime += std::chrono::seconds(1);
      switch (action.kind) {
        case FakeAction::Kind::create:
          putProject({.id = action.projectId,
                      .remoteId = "r-" + action.projectId,
                      .type = action.type,
                      .status = "active",
                      .data = action.data,
                      .parentPostId = std::nullopt,
                      .updatedAt = serviceTime});
          break;
        case FakeAction::Kind::createFromPost: {
          const auto it = posts.find(action.postLocalId);
          if (it == posts.end()) break;
          const DotwellPost& post = it->second;
          std::vector<MurraSave> none;
          auto data = post.drawings.size() >= 2 || post.isBook
                          ? DotwellProject::encodeData(post.drawings, post.title, post.originType, none)
                          : MurraDrawingData{.title = post.title,
                                             .colors = post.drawings.front().colors,
                                             .matrix = post.drawings.front().matrix,
                                             .pixelDrawingId = post.drawings.front().id}
                                .toJsonText();
          putProject({.id = action.projectId,
                      .remoteId = "r-" + action.projectId,
                      .type = post.type,
                      .status = "active",
                      .data = data.value_or(""),
                      .parentPostId = post.remoteId,
                      .updatedAt = serviceTime});
          break;
        }
        case FakeAction::Kind::update:
          if (stored.contains(action.projectId)) {
            stored[action.projectId].data = action.data;
            stored[action.projectId].updatedAt = serviceTime;
          }
          break;
        case FakeAction::Kind::archive:
          stored.erase(action.projectId);
          std::erase(storedIds, action.projectId);
          break;
      }
    }
    pending.clear();
    if (tell) publish();
  }

  /// Tells every observer the current state (the library's flows after a commit).
  void publish() {
    ids_.set(myProjectIds().ids);
    for (auto& [id, subject] : projectSubjects_) subject->set(libraryProject(id));
  }

  /// Tells the observers of one project its current state (a change made elsewhere to it alone).
  void tellProject(const std::string& projectId) {
    if (const auto it = projectSubjects_.find(projectId); it != projectSubjects_.end())
      it->second->set(libraryProject(projectId));
  }

  std::size_t projectCountFor(const std::string& drawingId) {
    std::size_t count = 0;
    for (const auto& id : myProjectIds().ids) {
      const auto project = DotwellProject::fromLibraryProject(libraryProject(id));
      for (const auto& drawing : project.drawings)
        if (drawing.id == drawingId) ++count;
    }
    return count;
  }

  // ---- MurraBridge ---------------------------------------------------------------------

  MyProjectIds myProjectIds() override {
    std::vector<std::string> ids = storedIds;
    for (const auto& action : pending) {
      if (action.kind == FakeAction::Kind::create || action.kind == FakeAction::Kind::createFromPost) {
        if (std::find(ids.begin(), ids.end(), action.projectId) == ids.end()) ids.insert(ids.begin(), action.projectId);
      } else if (action.kind == FakeAction::Kind::archive) {
        std::erase(ids, action.projectId);
      }
    }
    return {.ids = ids, .synced = synced};
  }

  LibraryProject libraryProject(const std::string& projectId) override {
    LibraryProject project{.id = projectId};
    if (const auto it = stored.find(projectId); it != stored.end()) project = it->second;
    for (const auto& action : pending) {
      if (action.projectId != projectId) continue;
      project.synced = false;
      if (action.kind == FakeAction::Kind::create) {
        project.type = action.type;
        project.data = action.data;
      } else if (action.kind == FakeAction::Kind::update) {
        project.data = action.data;
      } else if (action.kind == FakeAction::Kind::archive) {
        project.status = "removed";
      }
    }
    return project;
  }

  platform::Publisher<std::vector<std::string>> myProjectIdsPublisher() override {
    ids_.set(myProjectIds().ids);
    return ids_.publisher();
  }

  platform::Publisher<LibraryProject> libraryProjectPublisher(const std::string& projectId) override {
    // Like the library's state flows: a new subscriber gets the project as it is now.
    auto& subject = projectSubjects_[projectId];
    if (!subject) subject = std::make_unique<platform::Published<LibraryProject>>();
    subject->set(libraryProject(projectId));
    return subject->publisher();
  }

  DotwellProject projectByLocalId(const std::string& projectId) override {
    return DotwellProject::fromLibraryProject(libraryProject(projectId));
  }

  platform::Task<bool> refreshMyProjects() override {
    ++refreshes;
    if (servicesDown) co_return false;
    for (auto& project : std::exchange(onServiceOnly, {})) putProject(std::move(project));
    if (!tellsFetchedListLater) publish();
    co_return true;
  }

  std::optional<DotwellPost> postByRemoteId(const std::string& remoteId) override {
    for (const auto& [id, post] : posts)
      if (post.remoteId == remoteId) return post;
    return std::nullopt;
  }

  std::optional<DotwellPost> postByLocalId(const std::string& localId) override {
    const auto it = posts.find(localId);
    if (it == posts.end()) return std::nullopt;
    return it->second;
  }

  std::string createProjectFromPost(const std::string& postLocalId) override {
    const std::string id = "fork-" + std::to_string(++forks_);
    createProjectFromPostWithId(postLocalId, id);
    return id;
  }
  void createProjectFromPostWithId(const std::string& postLocalId, const std::string& projectId) override {
    native.insert(projectId);
    record({.kind = FakeAction::Kind::createFromPost, .projectId = projectId, .postLocalId = postLocalId});
  }
  void executeProjectCreate(const std::string& dataJson, const std::string& type,
                            const std::string& generatedProjectId) override {
    record({.kind = FakeAction::Kind::create, .projectId = generatedProjectId, .data = dataJson, .type = type});
  }
  void executeProjectUpdate(const std::string& projectId, const std::string& dataJson) override {
    record({.kind = FakeAction::Kind::update, .projectId = projectId, .data = dataJson});
  }
  void executeProjectArchive(const std::string& projectId) override {
    record({.kind = FakeAction::Kind::archive, .projectId = projectId});
  }
  void rememberNativeCreatedProject(const std::string& projectId) override { native.insert(projectId); }
  std::set<std::string> nativeCreatedProjectIds() const override { return native; }

 private:
  void record(FakeAction action) {
    executed.push_back(action);
    if (servicesDown && action.kind == FakeAction::Kind::createFromPost) return;
    if (!losesActions) pending.push_back(std::move(action));
  }

  int forks_ = 0;
  platform::Published<std::vector<std::string>> ids_;
  std::map<std::string, std::unique_ptr<platform::Published<LibraryProject>>> projectSubjects_;
};

}  // namespace dotwell::saves_test
