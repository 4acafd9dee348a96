#pragma once
// `ProfileView`: the profile tab. A header with the player's community identity (avatar and name,
// a tap edits them) or the title, the coin pill and the settings button; the complete-profile
// card while the signed-in player has no named profile; a tab bar (in progress, completed, saved,
// drafts) with an underline that slides to the chosen tab; and the chosen tab's pictures in a
// lazy grid of 2 columns (4 on a wide screen), or an empty state that leads to the catalog. While
// the player is signed out, the sign-up prompt floats at the bottom. A tap on a cell opens its
// detail sheet over the screen (the drawing preview or the book detail), and from there the game
// screen in a full-screen cover. Baby mode hides the drafts, the settings, the card, the prompt
// and the editing.
//
// Everything the screen reads and opens comes through `ProfileServices`. Main run loop.
#include <Community/MyProfileStore.h>
#include <Content/CatalogPost.h>
#include <Content/SaveRecords.h>
#include <Game/GameContent.h>
#include <Profile/ProfileTab.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/MatchedGeometry.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

class PixelEditorDraft;

/// Owns one temporary avatar file: removes it when replaced and when the owner's state goes.
class AvatarFileSlot {
 public:
  AvatarFileSlot() = default;
  AvatarFileSlot(const AvatarFileSlot&) = delete;
  AvatarFileSlot& operator=(const AvatarFileSlot&) = delete;
  ~AvatarFileSlot();
  const std::optional<std::string>& path() const { return path_; }
  /// Removes the file held (errors ignored) and holds `path`.
  void replace(std::optional<std::string> path);

 private:
  std::optional<std::string> path_;
};

/// A picked picture taken as the screen's new avatar: written as its JPEG, the previous file
/// removed, the rendered picture and its path set. A pick that cannot be written changes nothing.
void adoptPickedAvatar(const platform::ui::Image& image, AvatarFileSlot& file,
                       const platform::ui::decl::State<std::optional<platform::ui::Image>>& shown,
                       const platform::ui::decl::State<std::optional<std::string>>& path);

/// A draft to show, identified by its id.
struct ProfileDraftItem {
  std::string id;
  std::shared_ptr<PixelEditorDraft> draft;
  friend bool operator==(const ProfileDraftItem& a, const ProfileDraftItem& b) { return a.id == b.id; }
};

/// The book project shown in the book detail, identified by its project id.
struct ProfileBookItem {
  std::string id;
  ProfileProjectRecord project;
  friend bool operator==(const ProfileBookItem& a, const ProfileBookItem& b) { return a.id == b.id; }
};

/// A bookmarked post to play, identified by its post id.
struct ProfilePostItem {
  std::string id;
  CatalogPost post;
  friend bool operator==(const ProfilePostItem& a, const ProfilePostItem& b) { return a.id == b.id; }
};

struct ProfileView : platform::ui::decl::View<ProfileView> {
  /// Raised by the pixel editor when it closes to the profile; the screen selects the drafts tab
  /// once and clears it.
  static inline bool draftsTabRequested = false;

  platform::ui::decl::ObservedObject<platform::ui::decl::ObservableObject> changes;
  platform::ui::decl::State<ProfileTab> tab{ProfileTab::inProgress};
  platform::ui::decl::State<std::optional<DrawingRaw>> open;
  platform::ui::decl::State<DrawingStartInterstitialPolicy> openStartInterstitialPolicy{
      DrawingStartInterstitialPolicy::afterFirstDrawing};
  platform::ui::decl::State<std::optional<CatalogPost>> savedPreview;
  platform::ui::decl::State<std::optional<ProfilePostItem>> openSaved;
  platform::ui::decl::State<DrawingStartInterstitialPolicy> openSavedStartInterstitialPolicy{
      DrawingStartInterstitialPolicy::afterFirstDrawing};
  platform::ui::decl::State<std::optional<CatalogPost>> savedBook;
  platform::ui::decl::State<std::optional<ProfileBookItem>> projectBook;
  platform::ui::decl::State<std::optional<GameSaveRecord>> projectPreview;
  platform::ui::decl::State<std::optional<ProfileDraftItem>> draftPreview;
  platform::ui::decl::State<std::optional<DrawingRaw>> openDraftPlay;
  platform::ui::decl::State<DrawingStartInterstitialPolicy> openDraftStartInterstitialPolicy{
      DrawingStartInterstitialPolicy::afterFirstDrawing};
  platform::ui::decl::State<bool> showSettings{false};
  platform::ui::decl::State<bool> gridsAppeared{false};
  platform::ui::decl::State<bool> showSignUp{false};
  platform::ui::decl::State<bool> showEditProfile{false};
  platform::ui::decl::State<std::string> createUsername;
  platform::ui::decl::State<bool> createPickSource{false};
  platform::ui::decl::State<std::optional<platform::ui::Image>> createAvatar;
  platform::ui::decl::State<std::optional<std::string>> createJpegPath;
  platform::ui::decl::State<std::optional<std::string>> createError;
  platform::ui::decl::State<bool> createWorking{false};
  platform::ui::decl::State<bool> signUpDismissed{false};
  platform::ui::decl::State<std::shared_ptr<platform::ui::decl::GeometryNamespace>> underlineNS;
  platform::ui::decl::State<std::shared_ptr<AvatarFileSlot>> createFile;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;

  ProfileView();
  platform::ui::decl::AnyView body() const;

  // The card's and the tab content's actions (each acts on the shown screen's state).
  void selectTab(ProfileTab next) const;
  void handleCreateAvatar(const platform::ui::Image& image) const;
  /// A fresh complete-profile card: a new generated name, no picture, no error.
  void resetCreateCard() const;
  void continueCreate() const;
  void openItem(const ProfileProjectRecord& project) const;
  void openBookmark(const CatalogPost& post) const;
  /// The tab content when the screen comes into view or the profile tab is selected.
  void actOnDraftsRequest() const;
  void babyModeTurned(bool on) const;

 private:
  platform::ui::decl::AnyView header(bool baby) const;
  platform::ui::decl::AnyView completeProfileCard() const;
  platform::ui::decl::AnyView tabBar(bool baby) const;
  platform::ui::decl::AnyView tabContent(bool baby) const;
  platform::ui::decl::AnyView emptyState() const;
  platform::ui::decl::AnyView signUpPrompt() const;
  platform::ui::decl::AnyView detailSheets() const;
  platform::ui::decl::AnyView withCovers(platform::ui::decl::AnyView content) const;
};

/// Whether a user name may be sent: 4 to 30 user-perceived characters.
bool isValidProfileUsername(std::string_view username);

}  // namespace dotwell
