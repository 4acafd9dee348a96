// The command line: an option that takes a value never takes the next option as it (a missing
// value and one that starts with "--" are usage errors naming the option, status 2), and what it
// accepts reaches the options as given.
#include <Shell/main/CommandLineOptions.h>

#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {
namespace {

// Feeds argument lists to the parser and reads back the three ways a command line can end: options
// to run with, a usage error with status 2, or printed text with status 0. In the last two no
// options are returned, which is how the caller knows not to start the app. The wrapper gives the
// tests a plain vector parameter, so a braced list can be passed directly. The arguments are
// views, so the strings behind them have to outlive the call.
CommandLine parse(const std::vector<std::string_view>& arguments) { return parseCommandLine(arguments); }

// Covers both ways a value can be missing: another option stands in its place, or the line ends.
// An empty string counts as missing too, as the second "--drawing" row shows.
TEST(CommandLineOptions, AnOptionThatTakesAValueRefusesAnotherOptionOrNothing) {
  const struct {
    std::vector<std::string_view> arguments;
    // The option the message must blame, which is not always the first argument: "--once --root"
    // blames "--root", since "--once" takes no value.
    std::string_view named;
  } cases[] = {
      {{"--root", "--once"}, "--root"},
      {{"--root"}, "--root"},
      {{"--once", "--root"}, "--root"},
      {{"--screenshot", "--headless", "--once"}, "--screenshot"},
      {{"--screenshot"}, "--screenshot"},
      {{"--screenshot-after", "--once"}, "--screenshot-after"},
      {{"--drawing", "--once"}, "--drawing"},
      {{"--drawing", ""}, "--drawing"},
      {{"--open-url", "--once"}, "--open-url"},
      {{"--continue-url", "--headless"}, "--continue-url"},
      {{"--input", "--once"}, "--input"},
      {{"--device", "--once"}, "--device"},
      {{"--camera", "--photos"}, "--camera"},
      {{"--photos", "--once"}, "--photos"},
      {{"--headless", "--open-url"}, "--open-url"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const auto line = parse(c.arguments);
    EXPECT_FALSE(line.options.has_value()) << "the app does not run";
    EXPECT_EQ(line.exitCode, 2);
    // The name is matched together with " needs", so a message that merely mentions the option
    // does not pass. For "--screenshot --headless --once" the text must contain "--screenshot
    // needs".
    EXPECT_NE(line.error.find(std::string(c.named) + " needs"), std::string::npos) << line.error;
  }
}

TEST(CommandLineOptions, ValuesReachTheOptionsAsGiven) {
  platform::test::TempDir dir;
  // A folder that exists, because "--photos" refuses one that does not.
  const auto photos = dir.path().string();
  const auto script = (dir.path() / "gestures.txt").string();
  // Creates the gesture script empty: "--input" needs a file it can open, and one with no gestures
  // in it is accepted.
  std::ofstream(script) << "";
  // One line with every kind of argument mixed, so a value taken by the wrong option would shift
  // those after it and fail several checks below.
  const auto line = parse({"--root",
                           "my container",
                           "--screenshot",
                           "-shot.png",
                           "--screenshot-after",
                           "1.5",
                           "--drawing",
                           "post-1",
                           "--open-url",
                           "dotwell://x",
                           "--device",
                           "pad",
                           "--camera",
                           "/dev/video0",
                           "--photos",
                           photos,
                           "--input",
                           script,
                           "--once",
                           "--headless",
                           "-openAdminPanel",
                           "--allow-notifications"});
  // Stops here with the parser's own message if the line was refused, since everything below reads
  // through the optional.
  ASSERT_TRUE(line.options.has_value()) << line.error;
  const auto& options = *line.options;
  EXPECT_EQ(options.root, std::filesystem::path("my container"));
  EXPECT_EQ(options.screenshot, std::filesystem::path("-shot.png")) << "one dash is a file name";
  // 1.5 has an exact binary form, so comparing with plain equality is sound.
  EXPECT_EQ(options.screenshotAfter, 1.5);
  EXPECT_EQ(options.drawing, "post-1");
  EXPECT_EQ(options.openURL, "dotwell://x");
  EXPECT_EQ(options.device, "pad");
  // A list, because the option may be repeated; given once, it yields one entry.
  EXPECT_EQ(options.cameras, std::vector<std::string>{"/dev/video0"});
  EXPECT_EQ(options.photos, std::filesystem::path(photos));
  EXPECT_TRUE(options.input.has_value());
  EXPECT_TRUE(options.once);
  EXPECT_TRUE(options.headless);
  EXPECT_TRUE(options.allowNotifications);
  // An argument with a single dash that is no option of the parser's is kept for the app as a
  // launch argument, whereas an unknown one with two dashes is an error.
  EXPECT_EQ(options.launchArguments, std::vector<std::string>{"-openAdminPanel"});
}

// Here the value is present but unusable. A number out of range is answered like a word: "4000"
// and "forever" both get "needs a number". The third "--camera" is refused although each of the
// three has a value.
TEST(CommandLineOptions, BadValuesAndUnknownOptionsAreUsageErrors) {
  const struct {
    std::vector<std::string_view> arguments;
    // Part of the expected message, searched for anywhere in the error, so the wording around it
    // may change freely.
    std::string_view said;
  } cases[] = {
      {{"--device", "watch"}, "--device takes phone or pad"},
      {{"--screenshot-after", "forever"}, "--screenshot-after needs a number"},
      {{"--screenshot-after", "4000"}, "--screenshot-after needs a number"},
      {{"--camera", "a", "--camera", "b", "--camera", "c"}, "--camera is given at most twice"},
      {{"--photos", "/no/such/folder"}, "--photos needs an existing folder"},
      {{"--input", "/no/such/file"}, "--input /no/such/file"},
      {{"--colour"}, "unknown option --colour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const auto line = parse(c.arguments);
    EXPECT_FALSE(line.options.has_value());
    EXPECT_EQ(line.exitCode, 2);
    EXPECT_NE(line.error.find(c.said), std::string::npos) << line.error;
  }
}

TEST(CommandLineOptions, HelpAndVersionEndWithStatusZero) {
  for (const std::string_view option : {"--help", "-h", "--version"}) {
    SCOPED_TRACE(option);
    // The "--root" after it has no value and would alone be a usage error with status 2; status 0
    // shows that help and version win over it.
    const auto line = parse({option, "--root"});
    EXPECT_FALSE(line.options.has_value());
    EXPECT_EQ(line.exitCode, 0);
    // The text goes to the output and the error stays empty, so a caller can print each to its own
    // stream.
    EXPECT_FALSE(line.output.empty());
    EXPECT_TRUE(line.error.empty());
  }
}

}  // namespace
}  // namespace dotwell
