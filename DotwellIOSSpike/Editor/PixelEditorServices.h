#pragma once
// What the pixel-editor screen asks of the parts of the app above it (the shell, the create flow
// and the profile screen), which it cannot link: the app installs its implementation at start;
// until then the stand-in only logs what it was asked.
//
// Lives on the main loop.
#include <memory>

namespace dotwell {

class PixelEditorServices {
 public:
  virtual ~PixelEditorServices() = default;

  /// The installed services, or the logging stand-in.
  static std::shared_ptr<PixelEditorServices> shared();
  /// nullptr: back to the stand-in.
  static void setShared(std::shared_ptr<PixelEditorServices> services);

  // ---- Shell ----------------------------------------------------------------------------------
  /// Sets the app's tab to the profile directly (no navigation breadcrumb).
  virtual void showProfileTab();
  /// Whether the editor's column ends with a banner slot (the admin override, else true).
  virtual bool showsBanner() const;

  // ---- Create flow ----------------------------------------------------------------------------
  /// Returns the create tab to its hub (and shows the navigation bar again).
  virtual void showCreateHub();

  // ---- Profile --------------------------------------------------------------------------------
  /// Makes the profile screen open on its drafts tab the next time it is shown.
  virtual void showDraftsTabNext();
};

}  // namespace dotwell
