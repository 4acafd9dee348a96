/*
 * Fixed tables that turn a profile tab into its stable name, label key and analytics source, with
 * the rules for which tabs are visible and how many columns the grid has. The name lookup runs
 * `toString` backwards, so the spellings exist in one place.
 */
#include <Profile/ProfileTab.h>

#include <algorithm>

namespace dotwell {

std::string_view toString(ProfileTab tab) {
  switch (tab) {
    case ProfileTab::inProgress:
      return "inProgress";
    case ProfileTab::completed:
      return "completed";
    case ProfileTab::saved:
      return "saved";
    case ProfileTab::drafts:
      return "drafts";
  }
  // Reached only by a value outside the enum; the first tab is the fallback in the other tables
  // too.
  return "inProgress";
}

std::optional<ProfileTab> profileTabFromString(std::string_view text) {
  // A new tab has to be added to this list as well as to `toString`, or its name will not be
  // recognised.
  for (const auto tab : {ProfileTab::inProgress, ProfileTab::completed, ProfileTab::saved, ProfileTab::drafts}) {
    if (toString(tab) == text) return tab;
  }
  return std::nullopt;
}

std::vector<ProfileTab> visibleProfileTabs(bool babyMode) {
  if (babyMode) return {ProfileTab::inProgress, ProfileTab::completed, ProfileTab::saved};
  return {ProfileTab::inProgress, ProfileTab::completed, ProfileTab::saved, ProfileTab::drafts};
}

std::string_view profileTabLabelKey(ProfileTab tab) {
  switch (tab) {
    case ProfileTab::inProgress:
      return "profile_in_progress_section";
    case ProfileTab::completed:
      return "profile_completed_section";
    case ProfileTab::saved:
      return "profile_saved_section";
    case ProfileTab::drafts:
      return "pixel_editor_drafts";
  }
  return "profile_in_progress_section";
}

Analytics::DrawingStartedSource profileTabSource(ProfileTab tab) {
  switch (tab) {
    case ProfileTab::inProgress:
      return Analytics::DrawingStartedSource::profileOngoing;
    case ProfileTab::completed:
      return Analytics::DrawingStartedSource::profileCompleted;
    case ProfileTab::saved:
      return Analytics::DrawingStartedSource::profileBookmarked;
    case ProfileTab::drafts:
      return Analytics::DrawingStartedSource::profilePixelEditor;
  }
  return Analytics::DrawingStartedSource::profileOngoing;
}

int profileGridColumnCount(platform::ui::Size screen) {
  const double width = std::max(1.0, screen.width);
  // A 390 by 844 screen gives about 2.16 and 2 columns; 1024 by 1366 gives about 1.33 and 4. A
  // size of zero divides by 1 and gives 4.
  return screen.height / width < 1.7 ? 4 : 2;
}

}  // namespace dotwell
