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
  decl::AnyView musicSelectionView(std::function<void()> onClose) const override {
    return MusicSelectionView(std::move(onClose));
  }
  decl::AnyView giftPanel(std::function<void()> onClose) const override {
    return inner_->giftPanel(std::move(onClose));
  }
  decl::AnyView resultView(std::shared_ptr<GameContent> content) const override {
    return inner_->resultView(std::move(content));
  }
  decl::AnyView visibilityPanel(bool published, std::function<void(bool)> onChoose,
                                std::function<void()> onClose) const override {
    return inner_->visibilityPanel(published, std::move(onChoose), std::move(onClose));
  }
  platform::Task<void> preloadResultRecommendations(std::string drawingId) override {
    return inner_->preloadResultRecommendations(std::move(drawingId));
  }

 private:
  std::shared_ptr<GamePanelFactories> inner_;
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

}  // namespace dotwell
