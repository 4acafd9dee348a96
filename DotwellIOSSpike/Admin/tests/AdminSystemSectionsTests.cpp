// The system and info sections: the local wipe over a fixture Documents (hidden entries, nested
// folders, links out of it) and the defaults domain, the token check that never lets the token
// out, the longest-translations switch's stored value, and the info rows with their copy menu.
#include "AdminEntryFixture.h"

#include <Admin/AdminLocalWipe.h>
#include <Admin/AdminSections.h>
#include <Admin/AdminSystemSections.h>

#include <OrvikCore/OrvikCore.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/UI/Declarative/Stack.h>

#include <fstream>

namespace dotwell::admin::test {
namespace {

namespace fs = std::filesystem;

// Works on the real files of the test's own container, so the wipe is judged by what is left on
// disk.
class AdminSystemSectionsTest : public AdminEntryFixture {
 protected:
  fs::path documents() const { return platform::Container::shared().documents(); }
  static void write(const fs::path& path, const std::string& text = "x") {
    // An output stream doesn't create folders, so the parents are made first; otherwise the nested
    // fixtures would silently not exist and the wipe would have less to remove.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
};

TEST_F(AdminSystemSectionsTest, WipeEmptiesDocumentsWithoutFollowingLinksOut) {
  const fs::path outside = dir / "outside";
  write(outside / "keep.txt", "kept");
  write(dir / "outside-file.txt", "kept too");
  write(documents() / ".hidden");
  write(documents() / "drawing.json");
  write(documents() / "nested" / "deeper" / ".also-hidden");
  write(documents() / "murra-kit" / "posts" / "1.json");
  // Links to a folder, to a file and from inside a nested folder cover the ways a recursive delete
  // could leave Documents. The links themselves have to go, while their targets stay.
  fs::create_directory_symlink(outside, documents() / "outside-folder-link");
  fs::create_symlink(dir / "outside-file.txt", documents() / "outside-file-link");
  fs::create_directory_symlink(outside, documents() / "nested" / "link-inside");
  write(platform::Container::shared().caches() / "cache.bin");

  clearLocalFiles();

  // The folder itself has to survive, because later code expects to write into it; only its
  // entries are removed.
  ASSERT_TRUE(fs::is_directory(documents()));
  EXPECT_TRUE(fs::is_empty(documents()));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_TRUE(fs::exists(dir / "outside-file.txt"));
  EXPECT_TRUE(fs::exists(platform::Container::shared().caches() / "cache.bin"));  // caches are not the wipe's
}

TEST_F(AdminSystemSectionsTest, WipeClearsTheDefaultsDomainSoNothingWritesItBack) {
  // A second suite in another folder shows that the wipe is limited to the app's own defaults
  // domain.
  auto other = platform::UserDefaults("other-suite", dir / "prefs");
  other.setBool("kept", true);
  defaults().set(AdminPinStore::kPinsKey,
                 platform::DefaultsValue(platform::DefaultsValue::Array{platform::DefaultsValue("coins")}));
  defaults().setBool(Localization::kDebugLongestKey, true);
  defaults().setInteger("some_counter", 12);
  // Puts the values on disk first, so that the missing file at the end is the result of a deletion
  // and not of never having been written.
  defaults().flush();
  ASSERT_TRUE(fs::exists(defaults().filePath()));

  clearLocalFiles();  // Documents is empty here: only the domain goes
  // Flushing after the wipe gives any change still waiting in memory its chance to be written. The
  // file must stay away even so.
  defaults().flush();

  EXPECT_FALSE(defaults().object(AdminPinStore::kPinsKey));
  EXPECT_FALSE(defaults().object(Localization::kDebugLongestKey));
  EXPECT_FALSE(defaults().object("some_counter"));
  EXPECT_FALSE(fs::exists(defaults().filePath()));
  EXPECT_TRUE(other.boolValue("kept"));
  EXPECT_TRUE(fs::is_empty(documents()));
}

TEST_F(AdminSystemSectionsTest, RemovingAFolderThatCannotBeListedDoesNothing) {
  // The result is the number of entries removed. A missing folder and a plain file both give 0
  // without throwing, and the file isn't deleted in place of a folder.
  EXPECT_EQ(removeFolderEntries(dir / "missing"), 0u);
  write(dir / "plain-file");
  EXPECT_EQ(removeFolderEntries(dir / "plain-file"), 0u);
  EXPECT_TRUE(fs::exists(dir / "plain-file"));
}

TEST_F(AdminSystemSectionsTest, TheTokenCheckSaysOnlyWhetherATokenCame) {
  const std::string secret = "eyJhbGciOiJIUzI1NiJ9.secret-token-payload";
  struct Case {
    const char* name;
    std::optional<std::string> token;
    bool fails;
    const char* line;
  };
  const Case cases[] = {
      {"a token", secret, false, "[Admin] access token: obtained\n"},
      {"no token", std::nullopt, false, "[Admin] access token: not obtained\n"},
      {"an error", std::nullopt, true, "[Admin] access token: not obtained\n"},
      {"an empty token", std::string(), false, "[Admin] access token: not obtained\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Plays the account manager: it answers at once with the case's token or an error. An empty
    // string counts as no token, the same as a missing one.
    logAccessToken([&c](TokenCompletion completion) {
      completion(c.token, c.fails ? std::make_exception_ptr(std::runtime_error("refused")) : nullptr);
    });
    // Runs whatever the answer left on the loop before the captured output is read, so a line
    // printed later still counts.
    loop.runUntilIdle();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, c.line);
    EXPECT_EQ(out.find("secret"), std::string::npos);
    // Standard error may hold other text, so it is only searched for a piece of the token, while
    // standard output has to match in full.
    EXPECT_EQ(err.find("secret"), std::string::npos);
  }
  ::testing::internal::CaptureStdout();
  // With no provider there is nothing to wait for: the line is printed before the call returns, so
  // the loop isn't run here.
  logAccessToken(nullptr);  // no account manager
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[Admin] access token: not obtained\n");
}

TEST_F(AdminSystemSectionsTest, StoredValuesOfAnotherTypeReadAsOff) {
  struct Case {
    std::optional<platform::DefaultsValue> stored;
    bool on;
  };
  // The text "yes" and the integer 1 are values a converting Bool read would take as true. Here
  // only a stored Bool true turns the switch on.
  const Case cases[] = {{std::nullopt, false},
                        {platform::DefaultsValue(true), true},
                        {platform::DefaultsValue(false), false},
                        {platform::DefaultsValue("yes"), false},
                        {platform::DefaultsValue(std::int64_t{1}), false}};
  for (const auto& c : cases) {
    if (c.stored) {
      defaults().set(Localization::kDebugLongestKey, *c.stored);
    } else {
      // Covers the case of no stored value at all, and removes the key so that nothing from an
      // earlier case is read in its place.
      defaults().remove(Localization::kDebugLongestKey);
    }
    EXPECT_EQ(longestLocalizations(), c.on);
  }
}

TEST_F(AdminSystemSectionsTest, InfoRowsReadTheBuildAndDeviceAndCopyTheInstallationId) {
  orvik::OrvikCore::start(orvik::OrvikCore::Environment::dev, "app", "regional", "universal", "gcp",
                          "5F0B2C1E-INSTALLATION", "1.0", "9.9");
  const struct {
    const char* name;
    std::optional<std::string> plist;
    // The order matters: the case without a file has to come first because nothing deletes the
    // file later, and the valid version has to come last because the info rows below show it.
    const char* version;
  } versions[] = {
      {"no Info.plist", std::nullopt, "?"},
      {"no version in it", "<dict></dict>", "?"},
      {"a number for a version", "<dict><key>CFBundleShortVersionString</key><integer>5</integer></dict>", "?"},
      {"a version", "<dict><key>CFBundleShortVersionString</key><string>5.48.01</string></dict>", "5.48.01"},
  };
  for (const auto& v : versions) {
    SCOPED_TRACE(v.name);
    if (v.plist) {
      platform::writeFileAtomically(
          dir / "package" / "Info.plist",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") + *v.plist + "</plist>\n");
    }
    // The file changes between cases and the text follows it, so the version has to be read on
    // each call and not remembered. A missing, absent or non-text version gives "?".
    EXPECT_EQ(versionText(), v.version);
  }

  auto host = std::make_shared<decl::HostingView>(decl::VStack(infoRows(), 0));
  driver->install(host);
  settle();
  EXPECT_TRUE(showsText("5.48.01"));
  EXPECT_TRUE(showsText("iOS 17.0"));
  EXPECT_TRUE(showsText("5F0B2C1E-INSTALLATION"));
  EXPECT_TRUE(showsText("en"));
  // Makes sure the pasteboard starts empty, so the text found after Copy can only have come from
  // the menu.
  EXPECT_EQ(platform::system::Pasteboard::general().string(), std::nullopt);

  // Long press, then "Copy".
  driver->tap(centerOf("5F0B2C1E-INSTALLATION", true), 0.7);
  // The menu opened by the long press fades in like the other alerts, so its button is chosen only
  // after the fade.
  advance(platform::ui::AlertController::kFadeDuration);
  ASSERT_TRUE(chooseAlertButton("Copy"));
  EXPECT_EQ(platform::system::Pasteboard::general().string(), "5F0B2C1E-INSTALLATION");
  // The core is shared by the whole process, so it is reset here to keep this installation id out
  // of later tests.
  orvik::OrvikCore::resetSharedForTesting();
}

TEST_F(AdminSystemSectionsTest, SignOutRunsTheAccountsFlowWhileSignedOut) {
  signOut();
  loop.runUntilIdle();
  // Being signed out already doesn't short-circuit the call: the manager is still asked to sign
  // out, exactly once, and the account stays signed out.
  EXPECT_EQ(manager->signOuts, 1);
  EXPECT_FALSE(account->isSignedIn());
}

}  // namespace
}  // namespace dotwell::admin::test
