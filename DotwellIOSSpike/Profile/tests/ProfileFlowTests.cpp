// The complete-profile card, the edit-profile screen and logout over scripted services: what each
// result shows (error text, outline, toast, notification), the haptic taps, the temporary avatar
// file, what is sent for each kind of edit, and the order of the logout's steps.
#include "ProfileTestSupport.h"

#include <Profile/EditProfileView.h>
#include <Profile/ProfileView.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Picker/ImagePickerController.h>

#include <span>

namespace dotwell::test {
namespace {

namespace fs = std::filesystem;
using platform::ui::ImagePickerController;

/// Shows the edit screen in a cover, as the profile presents it, so its dismissal shows.
struct EditHost : decl::View<EditHost> {
  // True from the start, so the cover opens with the host; closing it goes through the binding,
  // which takes "editProfile" off the screen.
  decl::State<bool> shown{true};
  decl::AnyView body() const {
    return decl::AnyView(platform::ui::Color::whiteColor()).fullScreenCover(shown.binding(), [] {
      return decl::AnyView(EditProfileView());
    });
  }
};

// Adds a photo library of one real JPEG to the profile fixture, so that picking runs through the
// app's own picker and avatar writer.
class ProfileFlowTest : public ProfileFixture {
 protected:
  fs::path photos;
  // The base comes first because it prepares `dir`, under which the photos folder is made.
  void SetUp() override {
    ProfileFixture::SetUp();
    photos = dir / "photos";
    fs::create_directories(photos);
    const auto jpeg = platform::test::encodeTestJPEG(platform::test::JPEGKind::Baseline, 80, 60);
    platform::writeFileAtomically(photos / "beach.jpg", std::as_bytes(std::span(jpeg)));
    ImagePickerController::setPhotosFolder(photos);
  }
  // The picker's folder is static, so it is cleared here, before the base takes its own setup
  // down; otherwise the next test would inherit it.
  void TearDown() override {
    ImagePickerController::setPhotosFolder({});
    ProfileFixture::TearDown();
  }
  // Hides the base's version with two arguments, so the tests below name just the button.
  void pickPhoto(std::string_view button) { ProfileFixture::pickPhoto(button, photos / "beach.jpg"); }
  // The listing has no set order, so the tests check that there is exactly one file before they
  // look at the first entry.
  std::vector<fs::path> temporaryFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(platform::Container::shared().tmp())) out.push_back(e.path());
    return out;
  }
};

