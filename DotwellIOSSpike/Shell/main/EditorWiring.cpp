#include "EditorWiring.h"

#include <Profile/ProfileView.h>

#include <Editor/Engine/PixelEditorArgs.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Editor/PixelEditorScreenView.h>
#include <Editor/PixelEditorServices.h>
#include <Overlay/PixelButton.h>
#include <Previews/PixelEditorDraftCell.h>
#include <Shell/AppRouter.h>
#include <Shell/AppShell.h>
#include <Shell/AppTab.h>
#include <Shell/Localization.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Log.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

PLATFORM_MODULE_LOGGER(editorWiringLog, "com.velloro.dotwell", "Editor")

class AppEditorServices final : public PixelEditorServices {
 public:
  void showProfileTab() override {
    // Straight to the tab, without the router's selection (and its navigation breadcrumb).
    auto& router = AppRouter::shared();
    const auto current = router.tab.get();
    if (current == AppTab::profile) return;
    router.previousTab = current;
    router.tab = AppTab::profile;
  }
  bool showsBanner() const override { return AppRouter::shared().showsBanner(); }
  void showCreateHub() override {
    // The create flow is not in the app yet: its hub is the stand-in page, and the bar shows.
    editorWiringLog().info("[PixelEditor] create flow: back to the hub (stand-in)");
    AppRouter::shared().navBarHidden = false;
  }
  void showDraftsTabNext() override { ProfileView::draftsTabRequested = true; }
};

void openEditor(PixelEditorOpenMode mode) {
  AppRouter::shared().setPixelEditorArgs(PixelEditorArgs{platform::Uuid::random(), std::move(mode)});
}

/// The stand-in create page: a "New drawing" button, then every stored draft as a named cell.
struct CreateTabStandIn : decl::View<CreateTabStandIn> {
  decl::State<PixelEditorStore::DraftList> drafts;
  decl::Environment<decl::DesignScaleKey> ds;

  decl::AnyView body() const {
    const double s = *ds;
    std::vector<decl::AnyView> cells;
    for (const auto& draft : *drafts) {
      const auto id = draft->id;
      cells.push_back(decl::Button([id] { openEditor(PixelEditorOpenMode::openExisting(id)); },
                                   decl::AnyView(PixelEditorDraftCell(draft, true)))
                          .accessibilityIdentifier("create.draft." + id));
    }
    auto newDrawing = decl::AnyView(PixelButton(
                                        {.variant = PixelButtonVariant::main, .fontSize = 20, .radius = 14},
                                        [] { openEditor(PixelEditorOpenMode::defaultNewDraft()); },
                                        decl::Text(Localization::localized("create_stand_in_new_drawing"))
                                            .font(AppFont::appRounded(20 * s, platform::ui::FontWeight::Bold))
                                            .frame(240 * s, 56 * s)))
                          .accessibilityIdentifier("create.newDrawing");
    std::vector<decl::AnyView> content{
        newDrawing,
        decl::Text(Localization::localized("create_stand_in_drafts"))
            .font(AppFont::appRounded(18 * s, platform::ui::FontWeight::Bold))
            .foregroundColor(Color::rgb(75, 75, 75)),
        decl::LazyVGrid({decl::GridItem::flexible(), decl::GridItem::flexible(), decl::GridItem::flexible()}, std::move(cells),
                        16 * s)
            .padding(decl::Edges::horizontal(), 16 * s),
    };
    const auto state = drafts;
    return decl::ScrollView(decl::VStack(std::move(content), 20 * s).padding(decl::Edges::vertical(), 24 * s))
        .background(decl::AnyView(Color::rgb(246, 250, 255)).ignoresSafeArea())
        .onReceive(PixelEditorStore::shared().drafts().publisher(),
                   std::function<void(const PixelEditorStore::DraftList&)>(
                       [state](const PixelEditorStore::DraftList& list) { state.set(list); }))
        .accessibilityIdentifier("tab.create_selection");
  }
};

}  // namespace

void composeEditor() { PixelEditorServices::setShared(std::make_shared<AppEditorServices>()); }

void installEditorRoot(RootPresentations& presentations) {
  presentations.pixelEditor = [](const PixelEditorArgs& args) { return decl::AnyView(PixelEditorScreenView(args)); };
}

decl::AnyView createTabStandIn() { return decl::AnyView(CreateTabStandIn()); }

void shutDownEditor() { PixelEditorServices::setShared(nullptr); }

}  // namespace dotwell
