/*
 * Turns the argument list into either a set of options to run with or an exit status with text to
 * print. parseCommandLine walks the arguments once, left to right, and returns at the first one
 * that is wrong or that asks for version or help. Options that take a value fetch it through a
 * local helper, which moves the loop's index past it. The --input file is read and parsed here
 * too, so a bad script is reported as a usage error before the app gets any options.
 */
#include "CommandLineOptions.h"

#include <Platform/BuildInfo.h>
#include <Previews/PreviewFrameRate.h>
#include <Shell/AdminEntryInstaller.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace dotwell {

namespace {

// Printed as the normal output of --help, and beside the error message when an option is unknown;
// the other usage errors print only their own message.
constexpr std::string_view kUsage =
    "usage: dotwell [--once] [--headless] [--screenshot PNG [--screenshot-after SECONDS]] [--root DIR]\n"
    "               [--device phone|pad] [--open-url URL] [--allow-notifications] [--drawing POST_ID] [--input "
    "FILE]\n"
    "               [--camera DEVICE [--camera DEVICE]] [--photos DIR]\n"
    "  --once            start up, report, and exit\n"
    "  --headless        draw into memory instead of a window (also when there is no display)\n"
    "  --screenshot PNG  where the headless first frame is written (default: in the container's tmp)\n"
    "  --screenshot-after SECONDS  write the frame shown after that long instead, then exit\n"
    "  --open-url URL    hand URL to the app as it starts\n"
    "  --continue-url URL  hand the app a continued web-browsing activity for URL (a universal link)\n"
    "  --allow-notifications  answer the reminder permission prompt with yes\n"
    "  --drawing POST_ID open this post of the local services' sample content (an unknown post is an error, 2;\n"
    "                    services that do not answer: the app starts without it)\n"
    "  --input FILE      play the timed gestures of FILE once the app shows (tap, drag, pinch, pan, wheel)\n"
    "  --root DIR        the app container (default: $XDG_DATA_HOME/dotwell)\n"
    "  --device KIND     the screen to lay out for: phone (default) or pad\n"
    "  --camera DEVICE   a V4L2 camera (/dev/videoN) for the photo screen: the first given is the back camera,\n"
    "                    the second the front; naming one allows the app to use it (default: no camera)\n"
    "  --photos DIR      the folder the photo library offers (default: the XDG Pictures folder, else the sample "
    "photos)\n"
    "  -QRZStaticPreviews  draw picture previews once instead of animating them\n"
    "  -openAdminPanel   open the admin panel a second after the app shows\n"
    "  --version         print the version and exit\n";

/// The gestures of `--input FILE`; none after saying in `error` what is wrong.
std::optional<platform::ui::InputScript> readInputScript(const std::filesystem::path& path, std::string& error) {
  // The error_code form reports a missing or unreadable path through `ec` instead of throwing, so
  // it becomes a message and not an exception leaving the parser.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The size is tested before anything is read, so an overlong file is never loaded into memory.
  // On failure file_size returns the largest value, which also looks too long; the message
  // therefore looks at `ec` first.
  if (ec || size > platform::ui::InputScript::kMaximumLength) {
    error = "dotwell: --input " + path.string() + ": " + (ec ? ec.message() : std::string("too long")) + "\n";
    return std::nullopt;
  }
  // Binary mode hands the parser the file's bytes unchanged.
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    // Only std::invalid_argument is turned into a message, with the path in front of the parser's
    // own words; any other exception passes through to the caller.
    return platform::ui::InputScript::parse(text);
  } catch (const std::invalid_argument& e) {
    error = "dotwell: --input " + path.string() + ": " + e.what() + "\n";
    return std::nullopt;
  }
}

// Leaves `options` empty, which together with status 2 tells the caller to end instead of
// starting. The message must bring its own line end.
CommandLine usageError(std::string message) {
  return CommandLine{.options = std::nullopt, .exitCode = 2, .output = {}, .error = std::move(message)};
}

}  // namespace

