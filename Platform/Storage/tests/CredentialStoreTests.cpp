/*
 * Exercises a credential store that keeps each service and account pair in a file of its own,
 * checking both what the calls return and what lands on disk: modes, file names and file counts.
 * Each test works under its own temporary directory. The last one goes through the process-wide
 * container, which it sets up before asking for the shared store.
 */
#include <Platform/Core/Log.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/CredentialStore.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::modeOf;

TEST(CredentialStoreTests, ValuesRoundTripInPrivateFiles) {
  test::TempDir dir;
  CredentialStore store(dir / "Credentials");
  EXPECT_EQ(modeOf(store.folder()), fs::perms::owner_all);

  // The 0x00 and 0xFF bytes show that a value is raw data: neither a NUL nor invalid UTF-8 may cut
  // or change it.
  const std::vector<std::uint8_t> key{0x00, 0x01, 0xFE, 0xFF};
  store.set("com.velloro.dotwell.auth", "token", "s3cr3t-token");
  store.set("com.velloro.dotwell.keys", "signing", key);
  EXPECT_EQ(store.getString("com.velloro.dotwell.auth", "token"), "s3cr3t-token");
  EXPECT_EQ(store.get("com.velloro.dotwell.keys", "signing"), key);
  EXPECT_EQ(store.get("com.velloro.dotwell.auth", "other"), std::nullopt);

  store.set("com.velloro.dotwell.auth", "token", "rotated");
  EXPECT_EQ(store.getString("com.velloro.dotwell.auth", "token"), "rotated");

  // Runs after the overwrite above, so a replaced file is held to the same mode as a freshly
  // written one.
  for (const auto& entry : fs::directory_iterator(store.folder())) {
    EXPECT_EQ(modeOf(entry.path()), fs::perms::owner_read | fs::perms::owner_write) << entry.path();
  }
}

TEST(CredentialStoreTests, ExistingLooseFolderIsTightened) {
  test::TempDir dir;
  fs::create_directory(dir / "Credentials");
  // Opened to everyone explicitly, so the starting mode does not depend on the umask.
  fs::permissions(dir / "Credentials", fs::perms::all);
  CredentialStore store(dir / "Credentials");
  EXPECT_EQ(modeOf(dir / "Credentials"), fs::perms::owner_all);
}

TEST(CredentialStoreTests, OddNamesStayInsideTheFolderAndApart) {
  test::TempDir dir;
  CredentialStore store(dir / "Credentials");
  // Used raw, several of these would be paths out of the folder. The empty account is accepted,
  // unlike an empty service, and the explicit length 4 keeps the NUL and the "ul" after it.
  const std::string accounts[] = {
      "../x", "/", "..", "a/../../b", "\xE6\x97\xA5\xE6\x9C\xAC", "", std::string("n\0ul", 4)};
  // Everything is written before anything is read, so two names sharing a file would show up as a
  // wrong value.
  for (const auto& account : accounts) store.set("svc", account, "value:" + account);
  for (const auto& account : accounts) EXPECT_EQ(store.getString("svc", account), "value:" + account);

  std::size_t files = 0;
  // The walk starts above the store's folder, so a file that escaped to its parent is found too.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.is_directory()) continue;
    ++files;
    EXPECT_EQ(entry.path().parent_path(), store.folder());
    for (char c : entry.path().filename().string()) {
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) || c == '.') << entry.path();
    }
  }
  EXPECT_EQ(files, std::size(accounts));
}

TEST(CredentialStoreTests, RemoveAndRemoveAllTouchOnlyTheirItems) {
  test::TempDir dir;
  CredentialStore store(dir / "Credentials");
  store.set("a", "1", "x");
  store.set("a", "2", "x");
  store.set("ab", "1", "x");  // a service whose name extends another's
  EXPECT_TRUE(store.remove("a", "1"));
  EXPECT_FALSE(store.remove("a", "1"));
  // The count covers what was still there: "1" is already gone, which leaves "2".
  EXPECT_EQ(store.removeAll("a"), 1u);
  EXPECT_EQ(store.getString("a", "2"), std::nullopt);
  EXPECT_EQ(store.getString("ab", "1"), "x");
}

TEST(CredentialStoreTests, BadRequestsAreRefused) {
  test::TempDir dir;
  CredentialStore store(dir / "Credentials");
  EXPECT_THROW(store.set("", "account", "x"), std::invalid_argument);
  // An account of exactly kMaxNameBytes is already too long beside the service "svc"; the value
  // below is tried one byte over its own limit.
  EXPECT_THROW(store.set("svc", std::string(CredentialStore::kMaxNameBytes, 'a'), "x"), std::invalid_argument);
  EXPECT_THROW(store.set("svc", "a", std::string(CredentialStore::kMaxValueBytes + 1, 'v')), std::invalid_argument);
  EXPECT_TRUE(fs::is_empty(store.folder()));
}

TEST(CredentialStoreTests, ValuesNeverReachTheLog) {
  test::TempDir dir;
  std::vector<std::string> lines;
  std::mutex mutex;
  setLogLevel(LogLevel::Debug);
  setLogSink([&](const LogRecord& record) {
    std::lock_guard lock(mutex);
    lines.push_back(record.message);
  });
  {
    CredentialStore store(dir / "Credentials");
    store.set("svc", "me", "hunter2-password");
    (void)store.getString("svc", "me");
    store.removeAll("svc");
    // Removing the folder under a live store makes the next write fail, so the error path's log
    // lines are captured as well.
    fs::remove_all(store.folder());
    EXPECT_THROW(store.set("svc", "me", "hunter2-password"), StorageError);
  }
  // The sink holds `lines` and `mutex` by reference, so it must be gone before they are destroyed.
  setLogSink({});
  setLogLevel(LogLevel::Info);
  // With no lines captured, the loop below would pass without checking anything.
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

TEST(CredentialStoreTests, SharedStoreUsesTheContainerAndSurvivesConcurrentWriters) {
  test::TempDir dir;
  Container::setUp(dir.path());
  CredentialStore& store = CredentialStore::shared();
  EXPECT_EQ(store.folder(), Container::shared().credentials());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&store, t] {
      for (int i = 0; i < 20; ++i) store.set("svc", "account", "writer-" + std::to_string(t));
    });
  }
  for (auto& thread : threads) thread.join();
  auto value = store.getString("svc", "account");
  ASSERT_TRUE(value.has_value());
  // Any writer may come last, so only the prefix is certain; rfind with position 0 matches at the
  // start alone.
  EXPECT_EQ(value->rfind("writer-", 0), 0u);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(store.folder())) ++files;
  // One file after 80 writes: no writer left a temporary one behind.
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace platform
