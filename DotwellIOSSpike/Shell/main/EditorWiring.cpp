#include "EditorWiring.h"

#include <Create/CreateFlowRouter.h>
#include <Profile/ProfileView.h>
#include <Editor/Engine/PixelEditorArgs.h>
#include <Editor/PixelEditorScreenView.h>
#include <Editor/PixelEditorServices.h>
#include <Shell/AppRouter.h>
#include <Shell/AppShell.h>
#include <Shell/AppTab.h>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

class AppEditorServices final : public PixelEditorServices {
 public:
  void showProfileTab() override {
    // Straight to the tab, without the router's selection (and its navigation breadcrumb). Set
    // also when the profile is already the tab (the editor was opened from it): the profile
    // screen hears the tab set and shows the drafts the editor asked for.
    auto& router = AppRouter::shared();
    const auto current = router.tab.get();
    if (current != AppTab::profile) router.previousTab = current;
    router.tab = AppTab::profile;
  }
  bool showsBanner() const override { return AppRouter::shared().showsBanner(); }
  void showCreateHub() override { CreateFlowRouter::shared().show(CreateSubScreen::hub); }
  void showDraftsTabNext() override { ProfileView::draftsTabRequested = true; }
};

}  // namespace

void composeEditor() { PixelEditorServices::setShared(std::make_shared<AppEditorServices>()); }

void installEditorRoot(RootPresentations& presentations) {
  presentations.pixelEditor = [](const PixelEditorArgs& args) { return decl::AnyView(PixelEditorScreenView(args)); };
}

void shutDownEditor() { PixelEditorServices::setShared(nullptr); }

}  // namespace dotwell
