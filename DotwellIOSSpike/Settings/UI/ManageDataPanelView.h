#pragma once
// The manage-data panel: explains that the user's community profile and data will be deleted,
// asks for confirmation in an alert, then runs the deletion under the loading overlay: the
// delete-my-profile action, awaited for at most 30 s; only once it succeeded, the wipe of the
// community library's local data and the sign-out. Success closes the sheet, shows a toast and
// runs `onDeleted`; anything else shows the retry panel and leaves everything as it was.
//
// A delete the service answers with 404 (the profile is already gone, as after a deletion that
// ended once the 30 s had passed) counts as done, so a retry completes instead of failing for
// ever.
//
// One run at a time (`working`); the sheet cannot be swiped away while one runs, but its close
// button stays usable and a run outlives the panel. Built and used on the main loop.
#include <MurraKitExtension/ActionStatus.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <optional>
#include <string_view>

namespace dotwell {

struct ManageDataPanelView : platform::ui::decl::View<ManageDataPanelView> {
  static constexpr double kDeleteTimeoutSeconds = 30;
  static constexpr std::string_view kLoadingTag = "manage-data-delete";

  std::function<void()> onDeleted;
  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismiss;
  platform::ui::decl::State<bool> confirmDelete{false};
  platform::ui::decl::State<bool> working{false};
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  explicit ManageDataPanelView(std::function<void()> onDeleted) : onDeleted(std::move(onDeleted)) {}

  /// Starts one deletion run unless one is under way.
  void startDeletion() const;
  /// The deletion itself: true when the profile is gone and the local data wiped.
  static platform::Task<bool> deleteMyData();
  /// Whether a final status (or none) counts as the profile being deleted.
  static bool deletionSucceeded(const std::optional<ActionStatus>& status);

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
