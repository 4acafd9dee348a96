// The operations the admin panel's rows and the floating dock's options share. Each acts at once
// on the shared stores; none opens or closes the panel (the rows that close it do so first).
#include <Admin/AdminSections.h>

#include <Admin/AdminLog.h>

#include <BoardModel/BoardModel.h>
#include <Progress/BonusInventory.h>
#include <Progress/MilestoneStore.h>
#include <Progress/Wallet.h>
#include <Shell/RootLaunchChain.h>

#include <OrvikAdvertisingSDK/OrvikAdvertising.h>
#include <OrvikPublishingSDK/Orvik.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/System/ShareSheet.h>
#include <Platform/Vendors/MediationSdk.h>

#include <array>
#include <exception>
#include <filesystem>
#include <string_view>

namespace dotwell::admin {

namespace {

namespace fs = std::filesystem;

// The tutorials that count as done once every tool is discovered, in the order they are marked.
constexpr std::array<std::string_view, 5> kDiscoveredTutorials{"FirstDrawingTutorialCompleted", "FirstDrawingStarted",
                                                               "PixelTextureMenu", "PixelTextureMenuSelect",
                                                               "PixelTextureWand"};
constexpr std::string_view kClearAllCoinsPurchase = "admin_clear_all_coins";

void addToken(std::int64_t BoardModel::*token) {
  if (auto board = BoardModel::current()) ++((*board).*token);
}

// The zeroing task while it runs; a tap meanwhile does nothing.
platform::TaskHandle<void>& zeroingTask() {
  static platform::TaskHandle<void> task;
  return task;
}

platform::Task<void> zeroAllCoins() {
  auto& wallet = Wallet::shared();
  wallet.resetLocalCoins();
  const std::int64_t server = wallet.serverBalance();
  if (server == 0) co_return;
  // The result is not looked at: a failed spend leaves the server coins, the local ones are 0.
  (void)co_await wallet.spend(server, std::string(kClearAllCoinsPurchase), platform::Uuid::random().toString(), false);
}

// The export folder in the container's tmp: private to the app's user, since a drawing may be
// the player's own work.
fs::path exportFolder() {
  const fs::path folder = platform::Container::shared().tmp() / "AdminExports";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  return folder;
}

}  // namespace

void completeDrawing() { addToken(&BoardModel::debugCompleteToken); }

void completeCurrentColor() { addToken(&BoardModel::debugCompleteColorToken); }

std::int64_t boardToolQuantity(BoardTool tool) {
  const BonusDef* definition = BonusInventory::definition(tool);
  if (!definition) return 0;
  const auto& quantities = BonusInventory::shared().quantities.get();
  const auto stored = quantities.find(std::string(definition->id));
  return stored != quantities.end() ? stored->second : definition->initQuantity;
}

void setBoardToolQuantity(BoardTool tool, std::int64_t quantity) {
  const BonusDef* definition = BonusInventory::definition(tool);
  if (!definition) return;
  auto& inventory = BonusInventory::shared();
  auto quantities = inventory.quantities.get();
  quantities[std::string(definition->id)] = std::max<std::int64_t>(quantity, 0);
  inventory.quantities.set(std::move(quantities));
  inventory.save();
}

void discoverAll() {
  auto& inventory = BonusInventory::shared();
  auto discover = [&inventory](std::string id) {
    auto features = inventory.discoveredFeatures.get();
    features.insert(std::move(id));
    inventory.discoveredFeatures.set(std::move(features));
    inventory.save();
  };
  for (const BoardTool tool : BonusInventory::tools())
    if (auto feature = BonusInventory::toolFeatureId(tool)) discover(*feature);
  for (const std::string_view tutorial : kDiscoveredTutorials) discover(std::string(tutorial));
}

void extractDrawing() {
  const auto board = BoardModel::current();
  if (!board || !board->raw()) return;
  std::string json;
  try {
    json = board->raw()->toJsonText();
  } catch (const std::exception& e) {
    adminLog().warning("[Admin] the drawing could not be encoded: {}", e.what());
    return;
  }
  fs::path file;
  try {
    file = exportFolder() / (platform::Uuid::random().toString() + ".json");
    platform::writeFileAtomically(file, json);
  } catch (const std::exception& e) {
    // A half-written or missing export is never shared.
    adminLog().warning("[Admin] the drawing export could not be written: {}", e.what());
    return;
  }
  platform::system::ShareSheet::shared().share(file, nullptr);
}

void openWheel() {
  platform::system::NotificationCenter::defaultCenter().post(std::string(RootLaunchChain::kAdminShowWheelNotification));
}

void showStreakPanel() {
  platform::system::NotificationCenter::defaultCenter().post(
      std::string(RootLaunchChain::kAdminShowStreakNotification));
}

void resetCollectedToday() {
  auto& milestones = MilestoneStore::shared();
  milestones.collectedCount.set(0);
  milestones.defaults().setInteger(MilestoneStore::DAILY_COLLECTED_KEY, 0);
}

void clearAllCoins() {
  auto& task = zeroingTask();
  if (task.isValid() && !task.isDone()) return;
  task = platform::spawn(platform::RunLoop::main().executor(), zeroAllCoins());
}

void fetchBalance() {
  // The wallet recomputes the balance from the server balance it has just read, and announces a
  // change only when the balance moved.
  Wallet::shared().refresh();
}

void showMediationDebugger() {
  if (!orvik::OrvikAdvertising::shared()) return;
  platform::vendors::mediation::MediationSdk::shared().showMediationDebugger();
}

void presentBuildValidationReport() { orvik::Orvik::presentBuildValidationReport(); }

}  // namespace dotwell::admin
