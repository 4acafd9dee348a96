#include <Platform/System/ShareSheet.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/System/SystemLog.h>

#include <exception>

namespace platform::system {

namespace {
constexpr std::size_t kMaxShareItemNameBytes = 120;
}

ShareSheet& ShareSheet::shared() {
  static ShareSheet sheet;
  return sheet;
}

std::filesystem::path ShareSheet::exportFolder() { return Container::shared().documents() / "Exports"; }

bool ShareSheet::isValidItemName(std::string_view itemName) {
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
  auto finish = [&completion](ShareResult result) {
    if (completion) completion(result);
  };
  if (!isValidItemName(itemName)) {
    systemLog().warning("[Share] refused an item name that cannot name a file ({} bytes)", itemName.size());
    finish(ShareResult::Cancelled);
    return std::nullopt;
  }
  if (pngBytes.empty()) {
    systemLog().warning("[Share] nothing to share for {}", itemName);
    finish(ShareResult::Cancelled);
    return std::nullopt;
  }
  const auto path = exportFolder() / (std::string(itemName) + ".png");
  try {
    std::filesystem::create_directories(path.parent_path());
    writeFileAtomically(path, std::as_bytes(pngBytes));
  } catch (const std::exception& e) {
    systemLog().warning("[Share] the image could not be written to {}: {}", path.string(), e.what());
    finish(ShareResult::Cancelled);
    return std::nullopt;
  }
  systemLog().info("[Share] image exported to {}", path.string());
  exports_.push_back(path);
  finish(ShareResult::Completed);
  return path;
}

}  // namespace platform::system
