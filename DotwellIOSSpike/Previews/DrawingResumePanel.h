#pragma once
// `DrawingResumePanelView`: offered at start when the player left a drawing unfinished: a card
// over a dimmed screen with a title, the drawing's live preview as far as it was coloured, a
// button to continue it and one to leave it for later (a tap on the dimmed screen does the same).
// The presenter decides what continuing and postponing do.
//
// A secret drawing's preview carries the secret overlay (the rule of
// `DrawingPreviewServices::isSecret`). While shown the panel hides the banner on phones and
// keeps its content light.
//
// `pendingRecord` picks the drawing: the one the colouring screen opened last (its id under
// "resume_drawing_save_project_in_progress"), when its save exists and is neither complete nor
// at full progress.
//
// Built and used on the main loop.
#include <Content/SaveRecords.h>
#include <Previews/DrawingPreviewView.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

struct DrawingResumePanelView : platform::ui::decl::View<DrawingResumePanelView> {
  static constexpr const char* kProjectInProgressKey = "resume_drawing_save_project_in_progress";

  GameSaveRecord record;
  std::function<void(const DrawingRaw&)> onContinue;
  std::function<void()> onLater;
  /// The panel's texts (the key itself when none is given).
  std::function<std::string(std::string_view)> localized;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;
  /// The secret lists' changes (through the detail sheet's services), so the preview's secret
  /// overlay follows them.
  platform::ui::decl::ObservedObject<DrawingPreviewChanges> secretSignal;

  DrawingResumePanelView(GameSaveRecord record, std::function<void(const DrawingRaw&)> onContinue,
                         std::function<void()> onLater, std::function<std::string(std::string_view)> localized = {});

  /// The save to offer, or none.
  static std::optional<GameSaveRecord> pendingRecord();
  /// Whether a screen of this size gets the centred tablet card (height / width below 1.7).
  static bool isTabletLayout(platform::ui::Size screen);

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
