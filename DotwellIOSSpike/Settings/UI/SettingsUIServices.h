#pragma once
// What the settings screens reach outside themselves, in one process-wide slot: the router (baby
// mode, the catalog tab), the profile's state, the web pages' origin and how a page is opened, the
// community deletion (the awaited delete-my-profile action, the wipe of the community library's
// local data, the sign-out) and the music panel's rewarded video. The defaults go to the community
// bridge, the account and the ad placements; the shell installs the router's members and the
// pages' origin. Tests replace any member.
//
// Lives on the main loop.
#include <MurraKitExtension/ActionStatus.h>

#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

struct SettingsUIServices {
  /// Whether baby mode is on now, and its value at subscription and after every change.
  std::function<bool()> babyMode;
  std::function<platform::Publisher<bool>()> babyModeChanges;
  /// Switches to the catalog tab.
  std::function<void()> selectCatalog;
  /// Whether the user's community profile is complete now, and at subscription and every change.
  std::function<bool()> profileComplete;
  std::function<platform::Publisher<bool>()> profileCompleteChanges;
  /// The origin the two pages are served under, without a trailing slash.
  std::string pagesOrigin;
  /// Opens a page (the system browser's stand-in); only checked addresses reach it.
  std::function<void(const std::string& url)> openPage;
  /// Executes the delete-my-profile action and awaits its final status for at most
  /// `timeoutSeconds`; none when the time ran out.
  std::function<platform::Task<std::optional<ActionStatus>>(double timeoutSeconds)> deleteMyProfile;
  /// Drops the community library's locally stored data.
  std::function<void()> deleteAllLocalData;
  std::function<platform::Task<void>()> signOut;
  /// The "music_selection" rewarded video; true when the reward is granted.
  std::function<platform::Task<bool>()> showMusicRewarded;

  static SettingsUIServices& shared();
  /// Back to the defaults (tests).
  static void reset();
  static SettingsUIServices defaults();
};

/// The pages' paths under the origin.
inline constexpr std::string_view kPrivacyPolicyPath = "/orvik-web-static/pp/Orvik%20Privacy%20Policy.htm";
inline constexpr std::string_view kTermsOfUsePath = "/orvik-web-static/tou/OrvikTermsofUse.html";

/// The page's address when `origin` + `path` is one the app may open: https, or http on a
/// loopback host (127.0.0.1, ::1, localhost); none otherwise.
std::optional<std::string> checkedPageURL(std::string_view origin, std::string_view path);

}  // namespace dotwell
