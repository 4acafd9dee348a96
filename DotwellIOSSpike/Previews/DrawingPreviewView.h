#pragma once
// `DrawingPreviewView`: the detail sheet that slides up when the player taps a drawing: a white
// card with the drawing's large live preview and the actions that fit it (play, continue, unlock
// with a rewarded video, edit, bookmark, share, restart, the draft menu with rename, duplicate
// and delete, the post's visibility, report). It serves catalog posts, the player's projects
// (`projectMode`) and pixel-editor drafts (`draftId`). It never opens the colouring screen
// itself: it hands the choice to `onPlay` and asks to be removed through `onClose`, which it
// calls once, 0.3 s after its closing slide starts.
//
// Which buttons show comes from `drawingPreviewControls`; ownership only decides that, the
// services authorise every action. A draft shows as its thumbnail. A draft id is used only when
// `isSafeDraftId` accepts it: the sheet treats it as a draft while the store holds it, and Edit
// opens the editor on it even when its draft is gone. The eye shows the chosen visibility at
// once (its event sent then) and rolls back when the community library does not confirm the
// change. A share sends its event when the sheet is offered and counts the achievement however
// the sheet ends.
//
// Built and used on the main loop.
#include <Content/CatalogPost.h>
#include <Previews/DrawingPreviewServices.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

class PixelEditorDraft;

/// What the player chose in the sheet.
struct DrawingPreviewPlayAction {
  enum class Kind { play, restart };
  Kind kind = Kind::play;
  bool unlockedWithRewardedVideo = false;

  static DrawingPreviewPlayAction play(bool unlockedWithRewardedVideo) {
    return {Kind::play, unlockedWithRewardedVideo};
  }
  static DrawingPreviewPlayAction restart() { return {Kind::restart, false}; }
  friend bool operator==(const DrawingPreviewPlayAction&, const DrawingPreviewPlayAction&) = default;
};

/// Announces the changes of the sheet's services and of the save records.
class DrawingPreviewChanges : public platform::ui::decl::ObservableObject {
 public:
  /// One instance while any sheet shows.
  static std::shared_ptr<DrawingPreviewChanges> shared();
  DrawingPreviewChanges();

 private:
  std::vector<platform::AnyCancellable> subscriptions_;
};

struct DrawingPreviewView : platform::ui::decl::View<DrawingPreviewView> {
  static constexpr double kStatusUpdateTimeoutSeconds = 30;

  CatalogPost post;
  bool projectMode = false;
  std::optional<std::string> draftId;
  std::function<void(const CatalogPost&, DrawingPreviewPlayAction)> onPlay;
  std::function<void()> onClose;

  platform::ui::decl::ObservedObject<DrawingPreviewChanges> changes;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;
  platform::ui::decl::State<bool> up{false};
  platform::ui::decl::State<bool> confirmRestart{false};
  platform::ui::decl::State<bool> showDraftOptions{false};
  platform::ui::decl::State<bool> showRename{false};
  platform::ui::decl::State<std::string> renameText;
  platform::ui::decl::State<bool> showReport{false};
  platform::ui::decl::State<bool> confirmDelete{false};
  platform::ui::decl::State<bool> showVisibility{false};
  platform::ui::decl::State<std::optional<bool>> eyePublished;
  platform::ui::decl::State<double> uaPreviewFadeOpacity{1};

  DrawingPreviewView(CatalogPost post, bool projectMode, std::optional<std::string> draftId,
                     std::function<void(const CatalogPost&, DrawingPreviewPlayAction)> onPlay,
                     std::function<void()> onClose);

  platform::ui::decl::AnyView body() const;

  /// The centred card (height / width below 1.7, a width of 1 or less counting as 1).
  static bool isWideLayout(platform::ui::Size screen);
  /// The editor's palette of a post's colours (`pixel_editor_open::colorsFromTable`): as long as
  /// the number of readable colours, opaque white where no key names an entry. Packed 0xRRGGBBAA.
  static std::vector<std::uint32_t> editorPalette(const std::map<std::string, std::string>& colors);
  /// A draft's new name: spaces and tabs (not line breaks) trimmed from both ends; none when
  /// nothing is left.
  static std::optional<std::string> cleanedDraftName(std::string_view text);
  /// Whether the draft's file can hold `name` and still be read back (UTF-8, within the store's
  /// file size limit): a rename to any other name is refused, as it would lose the draft.
  static bool draftFileHoldsName(const PixelEditorDraft& draft, std::string_view name);
  /// `image` drawn into `side` × `side` pixels without smoothing: every cell a sharp block.
  static platform::ui::Image sharpScaled(const platform::ui::Image& image, int side);

 private:
  struct Derived;
  Derived derive() const;
  platform::ui::decl::AnyView card(const Derived& d) const;
  platform::ui::decl::AnyView picture(const Derived& d) const;
  platform::ui::decl::AnyView header(const Derived& d) const;
  platform::ui::decl::AnyView primaryRow(const Derived& d) const;
  platform::ui::decl::AnyView restartCard() const;
  platform::ui::decl::AnyView panels(const Derived& d) const;

  // Actions; each reads the sheet's state boxes, so a copy of the view acts on the shown sheet.
  void close() const;
  void play(bool locked) const;
  void openInEditor(bool needsVideo) const;
  void toggleBookmark() const;
  void commitRename() const;
  void duplicateDraft() const;
  void deleteDrawing() const;
  void restart() const;
  void share() const;
  void changeVisibility(bool published, bool current) const;
  std::optional<std::string> usableDraftId() const;
  /// The stored draft the sheet shows, or none.
  std::shared_ptr<PixelEditorDraft> draft() const;
  std::optional<DotwellPost> ownPublishedPost() const;
  bool isOthersCommunityPost() const;
};

}  // namespace dotwell
