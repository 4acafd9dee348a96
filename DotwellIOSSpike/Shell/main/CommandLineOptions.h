#pragma once
// The app's command line: what the process entry reads from its arguments before anything else
// starts. An option that takes a value refuses a missing one and one that starts with "--" (the
// next option, most likely: `--root --once` must not make a container named "--once"), naming the
// option; either is a usage error (exit status 2).
//
// Any thread (pure; reads the --input and --photos paths it is given).
#include <Platform/UI/Hosts/InputScript.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

struct CommandLineOptions {
  bool once = false;
  bool headless = false;
  std::optional<std::filesystem::path> root;
  std::optional<std::filesystem::path> screenshot;
  std::string device = "phone";
  bool staticPreviews = false;
  std::optional<std::string> openURL;
  std::optional<std::string> continueURL;
  std::optional<double> screenshotAfter;
  bool allowNotifications = false;
  std::optional<std::string> drawing;
  std::optional<platform::ui::InputScript> input;
  std::vector<std::string> cameras;
  std::optional<std::filesystem::path> photos;
  /// The launch arguments the app itself reads ("-openAdminPanel").
  std::vector<std::string> launchArguments;
};

/// What the arguments ask for: the options to run with, or the exit status and the text to end
/// with (help and version on `output`, what is wrong on `error`).
struct CommandLine {
  std::optional<CommandLineOptions> options;
  int exitCode = 0;
  std::string output;
  std::string error;
};

/// Reads the arguments after the program name.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

}  // namespace dotwell