TEST_F(ProfileFlowTest, CardResultsShowAsTheyShould) {
  // The continue button's press taps lightly too.
  struct Case {
    ProfileUpdateResult result;
    bool error, notification, toast;
    long lightTaps, heavyTaps;
  };
  const Case cases[] = {
      {ProfileUpdateResult::updated, false, false, true, 2, 0},
      {ProfileUpdateResult::usernameTaken, true, false, false, 1, 1},
      {ProfileUpdateResult::failed, false, true, false, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    services->state = MyProfileStore::ProfileState::noProfile;
    services->nextResult = c.result;
    services->calls.clear();
    // The panel centre is shared, so a toast left by the case before would be counted in this one.
    PanelCenter::resetShared();
    show(decl::AnyView(ProfileView()));
    ASSERT_TRUE(shows("profile.card"));
    // The result is dropped on purpose: taps felt while the card came up are taken out, and the
    // counts below start at the button.
    impacts();
    tap("profile.card.continue");
    advance(0.1);
    ASSERT_EQ(services->calls.size(), 1u);
    // The rest of the suggested name differs at each run, so only its beginning and the missing
    // photo are checked.
    EXPECT_TRUE(services->calls[0].starts_with("createProfile RozudOvezid")) << services->calls[0];
    EXPECT_TRUE(services->calls[0].ends_with(" -")) << "no photo picked";
    EXPECT_EQ(shows("profile.usernameError"), c.error);
    EXPECT_EQ(notificationShown(), c.notification);
    // Toasts and blocking panels share one slot. An item that blocks input is not a toast, so a
    // failure's notification does not count here.
    EXPECT_EQ(PanelCenter::shared().item().has_value() && !PanelCenter::shared().item()->blocksInput, c.toast);
    // One light tap is the press itself. Success adds a second light one (2, 0), while a taken
    // name or a failure adds a heavy one (1, 1).
    const auto felt = impacts();
    EXPECT_EQ(std::count(felt.begin(), felt.end(), ImpactStyle::Light), c.lightTaps);
    EXPECT_EQ(std::count(felt.begin(), felt.end(), ImpactStyle::Heavy), c.heavyTaps);
    clearScreen();
  }
}

TEST_F(ProfileFlowTest, ATakenNameClearsOnTypingAndAPickedPhotoGoesWithTheRetry) {
  services->state = MyProfileStore::ProfileState::noProfile;
  services->nextResult = ProfileUpdateResult::usernameTaken;
  show(decl::AnyView(ProfileView()));
  pickPhoto("profile.card.avatar");
  EXPECT_TRUE(shows("profile.avatar.preview")) << "the rendered pick is the preview";
  ASSERT_EQ(temporaryFiles().size(), 1u);
  // Kept to show that the second pick writes a new file under another name instead of reusing this
  // one.
  const fs::path firstFile = temporaryFiles()[0];

  pickPhoto("profile.card.avatar");
  ASSERT_EQ(temporaryFiles().size(), 1u) << "a second pick removes the first file";
  EXPECT_NE(temporaryFiles()[0], firstFile);

  tap("profile.card.continue");
  advance(0.1);
  EXPECT_TRUE(services->calls.back().ends_with(" jpeg"));
  EXPECT_TRUE(shows("profile.usernameError"));
  EXPECT_EQ(temporaryFiles().size(), 1u) << "the file stays for the retry";

  tap("profile.card.username");
  driver->typeText("x");
  settle();
  EXPECT_FALSE(shows("profile.usernameError")) << "typing clears the error";

  services->nextResult = ProfileUpdateResult::updated;
  // The fake leaves `state` at noProfile, so the card is still up, and the file's removal follows
  // from the `updated` result alone, not from the card going away.
  tap("profile.card.continue");
  advance(0.1);
  EXPECT_TRUE(temporaryFiles().empty()) << "a created profile's file is removed";
}

TEST_F(ProfileFlowTest, TheContinueButtonFollowsTheNamesLength) {
  services->state = MyProfileStore::ProfileState::noProfile;
  show(decl::AnyView(ProfileView()));
  tap("profile.card.username");
  // More presses than the suggested name has characters, so the field is empty whatever name came
  // up.
  driver->deleteBackward(40);
  driver->typeText("abc");
  settle();
  tap("profile.card.continue");
  EXPECT_TRUE(services->calls.empty()) << "3 characters cannot be sent";
  // The emoji is one character but four bytes in UTF-8. It makes the name four characters long,
  // which is enough to send, and it must reach the services whole.
  driver->typeText("\U0001F600");
  settle();
  tap("profile.card.continue");
  advance(0.1);
  ASSERT_EQ(services->calls.size(), 1u);
  EXPECT_EQ(services->calls[0], "createProfile abc\U0001F600 -");
}

// A profile made from the card and then gone (its data deleted) leaves a fresh card: the deleted
// profile's name is not offered again at the next sign-in.
TEST_F(ProfileFlowTest, AProfileGoneLeavesAFreshCardWithoutTheOldName) {
  services->state = MyProfileStore::ProfileState::noProfile;
  show(decl::AnyView(ProfileView()));
  tap("profile.card.username");
  driver->deleteBackward(40);
  driver->typeText("OldPainter");
  settle();
  tap("profile.card.continue");
  advance(0.1);
  ASSERT_EQ(services->calls.size(), 1u);
  // The fake's `createProfile` does not touch the state, so the test moves it on by hand. The
  // state is set before the announcement, because the screen reads it again when told.
  services->state = MyProfileStore::ProfileState::complete;
  services->changed->announce();
  advance(0.1);
  EXPECT_FALSE(shows("profile.card"));

  services->state = MyProfileStore::ProfileState::noProfile;
  services->changed->announce();
  advance(0.1);
  ASSERT_TRUE(shows("profile.card"));
  services->calls.clear();
  tap("profile.card.continue");
  advance(0.1);
  ASSERT_EQ(services->calls.size(), 1u);
  // The new suggestion cannot be known in advance, so the test checks that the old name is absent.
  EXPECT_EQ(services->calls[0].find("OldPainter"), std::string::npos) << services->calls[0];
  EXPECT_TRUE(services->calls[0].ends_with(" -")) << "no picture either";
}

TEST_F(ProfileFlowTest, SaveSendsOnlyWhatChanged) {
  // The fake's `saveEdits` does not write this back, so each case starts from Painter99 again.
  services->shownProfile = DotwellProfile{.username = "Painter99", .pictureFileId = std::string("file-1")};
  struct Case {
    const char* name;
    std::string typed;  // appended to the name ("" keeps it; "\b" types it back)
    bool pickPhoto;
    // Empty when Save has nothing to send; the screen must close all the same.
    std::vector<std::string> sent;
    bool closes;
  };
  // In "typed back" the field goes from Painter99 to Painter99X and back to Painter99. What counts
  // is the difference from the stored name, not that the field was touched, so no call is made.
  const Case cases[] = {
      {"name changed", "X", false, {"saveEdits Painter99X -"}, true},
      {"typed back", "X\b", false, {}, true},
      {"photo only", "", true, {"saveEdits - jpeg"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services->calls.clear();
    show(decl::AnyView(EditHost()));
    // Gives the cover time to finish opening before anything in it is tapped.
    advance(0.6);
    ASSERT_TRUE(shows("editProfile"));
    if (c.pickPhoto) pickPhoto("editProfile.avatar");
    if (!c.typed.empty()) {
      tap("editProfile.username");
      // Sent key by key, because a backspace needs a driver call of its own.
      for (const char ch : c.typed) {
        if (ch == '\b')
          driver->deleteBackward();
        else
          driver->typeText(std::string(1, ch));
      }
      settle();
    }
    services->calls.erase(std::remove_if(services->calls.begin(), services->calls.end(),
                                         [](const std::string& s) { return s.starts_with("avatarURL"); }),
                          services->calls.end());
    tap("editProfile.save");
    advance(1);
    std::vector<std::string> sent;
    for (const auto& call : services->calls) {
      if (call.starts_with("saveEdits")) sent.push_back(call);
    }
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(!shows("editProfile"), c.closes);
    clearScreen();
  }
  // The case that picks a photo is the last one, so a file it left behind would still be here.
  EXPECT_TRUE(temporaryFiles().empty()) << "closing the screen removes its file";
}

TEST_F(ProfileFlowTest, AFailedSaveKeepsTheEditsAndATakenNameShowsUnderTheField) {
  services->shownProfile = DotwellProfile{.username = "Painter99"};
  show(decl::AnyView(EditHost()));
  advance(0.6);
  // The name stays as it is, so the photo is the change that makes Save call the services. With
  // nothing changed the screen would close without a call, and neither result below could show.
  pickPhoto("editProfile.avatar");
  EXPECT_TRUE(showsText("complete_profile_edit_photo_button"));

  services->nextResult = ProfileUpdateResult::failed;
  impacts();
  tap("editProfile.save");
  advance(0.1);
  EXPECT_TRUE(notificationShown());
  // The last tap is the one looked at, since the press may add a lighter one before it.
  EXPECT_EQ(impacts().back(), ImpactStyle::Heavy);
  EXPECT_TRUE(shows("editProfile")) << "the screen stays";
  EXPECT_TRUE(shows("profile.avatar.preview")) << "with the picked picture";
  EXPECT_EQ(temporaryFiles().size(), 1u);
  advance(3);  // the notification closes by itself

  services->nextResult = ProfileUpdateResult::usernameTaken;
  // The photo from the failed save is still waiting to be sent, so this press reaches the services
  // again without a new pick.
  tap("editProfile.save");
  advance(0.1);
  EXPECT_TRUE(shows("profile.usernameError"));
  tap("editProfile.username");
  driver->typeText("Z");
  settle();
  EXPECT_FALSE(shows("profile.usernameError"));
}

// The order matters: actions still under way get their chance to finish before the local data is
// deleted, and signing out comes last. The second pass has the sign-out fail.
TEST_F(ProfileFlowTest, LogoutDrainsThenWipesThenSignsOutAndStaysWhenStillSignedIn) {
  for (const bool stays : {false, true}) {
    SCOPED_TRACE(stays);
    services->calls.clear();
    // The first pass leaves this false, because the fake's `signOut` copies `staysSignedIn` into
    // it.
    services->signedIn = true;
    services->staysSignedIn = stays;
    PanelCenter::resetShared();
    show(decl::AnyView(EditHost()));
    advance(0.6);
    tap("editProfile.logout");
    // The confirmation must be up before the next line, which dereferences the button it finds by
    // its text.
    advance(0.5);
    driver->tap(*driver->findByText("logout_confirmation_logout_button"));
    advance(1);
    std::vector<std::string> steps;
    for (const auto& call : services->calls) {
      if (!call.starts_with("avatarURL")) steps.push_back(call);
    }
    // The 5 is the time limit in seconds handed to the wait. The fake returns at once, so one
    // second of test time is enough for all three steps.
    EXPECT_EQ(steps, (std::vector<std::string>{"waitForPendingActions 5", "deleteAllLocalData", "signOut"}));
    // Both follow `stays`: a finished logout closes the screen without a notification, and a
    // failed one keeps it open and shows one.
    EXPECT_EQ(shows("editProfile"), stays);
    EXPECT_EQ(notificationShown(), stays);
    clearScreen();
  }
}

}  // namespace
}  // namespace dotwell::test
