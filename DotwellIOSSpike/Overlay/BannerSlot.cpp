/*
 * Turns the banner state into declarative views and reports their coming and going to the
 * coordinator. A slot builds a host unless a suppression holds; the host installs its view on
 * appear and uninstalls it on disappear. The suppression wrapper takes and gives up its token on
 * the same events, which in turn makes the slots rebuild.
 */
#include <Overlay/BannerSlot.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Views/View.h>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {
bool bannerSlotOnPad() { return platform::DeviceProfile::current().idiom == platform::DeviceProfile::Idiom::Pad; }
}  // namespace

double bannerSlotHeight() { return bannerSlotOnPad() ? 90 : 50; }

decl::AnyView BannerHost::body() const {
  // The view is made once into the shared state, so later builds hand on the same one; the
  // coordinator holds it only weakly.
  const std::shared_ptr<Installed> host = *installed;
  if (!host->view) {
    host->view = std::make_shared<platform::ui::View>();
    host->view->setAccessibilityIdentifier("banner.host");
  }
  return decl::Hosted(host->view)
      .onAppear([host, slot = slotId] { BannerVisibilityCenter::shared().installHost(host->id, host->view, slot); })
      .onDisappear([host] { BannerVisibilityCenter::shared().uninstallHost(host->id); });
}

decl::AnyView BannerSlot::body() const {
  if (visibility->isSuppressed.get()) return decl::EmptyView();
  // Where no banner can come the host stays (installed, so it takes the banner once ads are ready)
  // but keeps no empty band under the screen.
  const double height = visibility->canShowBanner.get() ? bannerSlotHeight() : 0;
  BannerHost host;
  // A host made after a suppression has a new id; the slot's lasting id lets it regain its old
  // place.
  host.slotId = *slotId;
  return decl::AnyView(host).frame(decl::FrameBounds{.maxWidth = decl::kInfinity}).frame(std::nullopt, height);
}

decl::AnyView BannerSuppressionModifier::body() const {
  const std::shared_ptr<BannerSuppression> holder = *token;
  const bool isActive = active && *pageShown;
  // Appearing covers the first value, onChange the later ones, such as the page being switched
  // while the panel stays built.
  return content.onAppear([holder, isActive] { holder->sync(isActive, bannerSlotOnPad()); })
      .onChange<bool>(isActive, [holder](const bool&, const bool& now) { holder->sync(now, bannerSlotOnPad()); })
      .onDisappear([holder] { holder->release(); });
}

decl::AnyView bannerSuppressed(decl::AnyView content, BannerSuppressionReason reason, bool active, bool phoneOnly) {
  return decl::AnyView(BannerSuppressionModifier(std::move(content), reason, active, phoneOnly));
}

}  // namespace dotwell
