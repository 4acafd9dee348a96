/*
 * Turns both kinds of share into a run of bytes and a checked file name, then lets exportItem
 * write the file, record it and report. The share overloads report the refusals they detect
 * themselves and exportItem reports the rest, so each path runs the completion once. No lock
 * guards the fields; both overloads assert the main loop instead.
 */
#include <Platform/System/ShareSheet.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/System/SystemLog.h>

#include <exception>

namespace platform::system {

namespace {
constexpr std::size_t kMaxShareItemNameBytes = 120;
// 64 shifted left by 20 bits is 67,108,864 bytes.
constexpr std::size_t kMaxShareFileBytes = std::size_t{64} << 20;
}  // namespace

ShareSheet& ShareSheet::shared() {
  static ShareSheet sheet;
  return sheet;
}

std::filesystem::path ShareSheet::exportFolder() { return Container::shared().documents() / "Exports"; }

bool ShareSheet::isValidItemName(std::string_view itemName) {
  // With slashes and a leading dot refused, neither ".." nor a path into another folder gets
  // through: "a.b" passes, while ".a", "a/b" and "a b" do not. Spelled-out ranges keep the test
  // independent of the locale and refuse bytes outside ASCII.
  if (itemName.empty() || itemName.size() > kMaxShareItemNameBytes || itemName.front() == '.') return false;
  for (const char c : itemName) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::filesystem::path> ShareSheet::share(std::span<const std::uint8_t> pngBytes,
                                                       std::string_view itemName, const Completion& completion) {
  assertOnMainLoop();
  if (!isValidItemName(itemName)) {
    systemLog().warning("[Share] refused an item name that cannot name a file ({} bytes)", itemName.size());
    if (completion) completion(ShareResult::Cancelled);
    return std::nullopt;
  }
  // The length limit was applied before the extension is added, so a 120-byte item name gives a
  // 124-byte file name.
  return exportItem(std::as_bytes(pngBytes), std::string(itemName) + ".png", completion);
}

std::optional<std::filesystem::path> ShareSheet::share(const std::filesystem::path& file,
                                                       const Completion& completion) {
  assertOnMainLoop();
  const std::string name = file.filename().string();
  // Stays unset after a refused name, a read that throws or a read that gives nothing, so one
  // branch below reports all three.
  std::optional<std::string> bytes;
  if (isValidItemName(name)) {
    try {
      bytes = readFile(file, kMaxShareFileBytes);
    } catch (const std::exception& e) {
      systemLog().warning("[Share] the file {} could not be read: {}", file.string(), e.what());
    }
  } else {
    systemLog().warning("[Share] refused a file whose name cannot name an export ({} bytes)", name.size());
  }
  if (!bytes) {
    if (completion) completion(ShareResult::Cancelled);
    return std::nullopt;
  }
  return exportItem(std::as_bytes(std::span(bytes->data(), bytes->size())), name, completion);
}

std::optional<std::filesystem::path> ShareSheet::exportItem(std::span<const std::byte> bytes, std::string_view fileName,
                                                            const Completion& completion) {
  auto finish = [&completion](ShareResult result) {
    if (completion) completion(result);
  };
  // An empty file counts as nothing to share and is cancelled before the folder is created.
  if (bytes.empty()) {
    systemLog().warning("[Share] nothing to share for {}", fileName);
    finish(ShareResult::Cancelled);
    return std::nullopt;
  }
  // An absolute name would replace the folder in this join, so callers must pass only names that
  // isValidItemName accepted.
  const auto path = exportFolder() / fileName;
  try {
    std::filesystem::create_directories(path.parent_path());
    writeFileAtomically(path, bytes);
  } catch (const std::exception& e) {
    systemLog().warning("[Share] the item could not be written to {}: {}", path.string(), e.what());
    finish(ShareResult::Cancelled);
    return std::nullopt;
  }
  systemLog().info("[Share] item exported to {}", path.string());
  exports_.push_back(path);
  finish(ShareResult::Completed);
  // On the desktop nothing else shows that the share happened: the person is told where it went.
  if (notice_) {
    // The task copies the notice and the path, so replacing or resetting the notice later does not
    // affect one already posted.
    RunLoop::main().post([notice = notice_, path] { notice(path); });
  }
  return path;
}

}  // namespace platform::system
