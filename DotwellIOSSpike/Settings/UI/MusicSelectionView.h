#pragma once
// The music selection panel: no music, or one of the music player's six tracks, each with a
// preview button. A free or unlocked track is chosen with its use button (fetched first when not
// cached, with `SpinningRedo` turning in its row meanwhile; the panel closes once it plays); a
// locked one is unlocked by a "music_selection" rewarded video. The banner is hidden on phones
// while the panel is shown.
//
// `MusicSelectionView` sizes the panel (tablets: design scale from the height over 995 and a
// 374·ds by 548·ds frame; phones: from the width); `MusicSelectionContent` draws and acts. A
// selection or an unlock that outlives the panel still completes its change in the music player,
// but never closes or touches a panel that has gone.
//
// Built and used on the main loop.
#include <Settings/MusicTrack.h>
#include <Settings/UI/ChangeWatch.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

struct MusicSelectionLayout {
  double ds = 1;
  /// The panel's fixed size on tablets; none on phones.
  std::optional<platform::ui::Size> frame;
};
MusicSelectionLayout musicSelectionLayout(platform::ui::Size screen);

struct MusicSelectionView : platform::ui::decl::View<MusicSelectionView> {
  std::function<void()> onClose;

  explicit MusicSelectionView(std::function<void()> onClose = nullptr) : onClose(std::move(onClose)) {}
  platform::ui::decl::AnyView body() const;
};

struct MusicSelectionContent : platform::ui::decl::View<MusicSelectionContent> {
  static constexpr double actionWidth = 92;
  static constexpr double actionHeight = 40;

  std::function<void()> onClose;
  platform::ui::decl::ObservedObject<ChangeWatch> music;
  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismiss;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::State<std::optional<std::string>> downloadingId;
  /// True while the panel is on screen; a flow that ends later leaves it alone.
  platform::ui::decl::State<bool> onScreen{false};

  explicit MusicSelectionContent(std::function<void()> onClose);

  void preview(const MusicTrack& track) const;
  void use(const MusicTrack& track) const;
  void useNoMusic() const;
  void get(const MusicTrack& track) const;
  /// Ends a preview, then closes (`onClose`, else the dismiss action).
  void closePanel() const;

  platform::ui::decl::AnyView body() const;
};

/// The download spinner: the "redo" image turning once a second.
struct SpinningRedo : platform::ui::decl::View<SpinningRedo> {
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::State<bool> spin{false};
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
