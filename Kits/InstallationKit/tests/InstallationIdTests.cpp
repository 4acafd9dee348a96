// The installation id: made once, migrated from the legacy archive, and never taken from an
// empty or undecodable value.
#include <InstallationKit/InstallationIdStorage.h>
#include <InstallationKit/Logger.h>

#include <Platform/Core/Uuid.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvik {
namespace {

namespace fs = std::filesystem;

// One recorded log call. The texts are owned strings because the views passed to log need not
// outlive the call; of the error only its presence is kept.
struct LogLine {
  LogLevel level;
  std::string message;
  bool hasError;
  std::string subsystem;
  std::string category;
  std::string function;
  std::string file;
};

// Keeps every log call in order, so tests can check what was logged and also that nothing else
// was.
class RecordingDelegate : public InstallationKitLoggerDelegate {
 public:
  void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
           std::string_view category, std::string_view function, std::string_view file, int line) override {
    // The line number is checked here and not recorded, since an exact value would change with
    // every edit of the logging source.
    EXPECT_GT(line, 0);
    lines.push_back({level, std::string(message), error != nullptr, std::string(subsystem), std::string(category),
                     std::string(function), std::string(file)});
  }
  std::vector<LogLine> lines;
};

// A binary keyed archive, as the phone writes one, whose root object is of class `className`.
// `idObject` (owned by the archive once passed) is the object stored under "installationId";
// null leaves the field out.
std::string archive(const std::string& className, plist_t idObject) {
  // The archive is a flat table whose entries refer to each other by index: 0 is the null marker,
  // 1 the root, 2 its class and 3 the id. The append order below must match the numbers given to
  // plist_new_uid.
  plist_t objects = plist_new_array();
  plist_array_append_item(objects, plist_new_string("$null"));
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "$class", plist_new_uid(2));
  // Index 3 is written under the same condition that appends the id object further down, so the
  // reference never points past the table.
  if (idObject != nullptr) plist_dict_set_item(root, "installationId", plist_new_uid(3));
  plist_array_append_item(objects, root);
  plist_t classInfo = plist_new_dict();
  plist_t classes = plist_new_array();
  plist_array_append_item(classes, plist_new_string(className.c_str()));
  plist_array_append_item(classes, plist_new_string("NSObject"));
  plist_dict_set_item(classInfo, "$classes", classes);
  plist_dict_set_item(classInfo, "$classname", plist_new_string(className.c_str()));
  plist_array_append_item(objects, classInfo);
  if (idObject != nullptr) plist_array_append_item(objects, idObject);

  plist_t top = plist_new_dict();
  // The name that decode asks for, pointing at entry 1.
  plist_dict_set_item(top, "root", plist_new_uid(1));
  plist_t document = plist_new_dict();
  plist_dict_set_item(document, "$archiver", plist_new_string("NSKeyedArchiver"));
  plist_dict_set_item(document, "$version", plist_new_uint(100000));
  plist_dict_set_item(document, "$objects", objects);
  plist_dict_set_item(document, "$top", top);
  char* bytes = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(document, &bytes, &length);
  // Built with the length because binary data may hold zero bytes, which would cut short a plain C
  // string. The buffer is then released, and freeing the document frees all the nodes attached to
  // it.
  std::string result(bytes, length);
  plist_to_bin_free(bytes);
  plist_free(document);
  return result;
}

std::string legacyArchive(const std::string& id) {
  return archive("InstallationIdContainer", plist_new_string(id.c_str()));
}

// Comparing the text with its own lower-case rendering rejects upper-case digits even if parse
// accepts them. The 36 characters are 32 hex digits and 4 hyphens.
bool isLowerCaseUuid(const std::string& text) {
  return text.size() == 36 && platform::Uuid::parse(text).has_value() &&
         platform::Uuid::parse(text)->lowercased() == text;
}

