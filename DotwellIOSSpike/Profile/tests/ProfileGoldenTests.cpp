// The profile screens drawn on a phone and on a tablet, compared with their reference images
// (DOTWELL_UPDATE_GOLDEN=1 rewrites them; check them by eye): the gallery with the header and a
// grid, the complete-profile card with the sign-up prompt, and the edit-profile screen.
#include "ProfileTestSupport.h"

#include <Profile/EditProfileView.h>
#include <Profile/ProfileView.h>

namespace dotwell::test {
namespace {

GameSaveRecord goldenSave(const std::string& id, int shade) {
  GameSaveRecord r;
  r.drawingId = id;
  r.drawing = DrawingRaw{id,
                         std::nullopt,
                         {{"1", "#E84A5F"}, {"2", "#2A9D8F"}, {"3", "#F4D35E"}},
                         {{1, 1, 2, 2}, {1, 3, 3, 2}, {2, 3, 3, 1}, {2, 2, 1, 1}}};
  r.paintedIndices = {0, 1, 4, static_cast<std::int64_t>(shade % 16)};
  r.progress = 0.25;
  return r;
}

class ProfileGoldenTest : public ProfileFixture {};

TEST_F(ProfileGoldenTest, EveryScreenOnPhoneAndPad) {
  const struct {
    const char* name;
    platform::DeviceProfile device;
  } devices[] = {{"phone", platform::ui::TestDriver::customDevice({390, 844}, 1)},
                 {"pad", platform::ui::TestDriver::customDevice({820, 1180}, 1)}};
  for (const auto& d : devices) {
    SCOPED_TRACE(d.name);
    useDevice(d.device);
    const struct {
      const char* name;
      std::function<void()> prepare;
      std::function<decl::AnyView()> make;
    } screens[] = {
        {"gallery",
         [this] {
           services->state = MyProfileStore::ProfileState::complete;
           services->signedIn = true;
           services->inProgress.clear();
           for (int i = 0; i < 5; ++i) {
             ProfileProjectRecord p;
             p.projectId = "p" + std::to_string(i);
             p.pages = {goldenSave("d" + std::to_string(i), i * 5)};
             services->inProgress.push_back(p);
           }
         },
         [] { return decl::AnyView(ProfileView()); }},
        {"card_and_prompt",
         [this] {
           services->state = MyProfileStore::ProfileState::noProfile;
           services->signedIn = false;
           services->inProgress.clear();
         },
         [] { return decl::AnyView(ProfileView()); }},
        {"edit_profile",
         [this] {
           services->state = MyProfileStore::ProfileState::complete;
           services->signedIn = true;
         },
         [] { return decl::AnyView(EditProfileView()); }},
    };
    for (const auto& s : screens) {
      SCOPED_TRACE(s.name);
      s.prepare();
      show(s.make());
      if (shows("profile.card.username")) {
        // The card's generated name differs at each run: a fixed one is typed in its place.
        tap("profile.card.username");
        driver->deleteBackward(40);
        driver->typeText("Painter");
      }
      advance(0.6);
      EXPECT_TRUE(matchesProfileGolden(driver->render(), std::string(s.name) + "_" + d.name));
      clearScreen();
    }
  }
}

}  // namespace
}  // namespace dotwell::test
