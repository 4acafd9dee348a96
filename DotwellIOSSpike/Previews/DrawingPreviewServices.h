#pragma once
// What the drawing detail sheet asks of the rest of the app: whether a drawing is locked or
// secret, bookmarks, the rewarded video that unlocks a drawing, opening the pixel editor, the
// signed-in profile, achievements and baby mode. The app installs its implementation at start;
// until then (and in tests that install none) the neutral one answers: every drawing playable,
// nothing secret or bookmarked, no profile, no rewarded video.
//
// Save records, the pixel editor's drafts (`PixelEditorStore`), the community bridge, analytics,
// toasts, haptics and the share sheet are reached directly (their own seams).
//
// Lives on the main loop.
#include <Content/CatalogPost.h>
#include <Content/MurraBridge.h>
#include <Previews/DrawingPreviewRules.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

/// How the pixel editor opens from the sheet: on a stored draft, or on a copy of a drawing.
struct DrawingEditorRequest {
  /// Set: open this draft; the other fields are empty.
  std::optional<std::string> draftId{};
  std::vector<std::vector<std::int64_t>> pixels{};
  /// Packed 0xRRGGBBAA.
  std::vector<std::uint32_t> colors{};
  /// "project" or "catalog".
  std::string source{};

  friend bool operator==(const DrawingEditorRequest&, const DrawingEditorRequest&) = default;
};

class DrawingPreviewServices {
 public:
  virtual ~DrawingPreviewServices() = default;

  /// The installed services, or the neutral ones.
  static std::shared_ptr<DrawingPreviewServices> shared();
  /// nullptr: back to the neutral ones.
  static void setShared(std::shared_ptr<DrawingPreviewServices> services);

  /// Announces every change of what the sheet reads here (lock lists, secret lists, bookmarks,
  /// baby mode); the sheet observes it and redraws.
  virtual std::shared_ptr<platform::ui::decl::ObservableObject> changes();

  // ---- What the sheet shows ------------------------------------------------------------------
  virtual bool babyMode() const { return false; }
  /// `free`: the drawing is one of the player's projects.
  virtual DrawingPreviewUnlock unlockState(const std::string& postId, bool free) const {
    (void)postId;
    (void)free;
    return DrawingPreviewUnlock::unlocked;
  }
  virtual bool isSecret(const CatalogPost& post) const {
    (void)post;
    return false;
  }
  /// The "X2" badge of a secret drawing, `height` points high; none: no badge.
  virtual std::optional<platform::ui::decl::AnyView> secretBadge(double height) const {
    (void)height;
    return std::nullopt;
  }
  virtual bool isBookmarked(const std::string& postId) const {
    (void)postId;
    return false;
  }
  virtual std::optional<DotwellProfile> signedInProfile() const { return std::nullopt; }
  /// Whether the admin switch that fades a finished drawing into its real state is on.
  virtual bool colorFadePreview() const { return false; }
  /// The drawing in full colour at one pixel per cell, empty cells white; none: nothing to share.
  virtual std::optional<platform::ui::Image> postColorImage(const CatalogPost& post) const {
    (void)post;
    return std::nullopt;
  }

  // ---- Actions -------------------------------------------------------------------------------
  /// Shows a rewarded video for unlocking the drawing; true when the reward is granted (a failure
  /// has already been told to the player).
  virtual platform::Task<bool> showRewardedUnlock(std::string postId);
  virtual void unlockDrawing(const std::string& postId) { (void)postId; }
  virtual void toggleBookmark(const CatalogPost& post) { (void)post; }
  virtual void openPixelEditor(const DrawingEditorRequest& request) { (void)request; }
  virtual void incrementAchievement(std::string_view achievementId, std::int64_t amount) {
    (void)achievementId;
    (void)amount;
  }
};

/// Whether a draft id may be handed on: letters, digits, "-" and "_", 1 to 64 bytes. Draft ids
/// name the draft store's files, so anything else is refused before it reaches the store.
bool isSafeDraftId(std::string_view draftId);

}  // namespace dotwell
