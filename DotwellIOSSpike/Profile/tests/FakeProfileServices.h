/*
 * Stands in for the services behind the profile screens, so that a test decides what they read and
 * can check what they asked for. Plain getters return the public fields as they are at that moment
 * and leave no entry in `calls`; actions add one line each and, where they have a result, return a
 * value set beforehand. Setting a field tells the screens nothing: while one is shown, change the
 * field first and then call `changed->announce()`. The tasks await nothing, so they end as soon as
 * they are run.
 */
#pragma once
// A scripted `ProfileServices` for the profile screens' tests and benchmarks: the data they show
// is set on it, and every call the screens make is recorded, in order. Main run loop.
#include <Profile/ProfileServices.h>

#include <Editor/Engine/PixelEditorDraft.h>

#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/Stack.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell::test {

namespace decl = platform::ui::decl;

class FakeProfileServices final : public ProfileServices {
 public:
  struct Changes final : decl::ObservableObject {
    void announce() { sendChange(); }
  };

  // `changes()` hands out this very object, so a replacement would leave a screen that is already
  // shown listening to the old one.
  std::shared_ptr<Changes> changed = std::make_shared<Changes>();
  bool baby = false;
  bool signedIn = true;
  MyProfileStore::ProfileState state = MyProfileStore::ProfileState::complete;
  std::optional<DotwellProfile> shownProfile = DotwellProfile{
      .localId = "my_profile_id", .remoteId = "u1", .username = "Rozud1234"};
  std::vector<ProfileProjectRecord> inProgress, completed;
  std::vector<CatalogPost> saved;
  std::vector<std::shared_ptr<PixelEditorDraft>> draftList;
  // Shared by `createProfile` and `saveEdits`, and not used up by a call: it holds until the test
  // sets another.
  ProfileUpdateResult nextResult = ProfileUpdateResult::updated;
  /// Signed in after sign-out (a sign-out that failed).
  bool staysSignedIn = false;
  std::optional<std::string> avatarUrl;
  /// Every call the screens made, in order ("createProfile name path", "saveEdits …", …).
  std::vector<std::string> calls;
  // Separate from `baby`: publishing here does not change what `babyMode()` returns, so a test of
  // a switch sets both.
  platform::Published<bool> babyPublished{false};
  platform::Published<bool> tabPublished{false};

  std::shared_ptr<decl::ObservableObject> changes() override { return changed; }
  bool babyMode() const override { return baby; }
  platform::Publisher<bool> babyModeChanges() override { return babyPublished.publisher(); }
  platform::Publisher<bool> profileTabSelected() override { return tabPublished.publisher(); }
  void selectCatalog() override { calls.push_back("selectCatalog"); }
  std::vector<ProfileProjectRecord> inProgressProjects() const override { return inProgress; }
  std::vector<ProfileProjectRecord> completedProjects() const override { return completed; }
  std::vector<CatalogPost> bookmarks() const override { return saved; }
  std::vector<std::shared_ptr<PixelEditorDraft>> drafts() const override { return draftList; }
  std::optional<std::string> createDraftProject(const std::string& draftId) override {
    calls.push_back("createDraftProject " + draftId);
    return "P1";
  }
  void sendViewPostFeedback(const std::string& postId) override { calls.push_back("viewPost " + postId); }
  bool isSignedIn() const override { return signedIn; }
  MyProfileStore::ProfileState profileState() const override { return state; }
  std::optional<DotwellProfile> profile() const override { return shownProfile; }
  platform::Task<ProfileUpdateResult> createProfile(std::string username,
                                                    std::optional<std::string> jpegPath) override {
    // Records whether a photo came along, not its path, which differs for each written file. A
    // name without a photo reads "createProfile abc -".
    calls.push_back("createProfile " + username + " " + (jpegPath ? "jpeg" : "-"));
    co_return nextResult;
  }
  platform::Task<ProfileUpdateResult> saveEdits(std::optional<std::string> username,
                                                std::optional<std::string> jpegPath) override {
    // "-" marks a part that was not sent: a photo without a new name reads "saveEdits - jpeg".
    calls.push_back("saveEdits " + username.value_or("-") + " " + (jpegPath ? "jpeg" : "-"));
    co_return nextResult;
  }
  platform::Task<std::optional<std::string>> avatarURL(std::string pictureFileId) override {
    // Recorded like the actions, though a screen may ask just to draw the picture; tests that
    // compare whole lists filter these lines out.
    calls.push_back("avatarURL " + pictureFileId);
    co_return avatarUrl;
  }
  platform::Task<void> waitForPendingActions(double timeoutSeconds) override {
    // The cast drops the fraction, so 5.0 is recorded as "5" and not as "5.000000".
    calls.push_back("waitForPendingActions " + std::to_string(static_cast<int>(timeoutSeconds)));
    co_return;
  }
  void deleteAllLocalData() override { calls.push_back("deleteAllLocalData"); }
  platform::Task<void> signOut() override {
    calls.push_back("signOut");
    // No change is announced here; a caller learns the outcome by asking `isSignedIn()` after the
    // task.
    signedIn = staysSignedIn;
    co_return;
  }
  decl::AnyView gameScreen(GameInputs inputs) override {
    lastGame = inputs;
    calls.push_back("game " + (inputs.drawing ? inputs.drawing->id : std::string("-")));
    return decl::AnyView(decl::EmptyView()).accessibilityIdentifier("fake.game");
  }
  decl::AnyView settingsScreen() override {
    return decl::AnyView(decl::EmptyView()).accessibilityIdentifier("fake.settings");
  }
  decl::AnyView signUpPanel() override {
    return decl::AnyView(decl::EmptyView()).accessibilityIdentifier("fake.signUp");
  }

  // The inputs of the latest `gameScreen` call, empty until there is one.
  std::optional<GameInputs> lastGame;
};

}  // namespace dotwell::test
