// The panel's last four sections: the UA switches, the system actions (sign-out, the token
// check, the longest translations, the local wipe), the build and device facts, and child mode.
#include <Admin/AdminRowStyle.h>
#include <Admin/AdminSections.h>
#include <Admin/AdminSystemSections.h>

#include <AppContext/AppInfo.h>
#include <Community/Account.h>
#include <Shell/AdminFeatureOverrides.h>
#include <Shell/AppRouter.h>
#include <Shell/Localization.h>
#include <Theme/AppFont.h>

#include <OrvikCore/OrvikCore.h>
#include <OrvikPublishingSDK/AccountManager.h>
#include <OrvikPublishingSDK/Orvik.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/Pasteboard.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/ContextMenu.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <cstdio>

namespace dotwell::admin {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// The system's destructive red.
const Color kDestructive = Color::rgb(255, 59, 48);

// A fact and its value, read when the row is built: the version and the UA flag come from the
// bundle's files, which a panel resting at its top never shows.
struct InfoRow : decl::View<InfoRow> {
  std::string title;
  std::function<std::string()> value;

  decl::AnyView body() const {
    // The title keeps its width; a long value (the installation id) wraps beside it.
    return decl::HStack({decl::Text(title).fixedSize(true, false), decl::Spacer(),
                         decl::Text(value()).foregroundColor(style::secondaryLabel())})
        .accessibilityIdentifier("admin.info." + title);
  }
};

decl::AnyView infoRow(std::string title, std::function<std::string()> value) {
  return InfoRow{{}, std::move(title), std::move(value)};
}

}  // namespace

std::function<void(bool)>& tokenReportSink() {
  static std::function<void(bool)> sink = [](bool obtained) {
    std::printf("[Admin] access token: %s\n", obtained ? "obtained" : "not obtained");
    std::fflush(stdout);
  };
  return sink;
}

void logAccessToken(const std::function<void(TokenCompletion)>& request) {
  platform::assertOnMainLoop();
  if (!request) {
    tokenReportSink()(false);
    return;
  }
  // Only whether one came is reported: the token itself goes nowhere.
  request([](std::optional<std::string> token, std::exception_ptr error) {
    const bool obtained = !error && token && !token->empty();
    platform::RunLoop::main().post([obtained] { tokenReportSink()(obtained); });
  });
}

void logAccessToken() {
  auto manager = orvik::Orvik::accountManager();
  if (!manager) return logAccessToken(nullptr);
  logAccessToken([manager](TokenCompletion completion) {
    manager->accessTokenWithCompletionHandler(
        [completion = std::move(completion)](std::optional<std::string> token, std::exception_ptr error) {
          completion(std::move(token), std::move(error));
        });
  });
}

std::string versionText() { return bundleShortVersion().value_or("?"); }

bool longestLocalizations() {
  const auto value = platform::UserDefaults::standard().object(Localization::kDebugLongestKey);
  // A stored value of another type reads as off.
  return value && value->boolValue().value_or(false);
}

std::vector<decl::AnyView> uaRows() {
  // A UA switch publishes the value, then stores it under its key (the overrides read it at start).
  auto uaToggle = [](const std::string& title, platform::Published<bool>& value, std::string_view key,
                     std::string pinId) {
    return toggleRow(
        title, [&value] { return value.get(); },
        [&value, key](bool on) {
          value = on;
          platform::UserDefaults::standard().setBool(key, on);
        },
        std::move(pinId));
  };
  auto& overrides = AdminFeatureOverrides::shared();
  return {
      uaToggle("Quick clear button", overrides.uaQuickClearButton, AdminFeatureOverrides::kUAQuickClearButtonKey,
               "ua_quick_clear"),
      uaToggle("Color fade preview", overrides.uaColorFadePreview, AdminFeatureOverrides::kUAColorFadePreviewKey,
               "ua_color_fade_preview"),
  };
}

std::vector<decl::AnyView> systemRows(std::function<void()> askToClear) {
  return {
      buttonRow(
          "Sign out", [] { signOut(); }, "sign_out"),
      buttonRow(
          "Log access token", [] { logAccessToken(); }, "log_token"),
      toggleRow(
          "Use longest localizations", [] { return longestLocalizations(); },
          [](bool on) { platform::UserDefaults::standard().setBool(Localization::kDebugLongestKey, on); },
          std::string("use_longest_loc")),
      caption("Localization changes apply on next launch"),
      optionRow(decl::HStack(
                    {decl::Button(std::move(askToClear), decl::Text("Clear local files").foregroundColor(kDestructive))
                         .accessibilityIdentifier("admin.clearLocalFiles"),
                     decl::Spacer()}),
                "clear_files"),
  };
}

std::vector<decl::AnyView> infoRows() {
  const auto* core = orvik::OrvikCore::shared();
  const std::string installationId = core ? core->installationId() : std::string();
  return {
      infoRow("Version", versionText),
      infoRow("UA build", [] { return std::string(isUABuild() ? "yes" : "no"); }),
      infoRow("Language", [] { return Localization::languageCode(); }),
      infoRow("Device",
              [] {
                const auto& device = platform::DeviceProfile::current();
                return device.systemName + " " + device.systemVersion;
              }),
      decl::contextMenu(
          infoRow("Installation Id", [installationId] { return installationId; }),
          {{"Copy", [installationId] { platform::system::Pasteboard::general().setString(installationId); }}}),
      infoRow("Signed in", [] { return std::string(Account::sharedPointer()->isSignedIn() ? "yes" : "no"); }),
  };
}

std::vector<decl::AnyView> childModeRows() {
  auto& router = AppRouter::shared();
  return {
      toggleRow(
          "Baby mode", [&router] { return router.babyMode.get(); }, [&router](bool on) { router.setBabyMode(on); },
          std::nullopt),
      toggleRow(
          "Hide bonus buttons", [&router] { return router.adminHideBonusButtons.get(); },
          [&router](bool on) { router.setAdminHideBonusButtons(on); }, std::nullopt),
      caption("Baby mode hides creation, settings, profile editing, sharing and the drawing editor. Gameplay and ads "
              "stay unchanged."),
  };
}

}  // namespace dotwell::admin
