#pragma once
// The four tabs of the profile screen, what each shows and hands on, and the screen's layout
// rules that do not need a view. Pure values and functions; any thread.
#include <Game/GameAnalytics.h>

#include <Platform/UI/Graphics/Geometry.h>

#include <optional>
#include <string_view>
#include <vector>

namespace dotwell {

enum class ProfileTab { inProgress, completed, saved, drafts };

std::string_view toString(ProfileTab tab);
/// None for any other text.
std::optional<ProfileTab> profileTabFromString(std::string_view text);

/// In declaration order; baby mode leaves out the drafts.
std::vector<ProfileTab> visibleProfileTabs(bool babyMode);
/// The tab's label key.
std::string_view profileTabLabelKey(ProfileTab tab);
/// The drawing-start source a tab hands to the game screen and the book detail.
Analytics::DrawingStartedSource profileTabSource(ProfileTab tab);

/// 4 when the screen's height divided by its width is below 1.7 (a width of at most 1 counting as
/// 1), else 2.
int profileGridColumnCount(platform::ui::Size screen);

}  // namespace dotwell
