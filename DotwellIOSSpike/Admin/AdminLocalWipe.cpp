#include <Admin/AdminLocalWipe.h>

#include <Admin/AdminLog.h>
#include <Admin/AdminSections.h>

#include <Community/Account.h>
#include <Community/MurraBridgeImpl.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>

#include <system_error>
#include <vector>

namespace dotwell::admin {

namespace fs = std::filesystem;

std::size_t removeFolderEntries(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return 0;
  // Listed first: removing while iterating would leave the listing's order undefined.
  std::vector<fs::path> entries;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    entries.push_back(it->path());
  }
  std::size_t removed = 0;
  for (const auto& entry : entries) {
    // remove_all removes a link (at the top or inside a folder) as a link, never what it names.
    std::error_code ec;
    fs::remove_all(entry, ec);
    if (!ec) ++removed;
  }
  return removed;
}

void clearLocalFiles() {
  platform::assertOnMainLoop();
  MurraBridgeImpl::haltForLocalWipe();
  const auto removed = removeFolderEntries(platform::Container::shared().documents());
  platform::UserDefaults::standard().removeDomain();
  adminLog().info("[Admin] local files cleared: {} documents entries and the defaults domain", removed);
}

void signOut() {
  platform::assertOnMainLoop();
  auto account = Account::sharedPointer();
  platform::spawn(platform::RunLoop::main().executor(), [](std::shared_ptr<Account> a) -> platform::Task<void> {
    co_await a->signOut();
  }(std::move(account)));
}

}  // namespace dotwell::admin