// A repeated option overwrites the earlier value, except --camera and the launch arguments, which
// add up. With no arguments the loop does not run and the defaults are returned.
CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  CommandLineOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view arg = arguments[i];
    // The option's value, or none when it is missing or is another option; then `refusal` says
    // which option wanted what instead, and the caller ends with it.
    std::string refusal;
    // Captures `i` by reference, so taking a value also consumes it: for `--root DIR --once`, `i`
    // goes from 0 to 1 here and the loop's own step then lands on --once. Only a leading "--"
    // marks another option; a value with a single dash is accepted.
    auto value = [&](std::string_view wanted) -> std::optional<std::string_view> {
      if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--") && !arguments[i + 1].empty())
        return arguments[++i];
      // For `--root --once` the finished text is "dotwell: --root needs a folder, not the option
      // --once". When the value is absent or empty, the part after the comma is left out.
      refusal = "dotwell: " + std::string(arg) + " needs " + std::string(wanted);
      if (i + 1 < arguments.size() && !arguments[i + 1].empty())
        refusal += ", not the option " + std::string(arguments[i + 1]);
      refusal += "\n";
      return std::nullopt;
    };
    if (arg == "--once") {
      options.once = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--screenshot") {
      const auto v = value("a file name");
      if (!v) return usageError(refusal);
      options.screenshot = std::filesystem::path(*v);
    } else if (arg == "--screenshot-after") {
      const auto v = value("a number of seconds (0 to 3600)");
      if (!v) return usageError(refusal);
      double seconds = -1;
      try {
        // std::stod throws for text that is not a number and for one out of double's range; both
        // are turned into -1, which the range test below refuses.
        seconds = std::stod(std::string(*v));
      } catch (const std::exception&) {
        seconds = -1;
      }
      // Written as a negated range so that NaN, which std::stod accepts as "nan", is refused as
      // well: every comparison with NaN is false. Both 0 and 3600 are allowed.
      if (!(seconds >= 0 && seconds <= 3600))
        return usageError("dotwell: --screenshot-after needs a number of seconds (0 to 3600)\n");
      options.screenshotAfter = seconds;
    } else if (arg == "--open-url") {
      const auto v = value("a URL");
      if (!v) return usageError(refusal);
      options.openURL = std::string(*v);
    } else if (arg == "--continue-url") {
      const auto v = value("a URL");
      if (!v) return usageError(refusal);
      options.continueURL = std::string(*v);
    } else if (arg == "--drawing") {
      const auto v = value("a post id");
      if (!v) return usageError(refusal);
      options.drawing = std::string(*v);
    } else if (arg == "--input") {
      const auto v = value("a file name");
      if (!v) return usageError(refusal);
      std::string error;
      options.input = readInputScript(std::filesystem::path(*v), error);
      // The text from readInputScript already names the program, the option and the path, so it is
      // passed on as it is.
      if (!options.input) return usageError(error);
    } else if (arg == "--allow-notifications") {
      options.allowNotifications = true;
    } else if (arg == "--root") {
      const auto v = value("a folder");
      if (!v) return usageError(refusal);
      options.root = std::filesystem::path(*v);
    } else if (arg == "--device") {
      const auto v = value("phone or pad");
      if (!v) return usageError(refusal);
      if (*v != "phone" && *v != "pad") return usageError("dotwell: --device takes phone or pad\n");
      options.device = std::string(*v);
    } else if (arg == "--camera") {
      const auto v = value("a device path");
      if (!v) return usageError(refusal);
      // Tested before adding, so a third --camera is the one refused. The order given is kept,
      // since it decides which camera is back and which is front.
      if (options.cameras.size() >= 2)
        return usageError("dotwell: --camera is given at most twice (back, then front)\n");
      options.cameras.emplace_back(*v);
    } else if (arg == "--photos") {
      const auto v = value("an existing folder");
      if (!v) return usageError(refusal);
      std::error_code error;
      // With the error_code form a missing path simply yields false, so it gets the same message
      // as a path that is a file.
      if (!std::filesystem::is_directory(std::filesystem::path(*v), error))
        return usageError("dotwell: --photos needs an existing folder\n");
      options.photos = std::filesystem::path(*v);
    } else if (const std::string one[] = {std::string(arg)}; launchArgumentsRequestStaticPreviews(one)) {
      // The check takes a list of arguments; it is given an array holding just this one, so the
      // answer concerns this argument alone.
      options.staticPreviews = true;
    } else if (arg == AdminEntryInstaller::kOpenAdminPanelArgument) {
      // Kept as text rather than as a flag, because the app looks for it among its launch
      // arguments.
      options.launchArguments.emplace_back(arg);
    } else if (arg == "--version") {
      // Ends at once: options read before it are dropped and those after it are not looked at, so
      // `--once --version` only prints the version.
      return CommandLine{.options = std::nullopt,
                         .exitCode = 0,
                         .output = std::string("dotwell ") + platform::build::kVersion + "\n",
                         .error = {}};
    } else if (arg == "--help" || arg == "-h") {
      return CommandLine{.options = std::nullopt, .exitCode = 0, .output = std::string(kUsage), .error = {}};
    } else {
      // Stray words end here too, since there are no positional arguments: `--once foo` reports
      // foo as unknown.
      auto refused = usageError("dotwell: unknown option " + std::string(arg) + "\n");
      refused.output = std::string(kUsage);
      return refused;
    }
  }
  return CommandLine{.options = std::move(options), .exitCode = 0, .output = {}, .error = {}};
}

}  // namespace dotwell