// Gives each test an empty container and its own store, and records what the kit logs.
class InstallationIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Container::setUp(dir.path());
    installation::Logger::setDelegate(recorder);
  }
  // The delegate is process-wide, so it is removed here; otherwise later tests would go on logging
  // into this recorder.
  void TearDown() override { installation::Logger::setDelegate(nullptr); }

  void writeLegacy(const std::string& bytes) { platform::writeFileAtomically(legacyFile(), bytes); }
  fs::path legacyFile() const { return platform::Container::shared().library() / "InstallationIdContainer.archive"; }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& line : recorder->lines) out.push_back(line.message);
    return out;
  }

  // Declared before the store, whose initializer below takes its path from it.
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"installation", dir / "prefs"};
  std::shared_ptr<RecordingDelegate> recorder = std::make_shared<RecordingDelegate>();
};

TEST_F(InstallationIdTest, FreshInstallationMakesOneLowerCaseUuidAndKeepsIt) {
  const std::string id = InstallationIdStorage(defaults).installationId();
  EXPECT_TRUE(isLowerCaseUuid(id)) << id;
  EXPECT_EQ(defaults.string("com.orvik.psdk.installationId"), id);
  // A single line: a missing legacy file is passed over without a message.
  ASSERT_EQ(recorder->lines.size(), 1u);
  const auto& line = recorder->lines.front();
  EXPECT_EQ(line.level, LogLevel::debug);
  EXPECT_EQ(line.message, "new installationId generated: " + id);
  EXPECT_FALSE(line.hasError);
  EXPECT_EQ(line.subsystem, "com.orvik.InstallationKit");
  EXPECT_EQ(line.category, "InstallationKit");
  EXPECT_EQ(line.function, "installationId");
  EXPECT_EQ(line.file, "InstallationIdStorage.cpp");

  // A second storage object over the same store returns the same id, and the unchanged line count
  // shows that none was generated.
  EXPECT_EQ(InstallationIdStorage(defaults).installationId(), id);
  EXPECT_EQ(recorder->lines.size(), 1u);
}

TEST_F(InstallationIdTest, LegacyIdIsMigratedExactlyAndTheFileRemoved) {
  // The first id is upper-case and the second no UUID at all: migration neither rewrites the text
  // nor asks for a UUID's form.
  for (const std::string legacyId : {"0A1B2C3D-AAAA-BBBB-CCCC-DDDDEEEEFFFF", "not-a-uuid at all"}) {
    // Without this the id stored in the first pass would end the second migration early and leave
    // its file in place.
    defaults.removeDomain();
    recorder->lines.clear();
    writeLegacy(legacyArchive(legacyId));

    EXPECT_EQ(InstallationIdStorage(defaults).installationId(), legacyId);
    EXPECT_EQ(defaults.string("com.orvik.psdk.installationId"), legacyId);
    EXPECT_FALSE(fs::exists(legacyFile()));
    ASSERT_EQ(recorder->lines.size(), 1u) << legacyId << ::testing::PrintToString(messages());
    const auto& line = recorder->lines.front();
    EXPECT_EQ(line.level, LogLevel::info);
    EXPECT_EQ(line.message, "legacy installationId migrated to new storage type");
    EXPECT_EQ(line.category, "Migration");
    EXPECT_EQ(line.function, "run()");
  }
}

TEST_F(InstallationIdTest, StoredIdWinsAndTheLegacyFileIsLeftAlone) {
  defaults.setString("com.orvik.psdk.installationId", "stored-id");
  const std::string bytes = legacyArchive("legacy-id");
  writeLegacy(bytes);
  EXPECT_EQ(InstallationIdStorage(defaults).installationId(), "stored-id");
  // Compared byte for byte, with a read limit of 1 MiB, far above the size of this small archive.
  EXPECT_EQ(platform::readFile(legacyFile(), 1 << 20), bytes);
  EXPECT_TRUE(recorder->lines.empty());
}

