#include "SettingsWiring.h"

#include <Community/Account.h>
#include <Community/MyProfileStore.h>
#include <Content/MurraBridge.h>
#include <Game/GameServices.h>
#include <Overlay/LayoutScale.h>
#include <Overlay/OverlayStrings.h>
#include <Settings/UI/MusicSelectionView.h>
#include <Settings/UI/SettingsUILog.h>
#include <Settings/UI/SettingsUIServices.h>
#include <Settings/UI/SettingsView.h>
#include <Settings/UI/SignUpPanelView.h>
#include <Shell/AppRouter.h>
#include <Shell/AppShell.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/PresentationOptions.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <memory>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

class SettingsPanels final : public GamePanelFactories {
 public:
  explicit SettingsPanels(std::shared_ptr<GamePanelFactories> inner) : inner_(std::move(inner)) {}
  decl::AnyView settingsView(std::function<void()> onClose) const override { return SettingsView(std::move(onClose)); }
  decl::AnyView musicSelectionView(std::function<void()> onClose) const override { return MusicSelectionView(std::move(onClose)); }
  decl::AnyView giftPanel(std::function<void()> onClose) const override { return inner_->giftPanel(std::move(onClose)); }
  decl::AnyView resultView(std::shared_ptr<GameContent> content) const override { return inner_->resultView(std::move(content)); }
  decl::AnyView visibilityPanel(bool published, std::function<void(bool)> onChoose, std::function<void()> onClose) const override {
    return inner_->visibilityPanel(published, std::move(onChoose), std::move(onClose));
  }
  platform::Task<void> preloadResultRecommendations(std::string drawingId) override {
    return inner_->preloadResultRecommendations(std::move(drawingId));
  }

 private:
  std::shared_ptr<GamePanelFactories> inner_;
};

// The profile tab's stand-in until its screen lands: the settings screen and the sign-up panel,
// each in a full-screen cover (the sign-up panel's with a clear background, so it draws its own
// dimming).
struct ProfilePlaceholder : decl::View<ProfilePlaceholder> {
  decl::State<bool> showSettings{false};
  decl::State<bool> showSignUp{false};

  decl::AnyView body() const {
    const auto& device = platform::DeviceProfile::current();
    const platform::ui::Size screen{device.screenWidth, device.screenHeight};
    const double ds = scaleForScreen(screen);
    auto button = [](std::string title, decl::State<bool> flag, std::string id) {
      return decl::Button(std::move(title), [flag] { flag.set(true); }).accessibilityIdentifier(std::move(id));
    };
    return decl::ZStack({Color::rgb(246, 250, 255),
                         decl::VStack({RootView::tabPlaceholder(AppTab::profile).frame(std::nullopt, 80),
                                       button(OverlayStrings::localized("settings_title"), showSettings, "profile.settings"),
                                       button(OverlayStrings::localized("sign_up_title"), showSignUp, "profile.signUp")},
                                      24)})
        .fullScreenCover(showSettings.binding(), [] { return decl::AnyView(SettingsView()); })
        .fullScreenCover(showSignUp.binding(),
                         [ds, screen] {
                           return decl::presentationBackground(decl::AnyView(SignUpPanelView())
                                                                   .environment<decl::DesignScaleKey>(ds)
                                                                   .environment<decl::ScreenSizeKey>(screen),
                                                               Color::clear());
                         })
        .accessibilityIdentifier("tab.profile");
  }
};

}  // namespace

void installSettingsScreens(const std::string& servicesBase) {
  auto& services = SettingsUIServices::shared();
  services.babyMode = [] { return AppRouter::shared().babyMode.get(); };
  services.babyModeChanges = [] { return AppRouter::shared().babyMode.publisher(); };
  services.selectCatalog = [] { AppRouter::shared().select(AppTab::catalog); };
  const auto origin = platform::UserDefaults::standard().string(std::string(kSettingsPagesOriginKey));
  services.pagesOrigin = origin && !origin->empty() ? *origin : servicesBase + "/content";

  GameServices game = GameServices::shared();
  game.panels = std::make_shared<SettingsPanels>(game.panels);
  GameServices::setShared(std::move(game));
}

decl::AnyView profileTabPlaceholder() { return ProfilePlaceholder(); }

}  // namespace dotwell