TEST_F(InstallationIdTest, EmptyStoredTextIsNotAnId) {
  defaults.setString("com.orvik.psdk.installationId", "");
  const std::string fresh = InstallationIdStorage(defaults).installationId();
  EXPECT_TRUE(isLowerCaseUuid(fresh)) << fresh;
  EXPECT_EQ(defaults.string("com.orvik.psdk.installationId"), fresh);

  // With a legacy archive present, the legacy id replaces the empty text.
  defaults.setString("com.orvik.psdk.installationId", "");
  // The empty text does not stop the migration, so the archive is read before a new id would be
  // made.
  writeLegacy(legacyArchive("legacy-id"));
  EXPECT_EQ(InstallationIdStorage(defaults).installationId(), "legacy-id");
}

TEST_F(InstallationIdTest, UndecodableLegacyArchiveGivesANewIdAndIsKept) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // From the third case on, the archives are well formed and fail in turn on the class name, the
  // missing field, its kind, its emptiness and its characters. In the last text the escape ends at
  // \x01, because the "i" after it is no hex digit.
  const Case cases[] = {
      {"not a property list", "this is not an archive"},
      {"a plain property list",
       "<plist version=\"1.0\"><dict><key>installationId</key><string>x</string></dict></plist>"},
      {"root of another class", archive("SomethingElse", plist_new_string("legacy-id"))},
      {"no installationId", archive("InstallationIdContainer", nullptr)},
      {"installationId not a string", archive("InstallationIdContainer", plist_new_uint(42))},
      {"empty installationId", legacyArchive("")},
      {"installationId with a control character", legacyArchive("bad\x01id")},
  };
  for (const auto& c : cases) {
    defaults.removeDomain();
    recorder->lines.clear();
    writeLegacy(c.bytes);

    const std::string id = InstallationIdStorage(defaults).installationId();
    EXPECT_TRUE(isLowerCaseUuid(id)) << c.name << ": " << id;
    EXPECT_TRUE(fs::exists(legacyFile())) << c.name;
    // Two lines in a fixed order: the migration reports its failure first, then the storage
    // reports the id it made instead.
    ASSERT_EQ(recorder->lines.size(), 2u) << c.name;
    const auto& failure = recorder->lines[0];
    EXPECT_EQ(failure.level, LogLevel::error) << c.name;
    // rfind from position 0 can only match at the start, so this is a prefix test; the cause after
    // it differs from case to case.
    EXPECT_EQ(failure.message.rfind("cannot decode legacy installationId (cause: ", 0), 0u) << failure.message;
    EXPECT_EQ(failure.message.back(), ')') << failure.message;
    EXPECT_TRUE(failure.hasError);
    EXPECT_EQ(recorder->lines[1].message, "new installationId generated: " + id) << c.name;

    // The next read keeps the new id and does not touch the archive again.
    recorder->lines.clear();
    // The new id now in the store ends the migration before it reads the file, so the failure is
    // logged once and not on every read.
    EXPECT_EQ(InstallationIdStorage(defaults).installationId(), id) << c.name;
    EXPECT_TRUE(recorder->lines.empty()) << c.name;
  }
}

TEST_F(InstallationIdTest, UnreadableLegacyPathIsIgnoredSilently) {
  fs::create_directories(legacyFile());  // a folder where the file should be
  const std::string id = InstallationIdStorage(defaults).installationId();
  EXPECT_TRUE(isLowerCaseUuid(id));
  // Only the new id is reported: a read that fails with a StorageError counts as no archive and is
  // not logged, unlike one that does not decode.
  EXPECT_EQ(messages(), std::vector<std::string>{"new installationId generated: " + id});
}

TEST_F(InstallationIdTest, WithoutADelegateTheResultsAreTheSame) {
  // Undoes what SetUp installed, so the migration below logs with no delegate to receive it.
  installation::Logger::setDelegate(nullptr);
  writeLegacy(legacyArchive("legacy-id"));
  EXPECT_EQ(InstallationIdStorage(defaults).installationId(), "legacy-id");
  EXPECT_FALSE(fs::exists(legacyFile()));
  // The detached recorder stays empty, which confirms that the run above really had no delegate.
  EXPECT_TRUE(recorder->lines.empty());
}

}  // namespace
}  // namespace orvik
